/*
 * Queues interleaved samples from a producer and lets the mixer drain them while the voice runs.
 * Push and SetRunning change the state under the mutex and wake the mixer after releasing it,
 * because a sink may sleep once Silent is true.
 */
#include "winmm/stream_voice.h"

#include <algorithm>

namespace plat {
namespace {
constexpr size_t kMaxQueued = size_t(kMixRate) * kMixChannels * 4;  // four seconds
}

void StreamVoice::Mix(float *out, size_t frames, double rate, MeterSink &meter) {
    {
        std::lock_guard lock(mutex_);
        if (!running_ || queue_.empty()) return;
        size_t i = 0;
        for (; i < frames && queue_.size() >= kMixChannels; ++i) {
            out[2 * i] = queue_[0];
            out[2 * i + 1] = queue_[1];
            // Faster clocks skip content rather than raise the pitch of what plays.
            frac_ += rate;
            // The fraction carries over between frames and blocks: at rate 1.5 the steps are 1, 2,
            // 1, 2.
            size_t step = size_t(frac_);
            frac_ -= double(step);
            step = std::min(step * kMixChannels, queue_.size());
            queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(step));
        }
    }
    meter.Measure(name_, out, frames);
}

bool StreamVoice::Silent() {
    std::lock_guard lock(mutex_);
    return !running_ || queue_.size() < kMixChannels;
}

void StreamVoice::Push(const std::vector<float> &samples) {
    bool running;
    {
        std::lock_guard lock(mutex_);
        queue_.insert(queue_.end(), samples.begin(), samples.end());
        // The oldest samples go first, so a voice fed while it is not running keeps the latest
        // four seconds.
        if (queue_.size() > kMaxQueued)
            queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(queue_.size() - kMaxQueued));
        running = running_;
    }
    if (running) WakeMixer();
}

void StreamVoice::Clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    frac_ = 0;
}

void StreamVoice::SetRunning(bool running) {
    {
        std::lock_guard lock(mutex_);
        running_ = running;
    }
    if (running) WakeMixer();
}

}  // namespace plat
