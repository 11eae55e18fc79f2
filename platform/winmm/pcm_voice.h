// A decoded sound held in memory, played into the mixer with a position that
// survives stop (play after stop goes on from there).
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "internal/mixer.h"
#include "winmm/mci_device.h"

namespace plat {

class PcmVoice : public MixVoice {
  public:
    PcmVoice(std::string name, std::vector<float> pcm);
    void Mix(float *out, size_t frames, double rate, MeterSink &meter) override;

    size_t Frames() const { return frames_; }
    // Plays from `from` (or the current position when negative) up to `to`
    // (or the end when negative). False once closed.
    bool Play(int64_t from, int64_t to, bool repeat);
    // Stops for good: a command that raced with the close plays nothing.
    void Close();
    void Stop(mci::Mode mode);  // Stopped or Paused: keeps the position
    void SeekFrame(size_t frame);
    mci::Mode GetMode();
    size_t PositionFrame();
    void WaitWhilePlaying();

  private:
    const std::string name_;
    const std::vector<float> pcm_;
    const size_t frames_;
    std::mutex mutex_;
    std::condition_variable changed_;
    mci::Mode mode_ = mci::Mode::Stopped;
    double pos_ = 0;
    size_t end_ = 0;
    size_t loopStart_ = 0;
    bool repeat_ = false;
    bool closed_ = false;
};

}  // namespace plat
