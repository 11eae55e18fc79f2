// The one mixer. The installed sink's thread (the SDL output's callback, the
// headless sink's thread) or a test pulls blocks; each block mixes every voice
// under one mutex that only voice changes compete for, so producers (decoders,
// MCI commands) never wait long.
#include "internal/mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

#include "internal/audio.h"
#include "internal/audio_sink.h"
#include "internal/clock.h"
#include "internal/process_state.h"
#include "testing/hooks.h"
#include "winmm/synth_hub.h"

namespace plat {
namespace {

constexpr size_t kRenderBlock = kMixRate / 100;  // 10 ms, as the sinks pull
constexpr size_t kMeterKeepFrames = kMixRate;    // one second of history

struct MeterHistory {
    std::deque<std::pair<size_t, double>> blocks;  // frames, sum of squares
    size_t frames = 0;
    size_t silentFrames = 0;  // since the voice last measured anything
};

class BlockMeter : public MeterSink {
  public:
    void Measure(const std::string &name, const float *samples, size_t frames) override {
        double sum = 0;
        for (size_t i = 0; i < frames * kMixChannels; ++i) sum += double(samples[i]) * samples[i];
        sums_[name] += sum;
    }
    std::map<std::string, double> sums_;
};

void SetQuiet(MixerState &s, bool quiet);

}  // namespace

// Named outside this file only as the handle a sink pulls with.
struct MixerState {
    std::mutex mixMutex;  // one block at a time; guards voices and scratch
    std::vector<std::shared_ptr<MixVoice>> voices;
    std::vector<float> scratch;

    std::mutex meterMutex;
    std::map<std::string, MeterHistory> meters;

    std::mutex controlMutex;  // sink changes; guards sink and manual
    std::unique_ptr<AudioSink> sink;
    bool manual = false;
    // The sink sleeps while every voice is silent: `asleep` while it does (or
    // is about to), `wake` set by a voice that may sound again.
    std::atomic<bool> asleep{false};
    std::atomic<bool> wake{false};

    std::atomic<uint64_t> mixedFrames{0};

    std::mutex levelsMutex;
    MixLevels levels;
    MeterHistory output;  // under meterMutex
    // Under meterMutex: the sink sleeps since quietSince; the meters have
    // counted the silence up to then.
    bool quiet = false;
    std::chrono::steady_clock::time_point quietSince;

    ~MixerState() {
        StopSinkLocked();
        std::lock_guard lock(mixMutex);
        voices.clear();
    }

    // Thread: any, controlMutex held (or the state's last owner).
    void StopSinkLocked() {
        if (!sink) return;
        sink->Stop();
        sink.reset();
        // Whoever takes `asleep` back ends the quiet.
        if (asleep.exchange(false)) SetQuiet(*this, false);
    }
};

namespace {

// In the process record: program threads may still open and play voices
// while the process exits. StopAudio is the orderly end of the sink.
MixerState &State() { return Process().mixer.Get<MixerState>(); }

void AppendBlock(MeterHistory &h, size_t frames, double sum) {
    h.blocks.emplace_back(frames, sum);
    h.frames += frames;
    while (h.frames > kMeterKeepFrames + frames && !h.blocks.empty()) {
        h.frames -= h.blocks.front().first;
        h.blocks.pop_front();
    }
}

void CommitMetersLocked(MixerState &s, const BlockMeter &meter, size_t frames) {
    for (const auto &entry : meter.sums_) s.meters[entry.first].silentFrames = 0;
    for (auto it = s.meters.begin(); it != s.meters.end();) {
        MeterHistory &h = it->second;
        const auto found = meter.sums_.find(it->first);
        const double sum = found == meter.sums_.end() ? 0.0 : found->second;
        if (found == meter.sums_.end()) h.silentFrames += frames;
        AppendBlock(h, frames, sum);
        if (h.silentFrames > kMeterKeepFrames)
            it = s.meters.erase(it);
        else
            ++it;
    }
}

// The silence of a sleeping sink, as the meters would have measured it had
// the sink mixed it block by block: counted when somebody reads a meter and
// when the sink wakes.
void CountQuietLocked(MixerState &s, std::chrono::steady_clock::time_point now) {
    if (!s.quiet || now <= s.quietSince) return;
    const double seconds = std::chrono::duration<double>(now - s.quietSince).count();
    // Beyond the meters' memory more silence changes nothing.
    const size_t frames = size_t(std::min(seconds, 2.0 * kMeterKeepFrames / kMixRate) * kMixRate);
    if (frames == 0) return;
    s.quietSince = now;
    CommitMetersLocked(s, BlockMeter(), frames);
    AppendBlock(s.output, frames, 0.0);
}

void SetQuiet(MixerState &s, bool quiet) {
    std::lock_guard lock(s.meterMutex);
    const auto now = std::chrono::steady_clock::now();
    CountQuietLocked(s, now);
    s.quiet = quiet;
    s.quietSince = now;
}

float LevelOf(const MeterHistory &h, int ms) {
    if (ms <= 0) return 0.0f;
    const size_t want = size_t(int64_t(ms) * kMixRate / 1000);
    size_t frames = 0;
    double sum = 0;
    for (auto b = h.blocks.rbegin(); b != h.blocks.rend() && frames < want; ++b) {
        frames += b->first;
        sum += b->second;
    }
    return frames ? float(std::sqrt(sum / double(frames * kMixChannels))) : 0.0f;
}

// Mixes one block into out; true when every voice is silent after it, so that
// the blocks to come would be silence too.
bool MixBlock(MixerState &s, float *out, size_t frames) {
    BlockMeter meter;
    MixLevels levels;
    {
        std::lock_guard lock(s.levelsMutex);
        levels = s.levels;
    }
    bool silent = true;
    {
        std::lock_guard lock(s.mixMutex);
        std::fill(out, out + frames * kMixChannels, 0.0f);
        s.scratch.resize(frames * kMixChannels);
        const double rate = ClockSpeed();
        // A held program's voices stay where they are: nothing is pulled.
        // The hold ends without a word to the mixer, so the sink keeps time.
        const bool held = ClockHeld();
        if (held) silent = false;
        for (const auto &voice : s.voices) {
            if (held) break;
            if (voice->Silent()) continue;
            std::fill(s.scratch.begin(), s.scratch.end(), 0.0f);
            voice->Mix(s.scratch.data(), frames, rate, meter);
            const float gain = levels.muted ? 0.0f : levels.master * (voice->IsMusic() ? levels.music : levels.speech);
            for (size_t i = 0; i < s.scratch.size(); ++i) out[i] += s.scratch[i] * gain;
            if (!voice->Silent()) silent = false;
        }
        for (size_t i = 0; i < frames * kMixChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
    double sum = 0;
    for (size_t i = 0; i < frames * kMixChannels; ++i) sum += double(out[i]) * out[i];
    {
        std::lock_guard lock(s.meterMutex);
        CommitMetersLocked(s, meter, frames);
        AppendBlock(s.output, frames, sum);
    }
    s.mixedFrames.fetch_add(frames, std::memory_order_relaxed);
    return silent;
}

// The sink's thread must not run on into the teardown of statics it reads
// (the clock, the voices' owners): stop it first, for good. Registered when a
// sink starts, so it runs before whatever existed by then is destroyed.
void StopSinkAtExit() {
    MixerState &s = State();
    std::lock_guard lock(s.controlMutex);
    s.manual = true;  // no restart by a late voice
    s.StopSinkLocked();
}

void HookExit() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(StopSinkAtExit); });
}

// Thread: controlMutex held, no sink installed.
bool InstallSinkLocked(MixerState &s, std::unique_ptr<AudioSink> sink) {
    HookExit();
    if (!sink || !sink->Start(s)) return false;
    s.sink = std::move(sink);
    return true;
}

void StartHeadlessLocked(MixerState &s) { InstallSinkLocked(s, MakeHeadlessAudioSink()); }

void EnsureSink() {
    MixerState &s = State();
    std::lock_guard lock(s.controlMutex);
    if (!s.sink && !s.manual) StartHeadlessLocked(s);
}

}  // namespace

bool StartAudio(const AudioOptions &options) {
    SetSoundFontPath(options.soundFont);
    MixerState &s = State();
    std::lock_guard lock(s.controlMutex);
    if (s.manual) return true;
    s.StopSinkLocked();
    if (!options.makeSink) {
        StartHeadlessLocked(s);
        return true;
    }
    if (InstallSinkLocked(s, options.makeSink())) return true;
    StartHeadlessLocked(s);
    return false;
}

void StopAudio() {
    MixerState &s = State();
    std::lock_guard lock(s.controlMutex);
    s.StopSinkLocked();
}

void AddVoice(std::shared_ptr<MixVoice> voice) {
    if (!voice) return;
    MixerState &s = State();
    {
        std::lock_guard lock(s.mixMutex);
        s.voices.push_back(std::move(voice));
    }
    EnsureSink();
    WakeMixer();
}

void WakeMixer() {
    MixerState &s = State();
    // Pairs with MixForSink's store of `asleep` before its look at `wake`: one
    // of the two sees the other's store.
    s.wake.store(true);
    if (!s.asleep.load()) return;
    std::lock_guard control(s.controlMutex);
    if (s.sink && s.asleep.exchange(false)) {
        SetQuiet(s, false);
        s.sink->Wake();
    }
}

bool MixForSink(MixerState &s, float *out, size_t frames) {
    // A wake from here on is seen below: either the block finds the voice
    // sounding, or the flag is up again.
    s.wake.store(false);
    if (!MixBlock(s, out, frames)) return false;
    // The quiet begins before `asleep` is up, so that a waker that takes
    // `asleep` back ends it after it began.
    SetQuiet(s, true);
    s.asleep.store(true);
    if (s.wake.load()) {
        // Whoever takes `asleep` back ends the quiet.
        if (s.asleep.exchange(false)) SetQuiet(s, false);
        return false;
    }
    return true;
}

void RemoveVoice(const MixVoice *voice) {
    MixerState &s = State();
    std::shared_ptr<MixVoice> keep;  // destroyed outside the lock
    std::lock_guard lock(s.mixMutex);
    auto it = std::find_if(s.voices.begin(), s.voices.end(), [voice](const auto &v) { return v.get() == voice; });
    if (it == s.voices.end()) return;
    keep = std::move(*it);
    s.voices.erase(it);
}

float VoiceLevel(const std::string &name, int ms) {
    MixerState &s = State();
    std::lock_guard lock(s.meterMutex);
    CountQuietLocked(s, std::chrono::steady_clock::now());
    auto it = s.meters.find(name);
    if (it == s.meters.end()) return 0.0f;
    return LevelOf(it->second, ms);
}

float OutputLevel(int ms) {
    MixerState &s = State();
    std::lock_guard lock(s.meterMutex);
    CountQuietLocked(s, std::chrono::steady_clock::now());
    return LevelOf(s.output, ms);
}

void SetMixLevels(const MixLevels &levels) {
    MixerState &s = State();
    std::lock_guard lock(s.levelsMutex);
    s.levels = levels;
    for (float *v : {&s.levels.master, &s.levels.music, &s.levels.speech}) *v = std::clamp(*v, 0.0f, 1.0f);
}

MixLevels CurrentMixLevels() {
    MixerState &s = State();
    std::lock_guard lock(s.levelsMutex);
    return s.levels;
}

std::vector<std::string> MeteredVoices() {
    MixerState &s = State();
    std::lock_guard lock(s.meterMutex);
    CountQuietLocked(s, std::chrono::steady_clock::now());
    std::vector<std::string> names;
    for (const auto &[name, h] : s.meters) names.push_back(name);
    return names;
}

void SetAudioManual(bool manual) {
    MixerState &s = State();
    std::lock_guard lock(s.controlMutex);
    s.manual = manual;
    if (manual)
        s.StopSinkLocked();
    else if (!s.sink)
        StartHeadlessLocked(s);
}

std::vector<float> RenderAudio(size_t frames) {
    std::vector<float> out(frames * kMixChannels);
    // Blocks like a sound card's, so meters and event timing see the same grain.
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(kRenderBlock, frames - done);
        MixBlock(State(), out.data() + done * kMixChannels, n);
        done += n;
    }
    return out;
}

uint64_t MixedFrames() { return State().mixedFrames.load(std::memory_order_relaxed); }

}  // namespace plat
