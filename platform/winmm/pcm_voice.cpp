/*
 * Decodes a sound file on a thread of its own into a queue that the mixer drains, with one mutex
 * over both sides. A play from a new place or a seek goes through Retarget, which empties the
 * queue and leaves a request that Run carries out. Run decodes outside the lock and gives each
 * piece to Push, which appends samples and the spans that number them; PassEnd closes a pass with
 * a Loop or End span. Mix walks the spans, so the voice stops when playback reaches the End span,
 * not when the decoder is done.
 */
#include "winmm/pcm_voice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "internal/clock.h"

namespace plat {
namespace {
// Decoded ahead: two seconds of content, more while the clock runs faster.
constexpr double kAheadSeconds = 2;
constexpr double kMaxAheadSpeed = 10;
// How long a play waits for the decoder to fill what it keeps ahead.
constexpr auto kFillWait = std::chrono::seconds(1);
}  // namespace

std::shared_ptr<PcmVoice> PcmVoice::Open(std::string name, const std::string &path, const char *container) {
    auto decoder = std::make_unique<SoundDecoder>();
    if (!decoder->Open(path, container)) return nullptr;
    auto voice = std::make_shared<PcmVoice>(std::move(name), std::move(decoder));
    bool sound;
    {
        std::unique_lock lock(voice->mutex_);
        voice->WaitFull(lock);
        // A slow file that has given nothing within the wait still counts as sound; only a decoder
        // that ended without a single frame is refused.
        sound = voice->buffered_ > 0 || !voice->ended_;
    }
    if (!sound) {
        voice->Close();
        return nullptr;
    }
    return voice;
}

// decoder_ is declared before estimate_, so it is already set when the length is read from it. The
// thread starts in the body, after every member is initialized.
PcmVoice::PcmVoice(std::string name, std::unique_ptr<SoundDecoder> decoder)
    : name_(std::move(name)), decoder_(std::move(decoder)), estimate_(decoder_->LengthFrames()) {
    thread_ = std::thread([this] { Run(); });
}

PcmVoice::~PcmVoice() { Close(); }

int64_t PcmVoice::EndLocked() const { return end_ >= 0 ? std::min(end_, LengthLocked()) : LengthLocked(); }

size_t PcmVoice::Capacity() const {
    // At speed 1 or slower this is 2 seconds of frames, at speed 4 it is 8, and from speed 10 on
    // it stays at 20.
    return size_t(kAheadSeconds * kMixRate * std::clamp(ClockSpeed(), 1.0, kMaxAheadSpeed));
}

bool PcmVoice::FullLocked() const { return ended_ || buffered_ >= Capacity(); }

void PcmVoice::WaitFull(std::unique_lock<std::mutex> &lock) {
    // A pending seek counts as not full even with enough buffered, as after a Loop span. On a
    // timeout the caller goes on with what there is.
    changed_.wait_for(lock, kFillWait, [this] { return closed_ || (!seekPending_ && FullLocked()); });
}

void PcmVoice::Mix(float *out, size_t frames, double rate, MeterSink &meter) {
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        if (mode_ != mci::Mode::Playing) return;
        // Just after a seek: wait for the decoder in place.
        if (spans_.empty() && seekPending_) return;
        // Each output frame moves pos_ by rate, and queued frames before pos_ are dropped when the
        // next one is fetched. At rate 2 frames 0, 2, 4 are heard; at rate 0.5 each frame is heard
        // twice, since it stays queued until pos_ has passed it.
        for (size_t i = 0; i < frames && !ended; ++i) {
            bool wrote = false;
            while (!spans_.empty() && !wrote && !ended) {
                Span &s = spans_.front();
                if (s.kind == Span::Frames) {
                    int64_t at = int64_t(pos_);
                    if (at < s.start) {  // the decoder began a little later than asked
                        pos_ = double(s.start);
                        at = s.start;
                    }
                    const int64_t skip = std::min(at - s.start, s.count);
                    samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(skip * kMixChannels));
                    buffered_ -= size_t(skip);
                    s.start += skip;
                    s.count -= skip;
                    if (s.count == 0) {
                        spans_.pop_front();
                        continue;
                    }
                    out[i * 2] = samples_[0];
                    out[i * 2 + 1] = samples_[1];
                    wrote = true;
                } else if (s.kind == Span::Loop) {
                    // The overshoot carries into the next pass: with a loop from 0 to 100, pos_
                    // 101.5 becomes 1.5. The fmod covers an overshoot longer than the loop itself,
                    // after a long silence or at a high rate.
                    const double length = double(s.start - loopStart_);
                    double over = std::max(0.0, pos_ - double(s.start));
                    if (length > 0) over = std::fmod(over, length);
                    pos_ = double(loopStart_) + over;
                    spans_.pop_front();
                } else {
                    // pos_ may have stepped over the end, so it is set back to exactly where the
                    // pass ended.
                    pos_ = double(s.start);
                    mode_ = mci::Mode::Stopped;
                    ended = true;
                }
            }
            // Past what is decoded (a slow read): silence, and the time goes on.
            if (!ended) pos_ += rate;
        }
    }
    meter.Measure(name_, out, frames);
    changed_.notify_all();  // room to decode into, or the end
    if (ended) mci::ReportModeChange();
}

bool PcmVoice::Silent() {
    std::lock_guard lock(mutex_);
    return mode_ != mci::Mode::Playing;
}

// The caller holds mutex_, sets pos_ itself and notifies changed_ afterwards. The new generation
// makes Run discard a piece it is decoding right now.
void PcmVoice::Retarget(int64_t frame) {
    ++generation_;
    samples_.clear();
    spans_.clear();
    buffered_ = 0;
    ended_ = false;
    seekPending_ = true;
    seekTo_ = frame;
}

bool PcmVoice::Play(int64_t from, int64_t to, bool repeat) {
    {
        std::unique_lock lock(mutex_);
        if (closed_) return false;
        const int64_t end = to >= 0 ? to : -1;
        // Resuming with the same end and repeat keeps what is decoded. Otherwise the queue must
        // go, as it may already hold a Loop or End span made for the old settings.
        const bool retarget = from >= 0 || end != end_ || repeat != repeat_;
        const int64_t start = from >= 0 ? std::min(from, LengthLocked()) : int64_t(pos_);
        end_ = end;
        repeat_ = repeat;
        loopStart_ = from >= 0 ? start : 0;
        if (retarget) {
            pos_ = double(start);
            Retarget(start);
        }
        // At the end nothing is left to play: the device stays stopped.
        mode_ = int64_t(pos_) < EndLocked() ? mci::Mode::Playing : mci::Mode::Stopped;
        changed_.notify_all();
        if (mode_ == mci::Mode::Playing) WaitFull(lock);
    }
    changed_.notify_all();
    // The mode is set before this call, so a mixer block that follows the wake finds the voice
    // playing.
    WakeMixer();
    return true;
}

void PcmVoice::Close() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
        mode_ = mci::Mode::Stopped;
    }
    decoder_->Cancel();
    changed_.notify_all();
    // Joined without mutex_, which Run needs in order to see closed_ and leave. The id check keeps
    // the decoder thread from joining itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void PcmVoice::Stop(mci::Mode mode) {
    {
        std::lock_guard lock(mutex_);
        // Only a playing voice can be paused; Stopped applies from any mode.
        if (mode_ == mci::Mode::Playing || mode == mci::Mode::Stopped) mode_ = mode;
    }
    changed_.notify_all();
}

void PcmVoice::SeekFrame(size_t frame) {
    {
        std::lock_guard lock(mutex_);
        pos_ = double(std::min(int64_t(frame), LengthLocked()));
        Retarget(int64_t(pos_));
        mode_ = mci::Mode::Stopped;
    }
    changed_.notify_all();
}

size_t PcmVoice::Frames() {
    std::lock_guard lock(mutex_);
    return size_t(LengthLocked());
}

mci::Mode PcmVoice::GetMode() {
    std::lock_guard lock(mutex_);
    return mode_;
}

size_t PcmVoice::PositionFrame() {
    std::lock_guard lock(mutex_);
    // pos_ can run past the end until Mix reaches the End span, so the reported position is
    // capped.
    return size_t(std::min(int64_t(pos_), LengthLocked()));
}

void PcmVoice::WaitWhilePlaying() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return mode_ != mci::Mode::Playing; });
}

// Cuts the piece to the wanted range. With dropBefore_ 1000 and end_ 1500, 800 frames from 900 on
// give skip 100 and stop 600, so frames 1000 to 1499 are queued. A piece ending exactly at end_ is
// not a cut; the pass then closes with the next piece or the end of the file.
void PcmVoice::Push(const std::vector<float> &pcm, int64_t first) {
    const int64_t n = int64_t(pcm.size() / kMixChannels);
    const int64_t skip = first < dropBefore_ ? std::min(n, dropBefore_ - first) : 0;
    const bool cut = end_ >= 0 && first + n > end_;
    const int64_t stop = cut ? std::max(skip, end_ - first) : n;
    nextFrame_ = first + n;
    if (stop > skip) {
        samples_.insert(samples_.end(), pcm.begin() + std::ptrdiff_t(skip * kMixChannels),
                        pcm.begin() + std::ptrdiff_t(stop * kMixChannels));
        if (!spans_.empty() && spans_.back().kind == Span::Frames &&
            spans_.back().start + spans_.back().count == first + skip)
            spans_.back().count += stop - skip;
        else
            spans_.push_back(Span{Span::Frames, first + skip, stop - skip});
        buffered_ += size_t(stop - skip);
        passFrames_ += stop - skip;
    }
    if (cut) PassEnd(end_);
}

void PcmVoice::PassEnd(int64_t at) {
    // A pass that gave no frames must not repeat, or Run would seek and fail forever. The Loop
    // branch leaves the queue and generation_ alone, so the next pass is decoded in behind the
    // frames still waiting.
    if (repeat_ && passFrames_ > 0 && at > loopStart_) {
        spans_.push_back(Span{Span::Loop, at, 0});
        seekPending_ = true;
        seekTo_ = loopStart_;
    } else {
        spans_.push_back(Span{Span::End, at, 0});
        ended_ = true;
    }
}

void PcmVoice::Run() {
    std::vector<float> piece;
    std::unique_lock lock(mutex_);
    while (!closed_) {
        if (seekPending_) {
            // Cleared before unlocking, so a seek requested while the decoder is busy raises it
            // again and is not lost.
            seekPending_ = false;
            const int64_t to = seekTo_;
            const uint64_t generation = generation_;
            lock.unlock();
            decoder_->Seek(to);
            lock.lock();
            if (generation != generation_) continue;
            dropBefore_ = to;
            nextFrame_ = to;
            passFrames_ = 0;
            changed_.notify_all();
            continue;
        }
        if (FullLocked()) {
            changed_.wait(lock);
            continue;
        }
        const uint64_t generation = generation_;
        lock.unlock();
        piece.clear();
        int64_t first = 0;
        const bool more = decoder_->Next(&piece, &first);
        lock.lock();
        if (closed_) break;
        if (generation != generation_) continue;  // thrown away by a command meanwhile
        // With nothing more to decode, nextFrame_ is the length only if this pass gave frames or
        // began at 0. After a seek beyond the real end it is merely the seek's target.
        if (more) {
            Push(piece, first);
        } else {
            // The end of the file: now its true length is known.
            if (passFrames_ > 0 || dropBefore_ == 0) length_ = nextFrame_;
            PassEnd(end_ >= 0 ? std::min(end_, nextFrame_) : nextFrame_);
        }
        changed_.notify_all();
    }
}

}  // namespace plat
