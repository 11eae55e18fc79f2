#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "internal/clock.h"
#include "internal/mixer.h"
#include "mci_test_util.h"
#include "media_encode.h"
#include "media_files.h"
#include "testing/hooks.h"

namespace {

using namespace media_test;

// Opens and closes race with plays, waited plays and queries on one alias, as
// the program's window, music and playback threads do: every call returns (no
// deadlock, no crash, no wait left on a closed device) and the table ends empty.
TEST(MciThreads, CommandsFromSeveralThreadsOnOneAlias) {
    plat::SetAudioManual(false);
    plat::SetClockSpeed(50);
    TempDir dir;
    TestMovie movie;
    movie.sound = true;
    const std::string files[] = {dir.Write("tone.wav", ToneWav(300)), dir.Write("song.mid", MelodyMidi(2, 150)),
                                 WriteMovie(dir.Path("movie.avi"), movie)};
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        ASSERT_FALSE(file.empty());
        std::atomic<bool> stop{false};
        std::thread opener([&] {
            for (int i = 0; i < 100; ++i) {
                Mci("open " + file + " alias x");
                Mci("play x");
                Mci("close x");
            }
            stop = true;
        });
        std::thread player([&] {
            while (!stop) {
                Mci("play x from 0 wait");
                Status("x");
                Mci("stop x");
            }
        });
        std::thread poller([&] {
            while (!stop) Status("x", "position");
        });
        opener.join();
        player.join();
        poller.join();
        EXPECT_EQ(Status("x"), "error");
    }
}

}  // namespace

// The procedure waiting threads sleep on hears of every change of a device's
// mode, and of nothing else: opens and closes, commands that change the mode,
// and a MIDI or wave sound that plays to its end on the mixing thread.
std::atomic<int> reportedChanges{0};
void CALLBACK CountChange() { ++reportedChanges; }

TEST(MciThreads, ModeChangesAreReportedAndOnlyThey) {
    plat::SetAudioManual(true);
    plat::SetClockSpeed(1);
    mciSetModeChangeProc(&CountChange);
    TempDir dir;
    const std::string files[] = {dir.Write("tone.wav", ToneWav(100)), dir.Write("song.mid", MelodyMidi(1, 100))};
    struct Step {
        const char *command;  // null: mix until the sound has ended
        bool reported;
    };
    const Step steps[] = {
        {"open %s alias x", true}, {"status x mode", false}, {"play x", true},         {"play x", false},
        {"pause x", true},         {"resume x", true},       {"stop x", true},         {"stop x", false},
        {"play x from 0", true},   {nullptr, true},          {"status x mode", false}, {"seek x to start", false},
        {"close x", true},         {"close x", false},
    };
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        for (const Step &step : steps) {
            SCOPED_TRACE(step.command ? step.command : "to the end");
            const int before = reportedChanges.load();
            if (step.command) {
                std::string command = step.command;
                if (const size_t at = command.find("%s"); at != std::string::npos) command.replace(at, 2, file);
                Mci(command);
            } else {
                RenderMs(300);
                EXPECT_EQ(Status("x"), "stopped");
            }
            EXPECT_EQ(reportedChanges.load() > before, step.reported);
        }
    }
    mciSetModeChangeProc(nullptr);
    const int before = reportedChanges.load();
    Mci("open " + files[0] + " alias x");
    Mci("close x");
    EXPECT_EQ(reportedChanges.load(), before) << "a removed procedure was called";
}
