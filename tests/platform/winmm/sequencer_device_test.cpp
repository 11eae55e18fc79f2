#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "internal/clock.h"
#include "internal/mixer.h"
#include "mci_test_util.h"
#include "media_files.h"
#include "testing/hooks.h"
#include "winmm/midi_file.h"
#include "winmm/synth_hub.h"

namespace {

using namespace media_test;

constexpr float kAudible = 1e-3f;  // -60 dB: quiet piano notes measure about 0.02
constexpr float kSilent = 1e-5f;

class Sequencer : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::SetAudioManual(true);
        plat::SetClockSpeed(1);
    }
    void TearDown() override {
        Mci("close all");
        mciSetModeChangeProc(nullptr);
    }
    TempDir dir;
};

// The loudest sample of the next `ms` of mixed output.
float PeakOfNextMs(int ms) {
    float peak = 0;
    for (float v : plat::RenderAudio(size_t(ms) * plat::kMixRate / 1000)) peak = std::max(peak, std::abs(v));
    return peak;
}

std::atomic<int> modeChanges{0};
void CALLBACK CountModeChange() { ++modeChanges; }

TEST_F(Sequencer, StatesMeterAndRestart) {
    const std::string file = dir.Write("song.mid", MelodyMidi(4, 250));  // one second
    ASSERT_EQ(Mci("open " + file + " alias Music"), 0u);
    EXPECT_EQ(Status("Music"), "stopped");
    EXPECT_EQ(Status("Music", "length"), "1000");
    ASSERT_EQ(Mci("play Music"), 0u);
    EXPECT_EQ(Status("Music"), "playing");
    RenderMs(200);
    if (plat::synth::HasSoundFont()) {
        EXPECT_GT(plat::VoiceLevel("Music"), kAudible);
    }
    EXPECT_NEAR(std::stoi(Status("Music", "position")), 200, 5);

    // Stop silences the notes at once and keeps the position.
    ASSERT_EQ(Mci("stop Music"), 0u);
    EXPECT_EQ(Status("Music"), "stopped");
    RenderMs(100);
    EXPECT_LT(plat::VoiceLevel("Music", 50), kSilent);  // after the synth's short release
    EXPECT_NEAR(std::stoi(Status("Music", "position")), 200, 5);

    ASSERT_EQ(Mci("play Music"), 0u);
    RenderMs(900);
    EXPECT_EQ(Status("Music"), "stopped");
    EXPECT_EQ(Status("Music", "position"), "1000");
    // The puzzle's loop: at the end, play from 0 starts the song again.
    ASSERT_EQ(Mci("play Music from 0"), 0u);
    EXPECT_EQ(Status("Music"), "playing");
    RenderMs(100);
    if (plat::synth::HasSoundFont()) {
        EXPECT_GT(plat::VoiceLevel("Music"), kAudible);
    }
    ASSERT_EQ(Mci("close Music"), 0u);
    RenderMs(100);
    EXPECT_EQ(plat::VoiceLevel("Music"), 0.0f);
    // The alias is free again at once.
    EXPECT_EQ(Mci("open " + file + " alias Music"), 0u);
}

// Opens a melody of `notes` quarter seconds as A and two seconds of drums as B.
void OpenMelodyAndDrums(TempDir &dir, int notes) {
    ASSERT_EQ(Mci("open " + dir.Write("a.mid", MelodyMidi(notes, 250)) + " alias A"), 0u);
    ASSERT_EQ(Mci("open " + dir.Write("b.mid", MelodyMidi(8, 250, 9)) + " alias B"), 0u);
}

// The synthesizer renders ahead of what the mixer has taken; a command given
// between two blocks answers for what was heard up to then, and after a stop,
// a pause or a seek not one sample of what was rendered ahead is heard.
TEST_F(Sequencer, CommandsAnswerForWhatWasHeard) {
    const std::string file = dir.Write("song.mid", MelodyMidi(8, 250));  // two seconds
    const struct {
        const char *name;
        std::vector<std::string> commands;  // at 490 ms, 10 ms before a note
        const char *mode;
        int position;
        bool silent;
        const char *modeLater;  // 100 ms later
        int positionLater;
    } cases[] = {
        {"stop", {"stop Music"}, "stopped", 490, true, "stopped", 490},
        {"pause", {"pause Music"}, "paused", 490, true, "paused", 490},
        {"pause and resume", {"pause Music", "resume Music"}, "playing", 490, false, "playing", 590},
        {"seek", {"seek Music to 700"}, "stopped", 700, true, "stopped", 700},
        {"play from elsewhere", {"play Music from 1250"}, "playing", 1250, false, "playing", 1350},
        {"play to just ahead", {"play Music to 550"}, "playing", 490, false, "stopped", 550},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Mci("open " + file + " alias Music"), 0u);
        ASSERT_EQ(Mci("play Music"), 0u);
        RenderMs(490);
        EXPECT_NEAR(std::stoi(Status("Music", "position")), 490, 5);
        for (const std::string &command : c.commands) ASSERT_EQ(Mci(command), 0u);
        EXPECT_EQ(Status("Music"), c.mode);
        EXPECT_NEAR(std::stoi(Status("Music", "position")), c.position, 5);
        if (c.silent) {
            EXPECT_EQ(PeakOfNextMs(20), 0.0f);
        } else if (plat::synth::HasSoundFont()) {
            EXPECT_GT(PeakOfNextMs(20), kAudible);
        } else {
            RenderMs(20);
        }
        RenderMs(80);
        EXPECT_EQ(Status("Music"), c.modeLater);
        EXPECT_NEAR(std::stoi(Status("Music", "position")), c.positionLater, 5);
        ASSERT_EQ(Mci("close Music"), 0u);
    }
}

// A song's end comes to the listener, and with it the mode change, in the
// block that plays it, though the synthesizer has rendered it well before.
TEST_F(Sequencer, TheEndIsReportedWhenItIsHeard) {
    const std::string file = dir.Write("song.mid", MelodyMidi(4, 250));  // one second
    mciSetModeChangeProc(&CountModeChange);
    ASSERT_EQ(Mci("open " + file + " alias Music"), 0u);
    ASSERT_EQ(Mci("play Music"), 0u);
    modeChanges = 0;
    RenderMs(980);
    EXPECT_EQ(Status("Music"), "playing");
    EXPECT_NEAR(std::stoi(Status("Music", "position")), 980, 5);
    EXPECT_EQ(modeChanges, 0);
    RenderMs(30);
    EXPECT_EQ(Status("Music"), "stopped");
    EXPECT_EQ(Status("Music", "position"), "1000");
    EXPECT_EQ(modeChanges, 1);

    // The main screen's restart: closed and opened again, the tune is heard at once.
    ASSERT_EQ(Mci("close Music"), 0u);
    ASSERT_EQ(Mci("open " + file + " alias Music"), 0u);
    ASSERT_EQ(Mci("play Music"), 0u);
    if (plat::synth::HasSoundFont()) {
        EXPECT_GT(PeakOfNextMs(10), kAudible);
    }
    RenderMs(890);
    // Played again from the start before the end that was rendered ahead is
    // heard: that end never comes.
    ASSERT_EQ(Mci("play Music from 0"), 0u);
    EXPECT_EQ(Status("Music", "position"), "0");
    modeChanges = 0;
    RenderMs(300);
    EXPECT_EQ(Status("Music"), "playing");
    EXPECT_NEAR(std::stoi(Status("Music", "position")), 300, 5);
    EXPECT_EQ(modeChanges, 0);
}

// Two songs at once: one that starts while the other's sound is rendered
// ahead is not heard before its position moves, and stopping one silences
// it at once while the other plays on without a gap.
TEST_F(Sequencer, ASecondSongKeepsItsOwnTimeline) {
    OpenMelodyAndDrums(dir, 8);
    ASSERT_EQ(Mci("play A"), 0u);
    RenderMs(100);
    ASSERT_EQ(Mci("play B"), 0u);
    EXPECT_EQ(Status("B"), "playing");
    EXPECT_EQ(Status("B", "position"), "0");
    // Until B is heard its position stays at 0; from then on it moves with
    // each block.
    bool heard = false;
    int last = 0;
    for (int ms = 10; ms <= 400; ms += 10) {
        RenderMs(10);
        const int position = std::stoi(Status("B", "position"));
        EXPECT_LE(position, ms + 5) << "at " << ms << " ms";
        if (plat::synth::HasSoundFont()) {
            if (heard) {
                EXPECT_NEAR(position - last, 10, 1) << "at " << ms << " ms";
            } else {
                heard = plat::VoiceLevel("B", 10) > 0;
                if (!heard) {
                    EXPECT_EQ(position, 0) << "at " << ms << " ms";
                }
            }
        }
        last = position;
    }
    EXPECT_NEAR(std::stoi(Status("A", "position")), 500, 5);
    if (plat::synth::HasSoundFont()) {
        EXPECT_TRUE(heard);
    }

    ASSERT_EQ(Mci("stop A"), 0u);
    RenderMs(10);
    EXPECT_EQ(plat::VoiceLevel("A", 10), 0.0f);
    RenderMs(90);
    EXPECT_NEAR(std::stoi(Status("B", "position")), last + 100, 5);
    if (plat::synth::HasSoundFont()) {
        EXPECT_GT(plat::VoiceLevel("B", 100), kAudible);
    }
    EXPECT_EQ(Status("A", "position"), "500");
}

// A one-track song from (delta ticks, message) pairs, 500 ms a beat.
std::vector<uint8_t> SongOf(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> &events) {
    std::vector<uint8_t> t;
    for (const auto &[delta, bytes] : events) {
        PutVarLen(t, delta);
        t.insert(t.end(), bytes.begin(), bytes.end());
    }
    return SingleTrackMidi(std::move(t));
}

// Only the presets a song selects are loaded: whatever way a channel comes by
// its preset (none chosen, chosen before or after its first notes, from
// another bank, drums), every note is heard, also when playing from the middle.
TEST_F(Sequencer, EveryNoteIsHeardHoweverItsChannelChoosesItsPreset) {
    if (!plat::synth::HasSoundFont()) GTEST_SKIP() << "no SoundFont installed";
    using Song = std::vector<std::pair<uint32_t, std::vector<uint8_t>>>;
    auto notes = [](uint8_t channel, uint8_t key) {
        Song s;
        for (int i = 0; i < 4; ++i) {
            s.push_back({0, {uint8_t(0x90 | channel), uint8_t(key + i), 110}});
            s.push_back({240, {uint8_t(0x80 | channel), uint8_t(key + i), 0}});
        }
        return s;
    };
    auto join = [](std::initializer_list<Song> parts) {
        Song all;
        for (const Song &p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const struct {
        const char *name;
        Song song;
    } cases[] = {
        {"no program change", notes(0, 60)},
        {"program change first", join({Song{{0, {0xC1, 48}}}, notes(1, 60)})},
        {"program change after notes", join({notes(2, 60), Song{{0, {0xC2, 73}}}, notes(2, 72)})},
        {"bank select", join({Song{{0, {0xB3, 0, 8}}, {0, {0xB3, 32, 0}}, {0, {0xC3, 4}}}, notes(3, 60)})},
        {"drums", notes(9, 36)},
        {"two channels", join({Song{{0, {0xC4, 32}}, {0, {0xC5, 24}}}, notes(4, 40), notes(5, 64)})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write("song.mid", SongOf(c.song));
        ASSERT_EQ(Mci("open " + file + " alias Music"), 0u);
        const int length = std::stoi(Status("Music", "length"));
        for (const int from : {0, length / 2}) {  // both on a note's start
            SCOPED_TRACE(from);
            ASSERT_EQ(Mci("play Music from " + std::to_string(from)), 0u);
            for (int at = from + 100; at < length - 100; at += 200) {
                RenderMs(200);
                EXPECT_GT(plat::VoiceLevel("Music", 150), kAudible) << "at " << at << " ms";
            }
            ASSERT_EQ(Mci("stop Music"), 0u);
            RenderMs(100);
        }
        ASSERT_EQ(Mci("close Music"), 0u);
        RenderMs(100);
    }
}

// Bytes in use on the heap, where the synthesizer keeps the samples it loads.
size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Only the open song's samples are loaded: closing a song frees those of its
// presets, and the next song loads its own, so memory does not grow with each
// tune a walk through the screens plays.
TEST_F(Sequencer, ClosingASongFreesItsSamples) {
    if (!plat::synth::HasSoundFont()) GTEST_SKIP() << "no SoundFont installed";
    // The sanitizers' allocators keep malloc's statistics at zero.
    if (HeapInUse() == 0) GTEST_SKIP() << "this allocator keeps no heap statistics";
    auto play = [&](const std::string &file) {
        EXPECT_EQ(Mci("open " + file + " alias Music"), 0u);
        EXPECT_EQ(Mci("play Music"), 0u);
        RenderMs(300);
    };
    auto close = [&] {
        EXPECT_EQ(Mci("close Music"), 0u);
        RenderMs(100);
    };
    // Strings, piano, brass and drums on their own channels.
    const std::string big = dir.Write("big.mid", SongOf({{0, {0xC0, 48}},
                                                         {0, {0xC2, 61}},
                                                         {0, {0x90, 60, 100}},
                                                         {0, {0x91, 64, 100}},
                                                         {0, {0x92, 67, 100}},
                                                         {0, {0x99, 36, 100}},
                                                         {480, {0x80, 60, 0}},
                                                         {0, {0x81, 64, 0}},
                                                         {0, {0x82, 67, 0}},
                                                         {0, {0x89, 36, 0}}}));
    const std::string small =
        dir.Write("small.mid", SongOf({{0, {0xC0, 73}}, {0, {0x90, 72, 100}}, {480, {0x80, 72, 0}}}));
    play(small);  // the synthesizer's own state, made once
    close();
    const size_t base = HeapInUse();
    play(big);
    const size_t loaded = HeapInUse() - base;
    EXPECT_GT(loaded, size_t(256) << 10);
    close();
    EXPECT_LT(HeapInUse(), base + loaded / 10) << "the closed song's samples stay loaded";
    play(small);
    const size_t next = HeapInUse();
    EXPECT_GT(next, base) << "the next song's samples are not loaded";
    EXPECT_LT(next, base + loaded / 2);
    close();
}

// The parse of a status query is kept per thread: queries of different
// devices and items, more of them than are kept, each get their own answer,
// and one for a closed device fails as ever.
TEST_F(Sequencer, RepeatedStatusQueriesAnswerForTheirOwnDevice) {
    const std::string shortSong = dir.Write("short.mid", MelodyMidi(2, 250));
    const std::string longSong = dir.Write("long.mid", MelodyMidi(6, 250));
    ASSERT_EQ(Mci("open " + shortSong + " alias a"), 0u);
    ASSERT_EQ(Mci("open " + longSong + " alias b"), 0u);
    ASSERT_EQ(Mci("play b"), 0u);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(Status("a", "length"), "500");
        EXPECT_EQ(Status("b", "length"), "1500");
        EXPECT_EQ(Status("a"), "stopped");
        EXPECT_EQ(Status("b"), "playing");
        EXPECT_EQ(Status("a", "position"), "0");
        EXPECT_EQ(Status("A", "ready"), "true");
    }
    ASSERT_EQ(Mci("close a"), 0u);
    char answer[64] = "";
    EXPECT_EQ(mciSendStringA("status a length", answer, sizeof answer, nullptr), MCIERR_INVALID_DEVICE_NAME);
    ASSERT_EQ(Mci("open " + longSong + " alias a"), 0u);
    EXPECT_EQ(Status("a", "length"), "1500");
}

TEST_F(Sequencer, RepeatLoopsAndTwoSongsMeterApart) {
    OpenMelodyAndDrums(dir, 2);
    ASSERT_EQ(Mci("play A repeat"), 0u);
    RenderMs(1200);
    EXPECT_EQ(Status("A"), "playing");
    EXPECT_NEAR(std::stoi(Status("A", "position")), 200, 5);
    EXPECT_EQ(Status("B"), "stopped");
    EXPECT_LT(plat::VoiceLevel("B"), kSilent);
    if (plat::synth::HasSoundFont()) {
        EXPECT_GT(plat::VoiceLevel("A"), kAudible);
        Mci("stop A");
        Mci("play B");
        RenderMs(200);
        EXPECT_GT(plat::VoiceLevel("B", 200), kAudible);
        EXPECT_LT(plat::VoiceLevel("A", 50), kSilent);
    }
}

TEST_F(Sequencer, TimingFollowsTheClockSpeed) {
    plat::SetClockSpeed(20);
    const std::string file = dir.Write("song.mid", MelodyMidi(4, 500));  // two seconds
    ASSERT_EQ(Mci("open " + file + " alias Music"), 0u);
    ASSERT_EQ(Mci("play Music"), 0u);
    RenderMs(110);  // a little over a twentieth of the song's two seconds
    EXPECT_EQ(Status("Music"), "stopped");
}

TEST_F(Sequencer, PlayWaitReturnsAtTheEnd) {
    plat::SetAudioManual(false);
    plat::SetClockSpeed(20);
    const std::string file = dir.Write("song.mid", MelodyMidi(8, 500));  // four seconds
    ASSERT_EQ(Mci("open " + file + " alias Music"), 0u);
    std::atomic<bool> done{false};
    std::thread t([&] {
        EXPECT_EQ(Mci("play Music wait"), 0u);
        done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    t.join();
    EXPECT_EQ(Status("Music"), "stopped");
    EXPECT_EQ(Status("Music", "position"), "4000");
}

TEST_F(Sequencer, BadFilesFailCleanly) {
    const std::vector<uint8_t> good = MelodyMidi(4, 250);
    std::vector<uint8_t> badRunning = good;
    badRunning[22 + 8] = 0x40;  // a data byte where the first status belongs
    std::vector<uint8_t> longTrack = good;
    longTrack[21] = 0xFF;  // the track claims more bytes than the file has
    std::vector<uint8_t> noTracks = good;
    noTracks[11] = 0;
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } files[] = {
        {"empty.mid", {}},
        {"header.mid", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"cut.mid", std::vector<uint8_t>(good.begin(), good.end() - 6)},
        {"running.mid", badRunning},
        {"long.mid", longTrack},
        {"notracks.mid", noTracks},
        {"riff.mid", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'}},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.Write(f.name, f.bytes);
        EXPECT_EQ(Mci("open " + path + " alias bad"), MCIERROR(MCIERR_INVALID_FILE));
        EXPECT_EQ(Mci("play bad"), MCIERROR(MCIERR_INVALID_DEVICE_NAME));
        EXPECT_EQ(Status("bad"), "error");
    }
    EXPECT_EQ(Mci("open " + dir.Path("none.mid") + " alias bad"), MCIERROR(MCIERR_FILE_NOT_FOUND));
    // A FIFO would hold the open for good: the content resolver hands out no
    // FIFO, so it is not found. A folder is no song.
    const std::string fifo = dir.Path("fifo.mid");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Mci("open " + fifo + " alias bad"), MCIERROR(MCIERR_FILE_NOT_FOUND));
    std::filesystem::create_directory(dir.Path("folder.mid"));
    EXPECT_EQ(Mci("open " + dir.Path("folder.mid") + " alias bad"), MCIERROR(MCIERR_INVALID_FILE));
}

TEST(MidiFile, ReadsTempoRunningStatusAndRmid) {
    // Two beats at 120, then a tempo change to 60: the second note lasts a second.
    std::vector<uint8_t> t = {0x00, 0x90, 60,   100,  0x83, 0x60, 60,   0,  // running status, 480 ticks
                              0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,     // 1000000 us a beat
                              0x00, 0x90, 62,   100,  0x83, 0x60, 0x80, 62, 0, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> smf = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                                1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(t.size())};
    smf.insert(smf.end(), t.begin(), t.end());
    auto song = plat::ParseMidiFile(smf.data(), smf.size());
    ASSERT_TRUE(song);
    ASSERT_EQ(song->events.size(), 4u);
    EXPECT_EQ(song->events[1].us, 500000u);
    EXPECT_EQ(song->events[1].status, 0x90);  // running status kept
    EXPECT_EQ(song->events[3].us, 1500000u);
    EXPECT_EQ(song->lengthUs, 1500000u);

    std::vector<uint8_t> rmid = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    Put32(rmid, uint32_t(smf.size()));
    rmid.insert(rmid.end(), smf.begin(), smf.end());
    auto wrapped = plat::ParseMidiFile(rmid.data(), rmid.size());
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->lengthUs, 1500000u);
}

}  // namespace

namespace {

using namespace media_test;

TEST(SequencerWithoutSoundFont, KeepsTimingAndStatesSilently) {
    plat::SetAudioManual(true);
    TempDir dir;
    plat::SetSoundFontPath(dir.Write("broken.sf2", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 's', 'f', 'b', 'k'}));
    const std::string file = dir.Write("song.mid", MelodyMidi(4, 250));
    ASSERT_EQ(Mci("open " + file + " alias Music"), 0u);
    EXPECT_FALSE(plat::synth::HasSoundFont());
    ASSERT_EQ(Mci("play Music"), 0u);
    RenderMs(500);
    EXPECT_EQ(Status("Music"), "playing");
    EXPECT_NEAR(std::stoi(Status("Music", "position")), 500, 5);
    EXPECT_EQ(plat::VoiceLevel("Music"), 0.0f);
    RenderMs(600);
    EXPECT_EQ(Status("Music"), "stopped");
    Mci("close Music");
}

}  // namespace
