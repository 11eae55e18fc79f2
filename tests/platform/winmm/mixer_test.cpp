#include "internal/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "internal/audio.h"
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

TEST(Mixer, RunsWithWhateverOutputOpensAndWithoutAnyStart) {
    // With no sound card SDL fails and the headless sink takes over; either way
    // the stream advances and a waited play returns.
    plat::StartAudio({plat::AudioOutput::Sdl, ""});
    plat::SetClockSpeed(10);
    TempDir dir;
    const std::string file = dir.Write("t.wav", ToneWav(1000));
    ASSERT_EQ(Mci("open " + file + " alias t"), 0u);
    const uint64_t before = plat::MixedFrames();
    ASSERT_EQ(Mci("play t wait"), 0u);
    EXPECT_GT(plat::MixedFrames(), before);
    Mci("close t");
    plat::StopAudio();
}

TEST(Mixer, FirstVoiceStartsTheHeadlessSink) {
    TempDir dir;
    plat::SetClockSpeed(10);
    const std::string file = dir.Write("t.wav", ToneWav(500));
    ASSERT_TRUE(PlaySoundA(file.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_GT(plat::MixedFrames(), 0u);
}

}  // namespace
