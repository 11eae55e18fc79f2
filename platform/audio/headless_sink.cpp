// The sink of runs without a sound device: a sound card's pace in real time,
// the blocks thrown away.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "internal/audio_sink.h"
#include "internal/mixer.h"

namespace plat {
namespace {

constexpr size_t kBlockFrames = kMixRate / 100;  // 10 ms

class HeadlessSink : public AudioSink {
  public:
    ~HeadlessSink() override { Stop(); }

    bool Start(MixerState &mixer) override {
        thread_ = std::thread([this, &mixer] { Loop(mixer); });
        return true;
    }

    void Stop() override {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
        stop_ = false;
    }

    void Wake() override {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        changed_.notify_all();
    }

  private:
    // Thread: the sink's own. A block every 10 ms of real time, as long as
    // some voice sounds; with every voice silent it sleeps until Wake.
    void Loop(MixerState &mixer) {
        using Steady = std::chrono::steady_clock;
        std::vector<float> block(kBlockFrames * kMixChannels);
        auto next = Steady::now();
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // Wake comes only after MixForSink has said to sleep: a wake of
            // this block's sleep is kept.
            woken_ = false;
            lock.unlock();
            const bool sleep = MixForSink(mixer, block.data(), kBlockFrames);
            lock.lock();
            if (sleep) {
                changed_.wait(lock, [this] { return stop_ || woken_; });
                next = Steady::now();
                continue;
            }
            next += std::chrono::milliseconds(10);
            const auto now = Steady::now();
            // After a stall (a suspended process, a loaded machine) keep real
            // time instead of catching up in a burst.
            if (now > next + std::chrono::milliseconds(200)) next = now;
            changed_.wait_until(lock, next, [this] { return stop_; });
        }
    }

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;   // under mutex_
    bool woken_ = false;  // under mutex_
};

}  // namespace

std::unique_ptr<AudioSink> MakeHeadlessAudioSink() { return std::make_unique<HeadlessSink>(); }

}  // namespace plat
