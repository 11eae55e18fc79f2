#include "winmm/pcm_voice.h"

#include <algorithm>

namespace plat {

PcmVoice::PcmVoice(std::string name, std::vector<float> pcm)
    : name_(std::move(name)), pcm_(std::move(pcm)), frames_(pcm_.size() / kMixChannels), end_(frames_) {}

void PcmVoice::Mix(float *out, size_t frames, double rate, MeterSink &meter) {
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        if (mode_ != mci::Mode::Playing) return;
        size_t i = 0;
        while (i < frames) {
            size_t at = size_t(pos_);
            if (at >= end_) {
                if (repeat_ && end_ > loopStart_) {
                    pos_ = double(loopStart_) + (pos_ - double(end_));
                    if (size_t(pos_) >= end_) pos_ = double(loopStart_);
                    continue;
                }
                pos_ = double(end_);
                mode_ = mci::Mode::Stopped;
                ended = true;
                break;
            }
            out[i * 2] = pcm_[at * 2];
            out[i * 2 + 1] = pcm_[at * 2 + 1];
            pos_ += rate;
            ++i;
        }
    }
    meter.Measure(name_, out, frames);
    if (ended) changed_.notify_all();
}

bool PcmVoice::Play(int64_t from, int64_t to, bool repeat) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        end_ = to >= 0 ? std::min(size_t(to), frames_) : frames_;
        if (from >= 0) pos_ = double(std::min(size_t(from), frames_));
        loopStart_ = from >= 0 ? size_t(pos_) : 0;
        repeat_ = repeat;
        // At the end nothing is left to play: the device stays stopped.
        mode_ = size_t(pos_) < end_ ? mci::Mode::Playing : mci::Mode::Stopped;
    }
    changed_.notify_all();
    return true;
}

void PcmVoice::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        mode_ = mci::Mode::Stopped;
    }
    changed_.notify_all();
}

void PcmVoice::Stop(mci::Mode mode) {
    {
        std::lock_guard lock(mutex_);
        if (mode_ == mci::Mode::Playing || mode == mci::Mode::Stopped) mode_ = mode;
    }
    changed_.notify_all();
}

void PcmVoice::SeekFrame(size_t frame) {
    {
        std::lock_guard lock(mutex_);
        pos_ = double(std::min(frame, frames_));
        mode_ = mci::Mode::Stopped;
    }
    changed_.notify_all();
}

mci::Mode PcmVoice::GetMode() {
    std::lock_guard lock(mutex_);
    return mode_;
}

size_t PcmVoice::PositionFrame() {
    std::lock_guard lock(mutex_);
    return std::min(size_t(pos_), frames_);
}

void PcmVoice::WaitWhilePlaying() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return mode_ != mci::Mode::Playing; });
}

}  // namespace plat
