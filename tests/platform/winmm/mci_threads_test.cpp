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
