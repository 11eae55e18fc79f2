// A sound file played into the mixer as it decodes: a thread of the voice's
// own keeps a few seconds decoded ahead of what plays, so memory stays small
// whatever the file's length. The position survives stop (play after stop
// goes on from there).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "internal/mixer.h"
#include "winmm/audio_decode.h"
#include "winmm/mci_device.h"

namespace plat {

class PcmVoice : public MixVoice {
  public:
    // The voice of a sound file, stopped at its start; null when the file
    // cannot be read or gives no sound.
    static std::shared_ptr<PcmVoice> Open(std::string name, const std::string &path, const char *container);
    PcmVoice(std::string name, std::unique_ptr<SoundDecoder> decoder);
    ~PcmVoice() override;
    void Mix(float *out, size_t frames, double rate, MeterSink &meter) override;
    bool Silent() override;

    // The length in frames: the header's until the decoder has met the end.
    size_t Frames();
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
    // A stretch of decoded frames, or the end of one pass through the sound
    // (then over again from loopStart_, or the end of playing).
    struct Span {
        enum Kind { Frames, Loop, End } kind;
        int64_t start;  // Frames: the first frame's number; Loop and End: where the pass ended
        int64_t count;
    };

    void Run();
    // Caller holds mutex_.
    int64_t LengthLocked() const { return length_ >= 0 ? length_ : estimate_; }
    int64_t EndLocked() const;
    size_t Capacity() const;
    void Retarget(int64_t frame);
    void Push(const std::vector<float> &pcm, int64_t first);
    void PassEnd(int64_t at);
    bool FullLocked() const;
    void WaitFull(std::unique_lock<std::mutex> &lock);

    const std::string name_;
    std::unique_ptr<SoundDecoder> decoder_;
    const int64_t estimate_;
    std::thread thread_;

    std::mutex mutex_;
    std::condition_variable changed_;  // mode, commands and the decoder's progress
    mci::Mode mode_ = mci::Mode::Stopped;
    double pos_ = 0;
    bool closed_ = false;
    // What is to play: up to end_ (-1: the sound's end), over again from loopStart_.
    int64_t end_ = -1;
    int64_t loopStart_ = 0;
    bool repeat_ = false;
    // The decoded frames ahead, interleaved, and the spans they belong to.
    std::deque<float> samples_;
    std::deque<Span> spans_;
    size_t buffered_ = 0;
    uint64_t generation_ = 0;  // bumped whenever what is decoded ahead is thrown away
    bool seekPending_ = false;
    int64_t seekTo_ = 0;
    int64_t dropBefore_ = 0;  // after a seek: decoded frames before this are not wanted
    int64_t nextFrame_ = 0;   // the number of the next frame the decoder gives
    int64_t passFrames_ = 0;  // frames pushed since the last seek
    bool ended_ = false;      // the decoder is done until the next seek
    int64_t length_ = -1;     // the true length, once the decoder has met the end
};

}  // namespace plat
