/*
 * Checks PlaySoundA through its return value and the level of the mixer voice named "PlaySound":
 * an asynchronous sound can be stopped, a synchronous call lasts as long as its sound, and
 * unplayable requests return FALSE.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "internal/clock.h"
#include "internal/mixer.h"
#include "mci_test_util.h"
#include "media_files.h"
#include "testing/hooks.h"

namespace {

using namespace media_test;

TEST(PlaySound, AsyncPlaysUntilPurged) {
    plat::SetAudioManual(true);
    TempDir dir;
    const std::string file = dir.Write("Switch.wav", ToneWav(1000));
    ASSERT_TRUE(PlaySoundA(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    RenderMs(100);
    EXPECT_GT(plat::VoiceLevel("PlaySound"), 0.2f);
    // A null name stops the sound.
    ASSERT_TRUE(PlaySoundA(nullptr, nullptr, 0));
    RenderMs(100);
    EXPECT_EQ(plat::VoiceLevel("PlaySound"), 0.0f);
    ASSERT_TRUE(PlaySoundA(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // The sound restarted just above has not been rendered yet, so the silence checked below shows
    // that the purge stopped it before any of it was heard.
    ASSERT_TRUE(PlaySoundA(file.c_str(), nullptr, SND_PURGE));
    RenderMs(100);
    EXPECT_EQ(plat::VoiceLevel("PlaySound"), 0.0f);
}

TEST(PlaySound, SyncReturnsWhenTheSoundEnds) {
    plat::SetClockSpeed(10);
    TempDir dir;
    const std::string file = dir.Write("Hockey.wav", ToneWav(1500));
    const uint64_t before = plat::ClockNowMs();
    ASSERT_TRUE(PlaySoundA(file.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    // Measured on the program's clock, which runs ten times as fast here: the 1500 ms tone takes
    // about 150 ms of real time, and the bound leaves 100 ms of slack.
    EXPECT_GE(plat::ClockNowMs() - before, 1400u);
}

TEST(PlaySound, FailsForWhatItCannotPlay) {
    plat::SetAudioManual(true);
    TempDir dir;
    // Only the four-byte RIFF tag, with no size, format or samples after it.
    const std::string bad = dir.Write("bad.wav", {'R', 'I', 'F', 'F'});
    const std::string good = dir.Write("good.wav", ToneWav(500));
    EXPECT_FALSE(PlaySoundA(dir.Path("missing.wav").c_str(), nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_FALSE(PlaySoundA(bad.c_str(), nullptr, SND_FILENAME | SND_SYNC));
    EXPECT_FALSE(PlaySoundA("SystemExclamation", nullptr, SND_ALIAS));
    ASSERT_TRUE(PlaySoundA(good.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    // SND_NOSTOP refuses to interrupt a playing sound; nothing is rendered after the call above,
    // so its 500 ms tone is still unfinished.
    EXPECT_FALSE(PlaySoundA(good.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
}

}  // namespace
