#include "internal/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "audio/sdl/sdl_sink.h"
#include "internal/audio.h"
#include "internal/audio_sink.h"
#include "internal/clock.h"
#include "mci_test_util.h"
#include "media_files.h"
#include "testing/hooks.h"

namespace {

using namespace media_test;

// A constant level on both channels, for checking sums and meters exactly.
class ConstantVoice : public plat::MixVoice {
  public:
    ConstantVoice(std::string name, float value) : name_(std::move(name)), value_(value) {}
    void Mix(float *out, size_t frames, double, plat::MeterSink &meter) override {
        if (!on) return;
        for (size_t i = 0; i < frames * plat::kMixChannels; ++i) out[i] = value_;
        meter.Measure(name_, out, frames);
    }
    std::atomic<bool> on{true};

  private:
    std::string name_;
    float value_;
};

// A constant voice that says when it is off, as the media voices do.
class SwitchedVoice : public ConstantVoice {
  public:
    using ConstantVoice::ConstantVoice;
    bool Silent() override { return !on; }
};

// The headless sink pulls no block for a while (real time): it sleeps.
bool SinkSleeps() {
    return WaitFor([] {
        const uint64_t before = plat::MixedFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return plat::MixedFrames() == before;
    });
}

TEST(Mixer, SumsVoicesClampsAndMetersEachApart) {
    plat::SetAudioManual(true);
    auto a = std::make_shared<ConstantVoice>("a", 0.25f);
    auto b = std::make_shared<ConstantVoice>("b", 0.5f);
    plat::AddVoice(a);
    plat::AddVoice(b);
    std::vector<float> out = plat::RenderAudio(441);
    ASSERT_EQ(out.size(), 882u);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[881], 0.75f);
    EXPECT_FLOAT_EQ(plat::VoiceLevel("a"), 0.25f);
    EXPECT_FLOAT_EQ(plat::VoiceLevel("b"), 0.5f);
    EXPECT_EQ(plat::MeteredVoices(), (std::vector<std::string>{"a", "b"}));

    auto loud = std::make_shared<ConstantVoice>("loud", 0.9f);
    plat::AddVoice(loud);
    out = plat::RenderAudio(100);
    EXPECT_FLOAT_EQ(out[0], 1.0f);  // clamped, not wrapped

    // A voice that goes quiet reads silent once its window has passed.
    a->on = false;
    plat::RemoveVoice(loud.get());
    plat::RenderAudio(4410);
    EXPECT_EQ(plat::VoiceLevel("a"), 0.0f);
    EXPECT_FLOAT_EQ(plat::VoiceLevel("b"), 0.5f);
    // Half of a 100 ms window silent: the RMS of 0.5 over half the time.
    b->on = false;
    plat::RenderAudio(2205);
    EXPECT_NEAR(plat::VoiceLevel("b", 100), 0.5f / std::sqrt(2.0f), 1e-3);
    plat::RemoveVoice(a.get());
    plat::RemoveVoice(b.get());
    EXPECT_EQ(plat::VoiceLevel("nobody"), 0.0f);
}

// A sound device that cannot be opened.
class UnopenedSink : public plat::AudioSink {
  public:
    bool Start(plat::MixerState &) override { return false; }
    void Stop() override {}
    void Wake() override {}
};

struct OutputCase {
    const char *name;
    std::unique_ptr<plat::AudioSink> (*makeSink)();
    int started;  // what StartAudio says: 1 true, 0 false, -1 either
};

TEST(Mixer, RunsWithWhateverOutputOpensAndReportsOneThatDoesNot) {
    // Where the sink cannot start (SDL without a sound card) the headless sink
    // takes over; either way the stream advances and a waited play returns.
    const OutputCase cases[] = {
        {"sdl", plat::MakeSdlAudioSink, -1},
        {"no device", []() -> std::unique_ptr<plat::AudioSink> { return std::make_unique<UnopenedSink>(); }, 0},
        {"headless", nullptr, 1},
    };
    plat::SetClockSpeed(10);
    TempDir dir;
    const std::string file = dir.Write("t.wav", ToneWav(300));
    for (const OutputCase &c : cases) {
        SCOPED_TRACE(c.name);
        plat::SetAudioManual(false);  // a test before may have taken the sink away
        const bool started = plat::StartAudio({c.makeSink, ""});
        if (c.started >= 0) {
            EXPECT_EQ(started, c.started == 1);
        }
        ASSERT_EQ(Mci("open " + file + " alias t"), 0u);
        const uint64_t before = plat::MixedFrames();
        ASSERT_EQ(Mci("play t wait"), 0u);
        EXPECT_GT(plat::MixedFrames(), before);
        Mci("close t");
        plat::StopAudio();
    }
    plat::SetClockSpeed(1);
}

TEST(Mixer, FirstVoiceStartsTheHeadlessSink) {
    TempDir dir;
    plat::SetClockSpeed(10);
    const std::string file = dir.Write("t.wav", ToneWav(500));
    ASSERT_TRUE(PlaySoundA(file.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_GT(plat::MixedFrames(), 0u);
}

// The sink pulls no block while every voice is silent, meters the quiet as
// silence and pulls again at once when a voice sounds.
void CheckSleepsWhileSilent() {
    auto voice = std::make_shared<SwitchedVoice>("v", 0.5f);
    plat::AddVoice(voice);
    ASSERT_TRUE(WaitFor([] { return plat::VoiceLevel("v") > 0.49f; }));

    voice->on = false;
    ASSERT_TRUE(SinkSleeps());
    // Asleep, the meters still read what a sink would have mixed: silence,
    // and the voice forgotten a second later.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(plat::VoiceLevel("v"), 0.0f);
    EXPECT_EQ(plat::OutputLevel(), 0.0f);
    EXPECT_TRUE(WaitFor([] { return plat::MeteredVoices().empty(); }, 5000));

    // A voice that sounds again wakes the sink.
    voice->on = true;
    plat::WakeMixer();
    EXPECT_TRUE(WaitFor([] { return plat::VoiceLevel("v") > 0.49f; }));
    // A voice that never says it is silent keeps the sink pulling.
    auto plain = std::make_shared<ConstantVoice>("plain", 0.25f);
    plat::AddVoice(plain);
    voice->on = false;
    EXPECT_TRUE(WaitFor([] { return plat::VoiceLevel("v") == 0.0f; }));
    const uint64_t before = plat::MixedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(plat::MixedFrames(), before);
    plat::RemoveVoice(plain.get());
    plat::RemoveVoice(voice.get());
}

// Each sink that pulls on its own: it starts, and it stops again for good.
struct SinkCase {
    const char *name;
    bool (*start)();
    void (*stop)();
};

// SDL's own drivers that need no sound card pull blocks at a card's pace.
bool StartSdlWithoutCard(const char *driver) {
    plat::SetAudioManual(false);  // a test before may have taken the sink away
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const bool ok = plat::StartAudio({plat::MakeSdlAudioSink, ""});
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    return ok;
}

TEST(Mixer, SinkSleepsWhileEveryVoiceIsSilentAndMetersTheQuietAsSilence) {
    const SinkCase cases[] = {
        {"headless",
         [] {
             plat::SetAudioManual(false);
             return true;
         },
         [] { plat::SetAudioManual(true); }},
        {"sdl disk", [] { return StartSdlWithoutCard("disk"); },
         [] {
             plat::StopAudio();
             plat::SetAudioManual(true);
         }},
        {"sdl dummy", [] { return StartSdlWithoutCard("dummy"); },
         [] {
             plat::StopAudio();
             plat::SetAudioManual(true);
         }},
    };
    plat::SetClockSpeed(1);
    for (const SinkCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.start()) {
            std::printf("%s: this SDL has no such driver, not checked\n", c.name);
            plat::SetAudioManual(true);
            continue;
        }
        CheckSleepsWhileSilent();
        c.stop();
    }
}

// Each kind of media voice: once it has played to its end the sink sleeps,
// and playing it again wakes the sink and plays it to its end.
struct MediaCase {
    const char *name;
    std::string (*write)(TempDir &dir);
};

TEST(Mixer, MediaThatEndLetTheSinkSleepAndPlayWakesIt) {
    const MediaCase cases[] = {
        {"wave", [](TempDir &dir) { return dir.Write("t.wav", ToneWav(300)); }},
        {"sequencer", [](TempDir &dir) { return dir.Write("t.mid", MelodyMidi(2, 150)); }},
    };
    plat::SetClockSpeed(10);
    plat::SetAudioManual(false);
    for (const MediaCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(Mci("open " + c.write(dir) + " alias t"), 0u);
        ASSERT_EQ(Mci("play t wait"), 0u);
        // A stopped song's notes ring out for a while before it is silent.
        EXPECT_TRUE(SinkSleeps());
        std::atomic<bool> done{false};
        std::thread player([&] {
            EXPECT_EQ(Mci("play t from 0 wait"), 0u);
            done = true;
        });
        EXPECT_TRUE(WaitFor([&] { return done.load(); }, 5000));
        if (!done) Mci("stop t");  // a sink that never woke: release the waiting play
        player.join();
        EXPECT_EQ(Status("t"), "stopped");
        Mci("close t");
    }
    plat::SetAudioManual(true);
    plat::SetClockSpeed(1);
}

}  // namespace
