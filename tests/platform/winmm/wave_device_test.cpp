#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "internal/clock.h"
#include "internal/cp1251.h"
#include "internal/mixer.h"
#include "internal/trace.h"
#include "mci_test_util.h"
#include "media_encode.h"
#include "media_files.h"
#include "testing/hooks.h"

namespace {

using namespace media_test;

class WaveDevice : public ::testing::Test {
  protected:
    void SetUp() override { plat::SetAudioManual(true); }
    void TearDown() override { Mci("close all"); }
    TempDir dir;
};

TEST_F(WaveDevice, StatesThroughPlayStopResumeAndTheEnd) {
    const std::string file = dir.Write("tone.wav", ToneWav(1000));
    ASSERT_EQ(Mci("open " + file + " alias speech"), 0u);
    EXPECT_EQ(Status("speech"), "stopped");
    EXPECT_EQ(Status("speech", "length"), "1000");
    EXPECT_EQ(plat::VoiceLevel("speech"), 0.0f);

    ASSERT_EQ(Mci("play speech"), 0u);
    EXPECT_EQ(Status("speech"), "playing");
    RenderMs(300);
    EXPECT_GT(plat::VoiceLevel("speech"), 0.2f);  // a 0.5 sine has an RMS of 0.35
    EXPECT_NEAR(std::stoi(Status("speech", "position")), 300, 20);

    ASSERT_EQ(Mci("stop speech"), 0u);
    EXPECT_EQ(Status("speech"), "stopped");
    RenderMs(200);
    EXPECT_EQ(plat::VoiceLevel("speech"), 0.0f);

    // Play after stop goes on where it stopped.
    ASSERT_EQ(Mci("play speech"), 0u);
    EXPECT_NEAR(std::stoi(Status("speech", "position")), 300, 20);
    RenderMs(800);
    EXPECT_EQ(Status("speech"), "stopped");
    EXPECT_EQ(Status("speech", "position"), "1000");

    // At the end, play plays nothing; play from 0 starts again.
    ASSERT_EQ(Mci("play speech"), 0u);
    EXPECT_EQ(Status("speech"), "stopped");
    ASSERT_EQ(Mci("play speech from 0"), 0u);
    EXPECT_EQ(Status("speech"), "playing");
    RenderMs(100);
    EXPECT_NEAR(std::stoi(Status("speech", "position")), 100, 20);

    ASSERT_EQ(Mci("pause speech"), 0u);
    EXPECT_EQ(Status("speech"), "paused");
    ASSERT_EQ(Mci("resume speech"), 0u);
    EXPECT_EQ(Status("speech"), "playing");

    ASSERT_EQ(Mci("close speech"), 0u);
    EXPECT_EQ(Status("speech"), "error");
    EXPECT_EQ(Mci("play speech"), MCIERROR(MCIERR_INVALID_DEVICE_NAME));
}

TEST_F(WaveDevice, RepeatLoopsPastTheEnd) {
    const std::string file = dir.Write("tone.wav", ToneWav(200));
    ASSERT_EQ(Mci("open " + file + " alias loop"), 0u);
    ASSERT_EQ(Mci("play loop repeat"), 0u);
    RenderMs(500);
    EXPECT_EQ(Status("loop"), "playing");
    EXPECT_NEAR(std::stoi(Status("loop", "position")), 100, 20);
    EXPECT_GT(plat::VoiceLevel("loop"), 0.2f);
}

TEST_F(WaveDevice, DecodesEveryPcmLayoutAndAdpcm) {
    const struct {
        int rate, bits, channels;
    } layouts[] = {{8000, 8, 1}, {11025, 8, 2}, {22050, 16, 1}, {44100, 16, 2}, {48000, 16, 1}};
    for (const auto &l : layouts) {
        SCOPED_TRACE(std::to_string(l.rate) + " Hz, " + std::to_string(l.bits) + " bits, " +
                     std::to_string(l.channels) + " channels");
        const std::string file = dir.Write("t.wav", ToneWav(500, l.rate, l.bits, l.channels));
        ASSERT_EQ(Mci("open " + file + " alias w"), 0u);
        EXPECT_NEAR(std::stoi(Status("w", "length")), 500, 2);
        ASSERT_EQ(Mci("play w"), 0u);
        RenderMs(100);
        EXPECT_GT(plat::VoiceLevel("w"), 0.2f);
        ASSERT_EQ(Mci("close w"), 0u);
    }
    const std::string adpcm = WriteAdpcmWav(dir.Path("adpcm.wav"), 500);
    ASSERT_FALSE(adpcm.empty());
    ASSERT_EQ(Mci("open " + adpcm + " alias a"), 0u);
    EXPECT_NEAR(std::stoi(Status("a", "length")), 500, 100);  // the last block is padded with silence
    ASSERT_EQ(Mci("play a"), 0u);
    RenderMs(100);
    EXPECT_GT(plat::VoiceLevel("a"), 0.2f);
}

// Sound files in the codecs of old discs (tests/data/old-codecs, a quarter
// second of a tone at half the full level each) open with their length and
// give sound.
TEST_F(WaveDevice, PlaysTheSoundCodecsOfOldDiscs) {
    for (const char *name : {"pcm_u8", "pcm_alaw", "pcm_mulaw", "adpcm_ima_wav", "adpcm_yamaha", "mp2", "mp3", "gsm_ms",
                             "g723_1", "wmav2"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(TEST_DATA_DIR) + "/old-codecs/" + name + ".wav";
        ASSERT_EQ(Mci("open " + file + " alias w"), 0u);
        EXPECT_NEAR(std::stoi(Status("w", "length")), 250, 80);  // MP3 pads to whole frames of 52 ms
        ASSERT_EQ(Mci("play w"), 0u);
        RenderMs(150);
        EXPECT_GT(plat::VoiceLevel("w"), 0.2f);
        ASSERT_EQ(Mci("close w"), 0u);
    }
}

TEST_F(WaveDevice, BadFilesFailCleanly) {
    std::vector<uint8_t> wav = ToneWav(300);
    std::vector<uint8_t> truncated(wav.begin(), wav.begin() + 30);
    std::vector<uint8_t> corrupt = wav;
    for (size_t i = 8; i < 40; ++i) corrupt[i] ^= 0x5A;
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } files[] = {{"empty.wav", {}},
                 {"truncated.wav", truncated},
                 {"corrupt.wav", corrupt},
                 {"text.wav", {'h', 'e', 'l', 'l', 'o'}}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.Write(f.name, f.bytes);
        EXPECT_NE(Mci("open " + path + " alias bad"), 0u);
        EXPECT_NE(Mci("play bad"), 0u);
        EXPECT_EQ(Status("bad"), "error");
        EXPECT_NE(Mci("close bad"), 0u);
    }
    // A file cut inside its samples plays what it has.
    const std::string cut = dir.Write("cut.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 44 + 4410));
    ASSERT_EQ(Mci("open " + cut + " alias cut"), 0u);
    EXPECT_NEAR(std::stoi(Status("cut", "length")), 100, 2);
}

// Sounds decode as they play: a file that claims four gigabytes of samples,
// or has a four-gigabyte tail of junk after them, opens at once, plays in
// little memory, and stop and play go on where they were.
TEST_F(WaveDevice, HugeFilesOpenAtOnceAndPlayInLittleMemory) {
    constexpr uint64_t k4G = uint64_t(4) << 30;
    std::vector<uint8_t> claims = ToneWav(1000);
    // RIFF and data sizes of four gigabytes less a little.
    for (int i = 0; i < 4; ++i) claims[4 + i] = claims[40 + i] = 0xF0;
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
        bool endsAfterTone;
    } files[] = {{"claims.wav", claims, false}, {"tail.wav", ToneWav(1000), true}};
    const long before = PeakMegabytes();
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.Write(f.name, f.bytes);
        Extend(path, k4G);
        ASSERT_EQ(Mci("open " + path + " alias big"), 0u);
        ASSERT_EQ(Mci("play big"), 0u);
        RenderMs(500);
        EXPECT_GT(plat::VoiceLevel("big"), 0.2f);
        ASSERT_EQ(Mci("stop big"), 0u);
        EXPECT_NEAR(std::stoi(Status("big", "position")), 500, 20);
        ASSERT_EQ(Mci("play big"), 0u);
        EXPECT_NEAR(std::stoi(Status("big", "position")), 500, 20);
        RenderMs(400);
        EXPECT_GT(plat::VoiceLevel("big"), 0.2f);
        RenderMs(1000);
        if (f.endsAfterTone) {
            EXPECT_EQ(Status("big"), "stopped");
            EXPECT_EQ(Status("big", "length"), "1000");
        } else {
            EXPECT_EQ(Status("big"), "playing");  // hours of silence follow
            EXPECT_GT(std::stoll(Status("big", "length")), 3600 * 1000);
        }
        ASSERT_EQ(Mci("close big"), 0u);
    }
    EXPECT_LT(PeakMegabytes() - before, 100);
}

// Only regular files are read: a FIFO would block the open for good.
TEST_F(WaveDevice, NoFileButARegularOneOpens) {
    const std::string fifo = dir.Path("fifo.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(Mci("open " + fifo + " alias f"), 0u);
    const std::string zero = dir.Path("zero.wav");
    std::filesystem::create_symlink("/dev/zero", zero);
    EXPECT_NE(Mci("open " + zero + " alias z"), 0u);
    EXPECT_FALSE(PlaySoundA(zero.c_str(), nullptr, SND_FILENAME | SND_SYNC));
}

TEST_F(WaveDevice, OpenErrors) {
    const std::string file = dir.Write("tone.wav", ToneWav(100));
    EXPECT_EQ(Mci("open " + dir.Path("missing.wav") + " alias m"), MCIERROR(MCIERR_FILE_NOT_FOUND));
    EXPECT_EQ(Mci("play m"), MCIERROR(MCIERR_INVALID_DEVICE_NAME));
    EXPECT_EQ(Mci("open " + dir.Path("notes.txt") + " alias m"), MCIERROR(MCIERR_EXTENSION_NOT_FOUND));
    EXPECT_EQ(Mci("open " + file + " type jukebox alias m"), MCIERROR(MCIERR_INVALID_DEVICE_NAME));
    ASSERT_EQ(Mci("open " + file + " alias Once"), 0u);
    // Aliases match without regard to case, as the program's keywords do.
    EXPECT_EQ(Mci("open " + file + " alias ONCE"), MCIERROR(MCIERR_DUPLICATE_ALIAS));
    EXPECT_EQ(Status("once"), "stopped");
    // Without an alias the file name is the device name.
    ASSERT_EQ(Mci("open " + file), 0u);
    EXPECT_EQ(Mci("open " + file), MCIERROR(MCIERR_DEVICE_OPEN));
    EXPECT_EQ(Status(file), "stopped");
    // An explicit type overrides the extension.
    const std::string renamed = dir.Write("tone.snd", ToneWav(100));
    EXPECT_EQ(Mci("open " + renamed + " type waveaudio alias typed"), 0u);
}

TEST_F(WaveDevice, ReturnBufferIsBoundedAndOverflowReported) {
    const std::string file = dir.Write("tone.wav", ToneWav(100));
    ASSERT_EQ(Mci("open " + file + " alias s"), 0u);
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(mciSendStringA("status s mode", buf, 4, nullptr), MCIERROR(MCIERR_PARAM_OVERFLOW));
    EXPECT_STREQ(buf, "sto");
    EXPECT_EQ(buf[4], 'x');
    EXPECT_EQ(mciSendStringA("status s mode", buf, 8, nullptr), 0u);
    EXPECT_STREQ(buf, "stopped");
    EXPECT_EQ(mciSendStringA("status s mode", nullptr, 0, nullptr), 0u);
    char err[64];
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, err, sizeof err));
    EXPECT_GT(std::strlen(err), 5u);
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, err, 5));
    EXPECT_EQ(std::strlen(err), 4u);
    EXPECT_FALSE(mciGetErrorStringA(12345, err, sizeof err));
}

TEST_F(WaveDevice, EveryCommandIsTracedWithItsResult) {
    std::vector<std::string> lines;
    std::mutex m;
    plat::SetTraceListener([&](std::string_view channel, std::string_view details) {
        std::lock_guard lock(m);
        if (channel == "mci") lines.emplace_back(details);
    });
    const std::string file = dir.Write("tone.wav", ToneWav(100));
    Mci("open " + file + " alias s");
    for (int i = 0; i < 50; ++i) Status("s");  // a poller's flood keeps one line
    Mci("play nothing");
    Mci("bogus");
    // The program's code page 1251 names are traced as UTF-8, like every line.
    Mci(plat::Utf8ToCp1251("close Речь"));
    plat::SetTraceListener(nullptr);
    const std::vector<std::string> want = {"open " + file + " alias s -> 0", "status s mode -> 0 \"stopped\"",
                                           "play nothing -> 263", "bogus -> 261", "close Речь -> 263"};
    EXPECT_EQ(lines, want);
}

TEST_F(WaveDevice, PlayWaitBlocksOnlyTheCallerUntilTheEnd) {
    plat::SetAudioManual(false);  // the headless sink mixes in real time
    plat::SetClockSpeed(10);
    const std::string file = dir.Write("tone.wav", ToneWav(2000));
    ASSERT_EQ(Mci("open " + file + " alias s"), 0u);
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        EXPECT_EQ(Mci("play s wait"), 0u);
        done = true;
    });
    // Other threads keep talking to the device meanwhile.
    EXPECT_TRUE(WaitFor([] { return Status("s") == "playing"; }));
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    waiter.join();
    EXPECT_EQ(Status("s"), "stopped");
    EXPECT_EQ(Status("s", "position"), "2000");

    // A stop from another thread ends a waited play.
    done = false;
    std::thread waiter2([&] {
        Mci("play s from 0 wait");
        done = true;
    });
    EXPECT_TRUE(WaitFor([] { return Status("s") == "playing"; }));
    Mci("stop s");
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    waiter2.join();
}

}  // namespace
