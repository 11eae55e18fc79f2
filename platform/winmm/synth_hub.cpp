#include "winmm/synth_hub.h"

#include <fluidsynth.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "internal/mixer.h"
#include "internal/process_state.h"
#include "internal/trace.h"

namespace plat {
namespace {

constexpr int kChannels = 16;
// Channels past the songs' own that never play: each holds one preset a song
// selects somewhere, so its samples are loaded when the song opens (on the
// caller's thread, not in the middle of a sound block) and stay loaded while
// it is open. Presets beyond these load when the song selects them.
constexpr int kHoldersPerSong = 16;
constexpr int kSongChannels = kChannels * synth::kMaxSongs;
constexpr int kBlock = 64;                            // the synth's own block: events land between blocks
constexpr size_t kTailFrames = size_t(kMixRate) * 3;  // released notes ring this long after a stop
using synth::kAheadFrames;
constexpr size_t kAheadBlocks = kAheadFrames / kBlock;
static_assert(kAheadFrames % kBlock == 0, "a stretch is whole synth blocks");
constexpr size_t kBatchFrames = 16 * kBlock;  // rendered in one call at most

std::mutex gFontMutex;
std::string gFontPath;

int SynthChannel(int slot, int channel) { return channel * synth::kMaxSongs + slot; }
int HolderChannel(int slot, int holder) { return kSongChannels + slot * kHoldersPerSong + holder; }

// One preset choice of a song: the channel it is made on (drums or not), the
// bank selects in force (-1: none since the reset) and the program.
struct PresetChoice {
    bool drums;
    int bankMsb, bankLsb, program;
    bool operator==(const PresetChoice &) const = default;
};

// What a song selects: every distinct preset choice in the order it makes
// them, and the channels that play notes before any program change of their
// own (they play the preset a reset channel starts with).
struct SongPresets {
    std::vector<PresetChoice> choices;
    uint16_t defaultChannels = 0;  // bit per channel
};

SongPresets PresetsOf(const MidiSong &song) {
    SongPresets presets;
    int msb[kChannels], lsb[kChannels];
    std::fill(std::begin(msb), std::end(msb), -1);
    std::fill(std::begin(lsb), std::end(lsb), -1);
    uint16_t chosen = 0;
    for (const MidiEvent &e : song.events) {
        const int c = e.status & 0x0F;
        switch (e.status & 0xF0) {
            case 0x90:
                if (e.data2 && !(chosen & (1u << c))) presets.defaultChannels |= uint16_t(1u << c);
                break;
            case 0xB0:
                if (e.data1 == 0) msb[c] = e.data2;
                if (e.data1 == 32) lsb[c] = e.data2;
                break;
            case 0xC0: {
                chosen |= uint16_t(1u << c);
                const PresetChoice choice{c == 9, msb[c], lsb[c], e.data1};
                if (std::find(presets.choices.begin(), presets.choices.end(), choice) == presets.choices.end())
                    presets.choices.push_back(choice);
                break;
            }
        }
    }
    return presets;
}

void LogToTrace(int level, const char *message, void *) {
    if (level <= FLUID_ERR) Trace("fluidsynth", message ? message : "");
}

uint64_t gNextSongId = 1;  // under the hub's mutex

// One synth block of the stretch rendered ahead, as one song plays it.
struct Step {
    double us = 0;           // the song's position at the block's start
    bool advancing = false;  // the song plays on through the block
    bool ends = false;       // the song's end: its mode changes when this block is heard
};

// A song has two timelines. What the listener hears (mode, posUs) is what MCI
// reports; the synth (rendering, renderUs, next) runs up to a stretch ahead.
struct Slot {
    bool open = false;
    uint64_t id = 0;  // tells a reused slot from the song a waiter waits for
    std::string name;
    std::shared_ptr<const MidiSong> song;
    mci::Mode mode = mci::Mode::Stopped;
    double posUs = 0;
    double endUs = 0;
    double loopUs = 0;
    bool repeat = false;
    bool rendering = false;  // the synth plays the song
    double renderUs = 0;
    size_t next = 0;                   // the first event not yet sent
    uint16_t defaultChannels = 0;      // channels that start on the reset preset
    size_t quietFrames = kTailFrames;  // rendered frames since it last played
    std::vector<float> ahead;          // the stretch, interleaved
    std::vector<Step> steps;           // one for each synth block of the stretch
};

class Hub : public MixVoice {
  public:
    bool IsMusic() const override { return true; }
    Hub() {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, level <= FLUID_ERR ? LogToTrace : nullptr, nullptr);
        settings_ = new_fluid_settings();
        if (!settings_) return;
        fluid_settings_setnum(settings_, "synth.sample-rate", kMixRate);
        fluid_settings_setint(settings_, "synth.midi-channels", kSongChannels + kHoldersPerSong * synth::kMaxSongs);
        // Only the samples of the presets some channel has selected are in
        // memory, not the whole SoundFont.
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings_, "synth.audio-groups", synth::kMaxSongs);
        fluid_settings_setint(settings_, "synth.audio-channels", synth::kMaxSongs);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setint(settings_, "synth.threadsafe-api", 0);  // our mutex serialises every call
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return;
        const std::string font = FindSoundFont();
        if (!font.empty() && fluid_synth_sfload(synth_, font.c_str(), 1) != FLUID_FAILED) hasFont_ = true;
        if (!hasFont_) Trace("fluidsynth", "no SoundFont: MIDI plays silently");
        for (int s = 0; s < synth::kMaxSongs; ++s) {
            ResetChannels(s);
            ReleaseHolders(s);
        }
    }
    ~Hub() override {
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    std::string FindSoundFont() {
        std::vector<std::string> candidates;
        {
            std::lock_guard lock(gFontMutex);
            if (!gFontPath.empty()) candidates.push_back(gFontPath);
        }
        char *def = nullptr;
        if (fluid_settings_dupstr(settings_, "synth.default-soundfont", &def) == FLUID_OK && def) {
            candidates.emplace_back(def);
            fluid_free(def);
        }
        candidates.emplace_back("/usr/share/sounds/sf2/default-GM.sf2");
        candidates.emplace_back("/usr/share/sounds/sf2/FluidR3_GM.sf2");
        for (const auto &c : candidates) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(c, ec)) return c;
        }
        return {};
    }

    void Send(int slot, const MidiEvent &e) {
        if (!synth_) return;
        const int ch = SynthChannel(slot, e.status & 0x0F);
        switch (e.status & 0xF0) {
            case 0x80:
                fluid_synth_noteoff(synth_, ch, e.data1);
                break;
            case 0x90:
                if (e.data2)
                    fluid_synth_noteon(synth_, ch, e.data1, e.data2);
                else
                    fluid_synth_noteoff(synth_, ch, e.data1);
                break;
            case 0xA0:
                fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
                break;
            case 0xB0:
                fluid_synth_cc(synth_, ch, e.data1, e.data2);
                break;
            case 0xC0:
                fluid_synth_program_change(synth_, ch, e.data1);
                break;
            case 0xD0:
                fluid_synth_channel_pressure(synth_, ch, e.data1);
                break;
            case 0xE0:
                fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7));
                break;
        }
    }

    // Silences the slot's notes at once and puts its channels back to their
    // power-on state, so nothing hangs and the next song starts clean.
    void ResetChannels(int slot) {
        if (!synth_) return;
        const uint16_t withPreset = slots_[slot].defaultChannels;
        for (int c = 0; c < kChannels; ++c) ResetChannel(SynthChannel(slot, c), c == 9, (withPreset >> c) & 1);
    }

    // A channel's state after a reset, as the song's channels start. Only a
    // channel that plays on the reset preset selects it; the others hold none,
    // so no samples are kept for them.
    void ResetChannel(int ch, bool drums, bool withPreset) {
        fluid_synth_all_sounds_off(synth_, ch);
        fluid_synth_set_channel_type(synth_, ch, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        fluid_synth_cc(synth_, ch, 121, 0);  // reset all controllers
        fluid_synth_cc(synth_, ch, 7, 100);
        fluid_synth_cc(synth_, ch, 10, 64);
        fluid_synth_cc(synth_, ch, 11, 127);
        fluid_synth_pitch_bend(synth_, ch, 8192);
        fluid_synth_bank_select(synth_, ch, drums ? 128 : 0);
        if (withPreset)
            fluid_synth_program_change(synth_, ch, 0);
        else
            fluid_synth_unset_program(synth_, ch);
    }

    // Makes the same choices as the song on holder channels in the same
    // state, so each holds the very preset the song's channel will get.
    void HoldPresets(int slot, const std::vector<PresetChoice> &choices) {
        if (!synth_ || !hasFont_) return;
        for (size_t i = 0; i < choices.size() && i < kHoldersPerSong; ++i) {
            const PresetChoice &c = choices[i];
            const int ch = HolderChannel(slot, int(i));
            ResetChannel(ch, c.drums, false);
            if (c.bankMsb >= 0) fluid_synth_cc(synth_, ch, 0, c.bankMsb);
            if (c.bankLsb >= 0) fluid_synth_cc(synth_, ch, 32, c.bankLsb);
            fluid_synth_program_change(synth_, ch, c.program);
        }
    }

    // The holders go back to the preset every reset channel has anyway.
    void ReleaseHolders(int slot) {
        if (!synth_) return;
        for (int i = 0; i < kHoldersPerSong; ++i) ResetChannel(HolderChannel(slot, i), false, false);
    }

    void NotesOff(int slot) {
        if (!synth_) return;
        for (int c = 0; c < kChannels; ++c) fluid_synth_all_notes_off(synth_, SynthChannel(slot, c));
    }

    // Resets the channels, then replays the song's settings (programs,
    // controllers, bends) up to `us`, so playing from the middle sounds right.
    // The listener's position moves there too.
    void StartAt(int slot, double us) {
        Slot &s = slots_[slot];
        ResetChannels(slot);
        const auto &ev = s.song->events;
        size_t i = 0;
        for (; i < ev.size() && double(ev[i].us) < us; ++i) {
            const uint8_t kind = ev[i].status & 0xF0;
            if (kind != 0x80 && kind != 0x90 && kind != 0xA0) Send(slot, ev[i]);
        }
        s.next = i;
        s.renderUs = s.posUs = us;
    }

    // Something to render or to hear: a song playing, or the tail of one that
    // stopped. Caller holds mutex_.
    bool SoundingLocked() const {
        for (const Slot &s : slots_)
            if (s.open && (s.mode == mci::Mode::Playing || s.rendering || s.quietFrames < kTailFrames)) return true;
        return false;
    }

    bool Silent() override {
        std::lock_guard lock(mutex_);
        return !SoundingLocked() && heard_ >= rendered_;
    }

    // Commands take the lock through Hold, so that a stretch being rendered
    // lets them in between two calls to the synth instead of after the whole
    // of it.
    std::unique_lock<std::mutex> Hold() {
        waiting_.fetch_add(1);
        std::unique_lock lock(mutex_);
        waiting_.fetch_sub(1);
        return lock;
    }

    // A command changed what the slot plays (or closed it): what was rendered
    // ahead for it is never heard. With nothing else to hear in the rest of
    // the stretch, the stretch goes and the next block renders anew; otherwise
    // the slot's part of it falls silent and its position stays where the
    // command put it until the next stretch. Caller holds mutex_.
    void DropAhead(int slot) {
        if (heard_ >= rendered_) return;
        bool othersQuiet = true;
        for (int k = 0; k < synth::kMaxSongs && othersQuiet; ++k) {
            const Slot &o = slots_[k];
            if (k == slot || !o.open) continue;
            othersQuiet =
                !o.rendering && o.mode != mci::Mode::Playing &&
                std::all_of(o.ahead.begin() + ptrdiff_t(heard_ * kMixChannels),
                            o.ahead.begin() + ptrdiff_t(rendered_ * kMixChannels), [](float v) { return v == 0.0f; });
        }
        if (othersQuiet) {
            heard_ = rendered_ = 0;
            return;
        }
        Slot &s = slots_[slot];
        if (!s.open) return;
        std::fill(s.ahead.begin() + ptrdiff_t(heard_ * kMixChannels),
                  s.ahead.begin() + ptrdiff_t(rendered_ * kMixChannels), 0.0f);
        for (size_t k = heard_ / kBlock; k * kBlock < rendered_; ++k) s.steps[k] = Step{s.posUs, false, false};
    }

    // The song's position when `frame` frames of the stretch have been heard.
    // Caller holds mutex_.
    double HeardUs(const Slot &s, size_t frame) const {
        if (rendered_ == 0) return s.posUs;
        const size_t k = std::min(frame / kBlock, (rendered_ - 1) / kBlock);
        const Step &step = s.steps[k];
        return step.us + (step.advancing ? double(frame - k * kBlock) * usPerFrame_ : 0.0);
    }

    // The synth block at frame `at` of the stretch: what is due goes to the
    // synth, and each song notes where it is. Caller holds mutex_.
    void StartBlock(size_t at, size_t n) {
        for (int k = 0; k < synth::kMaxSongs; ++k) {
            Slot &s = slots_[k];
            if (!s.open) continue;
            bool ends = false;
            if (s.rendering) {
                const auto &ev = s.song->events;
                while (s.next < ev.size() && double(ev[s.next].us) <= s.renderUs && double(ev[s.next].us) < s.endUs)
                    Send(k, ev[s.next++]);
                if (s.renderUs >= s.endUs) {
                    if (s.repeat && s.endUs > s.loopUs) {
                        NotesOff(k);
                        const double over = std::min(s.renderUs - s.endUs, s.endUs - s.loopUs);
                        s.renderUs = s.loopUs + over;
                        s.next =
                            size_t(std::lower_bound(ev.begin(), ev.end(), s.loopUs,
                                                    [](const MidiEvent &e, double us) { return double(e.us) < us; }) -
                                   ev.begin());
                    } else {
                        s.renderUs = s.endUs;
                        s.rendering = false;
                        NotesOff(k);  // the file's own note-offs came already; this catches hung ones
                        ends = true;
                    }
                }
            }
            s.steps[at / kBlock] = Step{s.renderUs, s.rendering, ends};
            if (s.rendering) {
                s.renderUs += double(n) * usPerFrame_;
                s.quietFrames = 0;
            } else {
                s.quietFrames = std::min(s.quietFrames + n, kTailFrames);
            }
        }
    }

    // True when some song has an event or its end due at the next block.
    // Caller holds mutex_.
    bool Due() const {
        for (const Slot &s : slots_) {
            if (!s.open || !s.rendering) continue;
            if (s.renderUs >= s.endUs) return true;
            const auto &ev = s.song->events;
            if (s.next < ev.size() && double(ev[s.next].us) <= s.renderUs && double(ev[s.next].us) < s.endUs)
                return true;
        }
        return false;
    }

    // Renders `n` frames (at most kBatchFrames) at frame `at` of the stretch
    // in one call: the synth renders each voice through all of its blocks at
    // once. Caller holds mutex_.
    void Synthesize(size_t at, size_t n) {
        if (synth_) {
            for (auto &b : groups_) std::fill(b, b + n, 0.0f);
            float *ptrs[2 * synth::kMaxSongs];
            for (int g = 0; g < 2 * synth::kMaxSongs; ++g) ptrs[g] = groups_[g];
            fluid_synth_process(synth_, int(n), 0, nullptr, 2 * synth::kMaxSongs, ptrs);
        }
        // Once no note sounds any more, a stopped song's tail is over.
        const bool ringing = synth_ && fluid_synth_get_active_voice_count(synth_) > 0;
        for (int k = 0; k < synth::kMaxSongs; ++k) {
            Slot &s = slots_[k];
            if (!s.open) continue;
            float *dst = s.ahead.data() + at * kMixChannels;
            for (size_t i = 0; i < n; ++i) {
                dst[2 * i] = synth_ ? groups_[2 * k][i] : 0.0f;
                dst[2 * i + 1] = synth_ ? groups_[2 * k + 1][i] : 0.0f;
            }
            if (!ringing && !s.rendering) s.quietFrames = kTailFrames;
        }
    }

    // Renders the next stretch. At the user's clock speed with one song
    // sounding it is a long one; under a faster or stopped clock (tests) or
    // with several songs at once, only what the mixer asks for, so that a
    // change of speed or another song's start is heard at once. Always whole
    // synth blocks: the synth keeps nothing rendered that a stop could not
    // drop.
    void RenderStretch(std::unique_lock<std::mutex> &lock, size_t want, double rate) {
        heard_ = rendered_ = 0;
        usPerFrame_ = rate * 1e6 / kMixRate;
        int sounding = 0;
        for (const Slot &s : slots_)
            if (s.open && (s.rendering || s.quietFrames < kTailFrames)) ++sounding;
        const size_t frames =
            rate == 1.0 && sounding <= 1 ? kAheadFrames : std::min((want + kBlock - 1) / kBlock * kBlock, kAheadFrames);
        while (rendered_ < frames) {
            // Blocks with nothing due in between render in one go.
            const size_t at = rendered_;
            size_t batch = 0;
            do {
                const size_t n = std::min<size_t>(kBlock, frames - at - batch);
                StartBlock(at + batch, n);
                batch += n;
            } while (at + batch < frames && batch < kBatchFrames && !Due());
            Synthesize(at, batch);
            rendered_ = at + batch;
            if (waiting_.load() > 0 && rendered_ < frames) {
                lock.unlock();
                while (waiting_.load() > 0) std::this_thread::yield();
                lock.lock();
            }
        }
    }

    void Mix(float *out, size_t frames, double rate, MeterSink &meter) override {
        bool ended = false;
        {
            std::unique_lock lock(mutex_);
            for (size_t done = 0; done < frames;) {
                if (heard_ >= rendered_) {
                    if (!SoundingLocked()) break;
                    RenderStretch(lock, frames - done, rate);
                }
                const size_t n = std::min(frames - done, rendered_ - heard_);
                for (Slot &s : slots_) {
                    if (!s.open) continue;
                    const float *src = s.ahead.data() + heard_ * kMixChannels;
                    float *dst = out + done * kMixChannels;
                    for (size_t i = 0; i < n * kMixChannels; ++i) dst[i] += src[i];
                    meter.Measure(s.name, src, n);
                    // A song's end is heard with the block that found it.
                    for (size_t k = (heard_ + kBlock - 1) / kBlock; k * kBlock < heard_ + n; ++k) {
                        if (!s.steps[k].ends) continue;
                        s.steps[k].ends = false;
                        s.mode = mci::Mode::Stopped;
                        s.posUs = s.steps[k].us;
                        ended = true;
                    }
                }
                heard_ += n;
                done += n;
            }
            for (Slot &s : slots_)
                if (s.open && s.mode == mci::Mode::Playing) s.posUs = HeardUs(s, heard_);
        }
        if (ended) {
            changed_.notify_all();
            mci::ReportModeChange();
        }
    }

    std::mutex mutex_;
    std::atomic<int> waiting_{0};  // commands waiting for mutex_
    std::condition_variable changed_;
    Slot slots_[synth::kMaxSongs];
    // The stretch: frames rendered, and of them heard (handed to the mixer).
    size_t rendered_ = 0, heard_ = 0;
    double usPerFrame_ = 0;  // song time a frame of the stretch plays
    fluid_settings_t *settings_ = nullptr;
    fluid_synth_t *synth_ = nullptr;
    bool hasFont_ = false;
    float groups_[2 * synth::kMaxSongs][kBatchFrames] = {};
};

struct HubPart {
    std::mutex mutex;
    std::shared_ptr<Hub> hub;
};

// In the process record: a program thread may still send a command while the
// process exits; the mixer owns the synthesizer and ends it.
std::shared_ptr<Hub> TheHub() {
    HubPart &part = Process().synthHub.Get<HubPart>();
    std::lock_guard lock(part.mutex);
    if (!part.hub) {
        part.hub = std::make_shared<Hub>();
        AddVoice(part.hub);
    }
    return part.hub;
}

}  // namespace

void SetSoundFontPath(const std::string &path) {
    std::lock_guard lock(gFontMutex);
    gFontPath = path;
}

namespace synth {

namespace {
// The slot of a song that is still open, or null. Caller holds the hub's mutex.
Slot *Find(Hub &hub, Song song) {
    if (song.slot < 0 || song.slot >= kMaxSongs) return nullptr;
    Slot &s = hub.slots_[song.slot];
    return s.open && s.id == song.id ? &s : nullptr;
}
}  // namespace

Song Open(std::shared_ptr<const MidiSong> song, const std::string &name) {
    auto hub = TheHub();
    // Allocated before the lock: the mixer may be rendering.
    std::vector<float> ahead(kAheadFrames * kMixChannels, 0.0f);
    std::vector<Step> steps(kAheadBlocks);
    auto lock = hub->Hold();
    for (int k = 0; k < kMaxSongs; ++k) {
        Slot &s = hub->slots_[k];
        if (s.open) continue;
        s = Slot();
        s.open = true;
        s.id = gNextSongId++;
        s.name = name;
        s.song = std::move(song);
        s.endUs = double(s.song->lengthUs);
        s.ahead = std::move(ahead);
        s.steps = std::move(steps);
        const SongPresets presets = PresetsOf(*s.song);
        s.defaultChannels = presets.defaultChannels;
        hub->ResetChannels(k);
        hub->HoldPresets(k, presets.choices);
        return {k, s.id};
    }
    return {};
}

void Close(Song song) {
    auto hub = TheHub();
    {
        auto lock = hub->Hold();
        Slot *s = Find(*hub, song);
        if (!s) return;
        s->rendering = false;
        hub->DropAhead(song.slot);
        *s = Slot();
        hub->ResetChannels(song.slot);
        hub->ReleaseHolders(song.slot);
    }
    hub->changed_.notify_all();
    // The song's samples were freed in many blocks among others still in use,
    // so the heap keeps their pages: give them back, or the process stays as
    // large as the largest tune it played.
    malloc_trim(0);
}

bool Play(Song song, int64_t fromUs, int64_t toUs, bool repeat) {
    auto hub = TheHub();
    {
        auto lock = hub->Hold();
        Slot *s = Find(*hub, song);
        if (!s) return false;
        const double length = double(s->song->lengthUs);
        s->endUs = toUs >= 0 ? std::min(double(toUs), length) : length;
        const double start = fromUs >= 0 ? std::min(double(fromUs), length) : s->posUs;
        s->loopUs = fromUs >= 0 ? start : 0;
        s->repeat = repeat;
        hub->StartAt(song.slot, start);
        // At the end nothing is left to play: the device stays stopped.
        s->rendering = start < s->endUs;
        s->mode = s->rendering ? mci::Mode::Playing : mci::Mode::Stopped;
        hub->DropAhead(song.slot);
    }
    hub->changed_.notify_all();
    WakeMixer();
    return true;
}

void Stop(Song song, mci::Mode mode) {
    auto hub = TheHub();
    {
        auto lock = hub->Hold();
        Slot *s = Find(*hub, song);
        if (!s) return;
        if (s->mode == mci::Mode::Playing || mode == mci::Mode::Stopped) s->mode = mode;
        hub->ResetChannels(song.slot);
        // It stops where the listener is, not where the synth got to.
        s->rendering = false;
        s->renderUs = s->posUs;
        hub->DropAhead(song.slot);
    }
    hub->changed_.notify_all();
}

void Seek(Song song, int64_t us) {
    auto hub = TheHub();
    {
        auto lock = hub->Hold();
        Slot *s = Find(*hub, song);
        if (!s) return;
        hub->ResetChannels(song.slot);
        s->mode = mci::Mode::Stopped;
        s->rendering = false;
        s->renderUs = s->posUs = std::clamp(double(us), 0.0, double(s->song->lengthUs));
        hub->DropAhead(song.slot);
    }
    hub->changed_.notify_all();
}

mci::Mode GetMode(Song song) {
    auto hub = TheHub();
    auto lock = hub->Hold();
    Slot *s = Find(*hub, song);
    return s ? s->mode : mci::Mode::NotReady;
}

int64_t PositionUs(Song song) {
    auto hub = TheHub();
    auto lock = hub->Hold();
    Slot *s = Find(*hub, song);
    return s ? int64_t(s->posUs) : 0;
}

void WaitWhilePlaying(Song song) {
    auto hub = TheHub();
    auto lock = hub->Hold();
    hub->changed_.wait(lock, [&] {
        Slot *s = Find(*hub, song);
        return !s || s->mode != mci::Mode::Playing;
    });
}

bool HasSoundFont() { return TheHub()->hasFont_; }

}  // namespace synth
}  // namespace plat
