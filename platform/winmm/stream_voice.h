// Sound that arrives while it plays (a movie's sound track): a queue that the
// decoder fills and the mixer drains.
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "internal/mixer.h"

namespace plat {

class StreamVoice : public MixVoice {
  public:
    explicit StreamVoice(std::string name) : name_(std::move(name)) {}
    void Mix(float *out, size_t frames, double rate, MeterSink &meter) override;
    bool Silent() override;
    // Interleaved stereo at the mix rate. The queue keeps at most a few
    // seconds; beyond that the oldest sound goes.
    void Push(const std::vector<float> &samples);
    void Clear();
    void SetRunning(bool running);

  private:
    const std::string name_;
    std::mutex mutex_;
    std::deque<float> queue_;
    double frac_ = 0;
    bool running_ = false;
};

}  // namespace plat
