/*
 * Checks film and music playback through the MCI commands it sends, collected from the platform's
 * trace. The film is driven by direct calls, and repeated starts or stops must add no commands.
 * The main music plays on a thread of its own, which StartMainMusic and StopMainMusic reach
 * through CurrentMainScreen, so the fixture sets that pointer first and ends the thread before
 * clearing it. As the thread runs at its own pace, the tests wait for lines to appear in the log.
 * The last test covers how a file name is built into an open command.
 */
#include "toolkit/media.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/mci_open.h"
#include "base/program_state.h"
#include "internal/clock.h"
#include "internal/trace.h"
#include "shell_fixture.h"
#include "testing/hooks.h"
#include "toolkit/screen_window.h"

namespace {

// The MCI commands sent while it lives, without their results.
class MciLog {
  public:
    MciLog() {
        // The listener keeps a pointer to this object, and the music thread sends commands while
        // the test reads, so the lines are guarded by the mutex.
        plat::SetTraceListener([this](std::string_view channel, std::string_view details) {
            if (channel != "mci") return;
            std::lock_guard lock(mutex_);
            lines_.emplace_back(details);
        });
    }
    // The listener must go with the log, or the next command would be written into a dead object.
    ~MciLog() { plat::SetTraceListener(nullptr); }
    std::vector<std::string> Commands() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        // Cuts off the result: "close Music -> 0" becomes "close Music". A line without the arrow
        // stays whole, because find then returns npos and substr runs to the end.
        for (const std::string &l : lines_) out.push_back(l.substr(0, l.find(" -> ")));
        return out;
    }
    // Hands out a copy, so a caller can walk the lines while the thread adds more.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Compares whole lines with their results. It takes the lock through Lines and must not hold
    // it itself, as std::mutex cannot be locked twice by one thread.
    int Count(const std::string &line) const {
        int n = 0;
        for (const std::string &l : Lines()) n += l == line;
        return n;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Looks every 5 ms for at most 20 seconds. It goes by the steady clock, not the platform's, so it
// still times out when a test holds or speeds up the latter.
bool WaitFor(const std::function<bool()> &condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more look after the deadline, for a condition that came true during the last sleep.
    return condition();
}

// A format-0 MIDI file with one note, half a second long unless told.
void WriteShortTune(const std::string &path, int halfSeconds = 1) {
    // 96 ticks a beat at the default 120 beats a minute; up to 127 beats.
    const unsigned ticks = 96u * unsigned(halfSeconds);
    // The note's length is a MIDI variable-length number in two bytes, seven bits each, the first
    // with its top bit set. One half second is 96 ticks, giving 0x80 0x60; 60 of them are 5760
    // ticks, 45 times 128, giving 0xAD 0x00.
    const unsigned char track[] = {0x00,
                                   0xC0,
                                   0x00,
                                   0x00,
                                   0x90,
                                   0x3C,
                                   0x64,
                                   static_cast<unsigned char>(0x80 | ticks >> 7),
                                   static_cast<unsigned char>(ticks & 0x7F),
                                   0x80,
                                   0x3C,
                                   0x00,
                                   0x00,
                                   0xFF,
                                   0x2F,
                                   0x00};
    // The length of 14 is spelled out because the header contains zero bytes, at which a plain C
    // string would end.
    std::string file = std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
    file += "MTrk";
    // The chunk length is four bytes, high byte first. Three zeros and one byte are enough only
    // while the track stays below 256 bytes; it has 16.
    file += std::string("\0\0\0", 3) + static_cast<char>(sizeof track);
    file.append(reinterpret_cast<const char *>(track), sizeof track);
    std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
}

class BackMovieTest : public ShellTest {
  protected:
    void TearDown() override {
        // Comes before the base class destroys the window the film is a child of, even when a test
        // broke off halfway.
        StopBackMovie();
        ShellTest::TearDown();
    }
};

TEST_F(BackMovieTest, OpensOnceAtItsRectangleAndClosesOnce) {
    MciLog log;
    SetBackMovie("Traditions_Window\\Back_Movie.Avi", "561 41 220 165");
    StartBackMovie(window);
    StartBackMovie(window);  // every paint asks again
    EXPECT_EQ(BackMoviePlaying, 1);
    EXPECT_EQ(BackMovieParent, window);
    // The command carries the window handle as a decimal number.
    const std::string handle = std::to_string(reinterpret_cast<LONG_PTR>(window));
    EXPECT_EQ(log.Commands(),
              (std::vector<std::string>{
                  "open \"Traditions_Window\\Back_Movie.Avi\" alias Back_Movie style child parent " + handle,
                  "put Back_Movie window at 561 41 220 165",
                  "play Back_Movie repeat",
              }));
    log.Clear();
    StopBackMovie();
    // The second stop finds nothing playing and must send nothing; the list below holds one stop
    // and one close.
    StopBackMovie();
    EXPECT_EQ(BackMoviePlaying, 0);
    EXPECT_EQ(log.Commands(), (std::vector<std::string>{"stop Back_Movie", "close Back_Movie"}));
}

class MainMusicTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::filesystem::create_directories(disc.Root() / "Music");
        // The speed belongs to the platform and not to this fixture, so TearDown puts it back to
        // 1.
        plat::SetClockSpeed(20);
        screen.window = window;
        CurrentMainScreen = &screen;
    }
    void TearDown() override {
        // The thread is ended while the screen, its window and CurrentMainScreen are all still in
        // place.
        EndMusicThread(&screen);
        CurrentMainScreen = nullptr;
        plat::SetClockSpeed(1);
        ShellTest::TearDown();
    }
    MainScreenWindow screen;
};

// The trace line of an open that succeeded; one that failed ends in another result and does not
// match.
const char kOpen[] = "open \"Music\\Ralv27m1.mid\" alias Music -> 0";

TEST_F(MainMusicTest, PlaysOverAndOverWhileWantedAndFreesTheAlias) {
    WriteShortTune("Music/Ralv27m1.mid");
    MciLog log;
    StartMusicThread(&screen);
    ASSERT_NE(screen.musicThread, nullptr);
    EXPECT_EQ(log.Count(kOpen), 0) << "music before it was asked for";

    StartMainMusic();
    // Three successful opens mean that the tune was begun again at least twice.
    ASSERT_TRUE(WaitFor([&] { return log.Count(kOpen) >= 3; })) << "the tune did not start again at its end";
    for (const std::string &l : log.Lines()) {
        if (l.rfind("play Music", 0) == 0) {
            EXPECT_EQ(l, "play Music -> 0");
        }
    }

    StopMainMusic();
    EXPECT_EQ(screen.musicPlaying, 0);
    // No waiting here: StopMainMusic must not return before the thread has closed the alias.
    EXPECT_EQ(log.Commands().back(), "close Music");
    // The slide-show music can take the alias at once.
    EXPECT_EQ(mciSendStringA("open \"Music\\Ralv27m1.mid\" alias Music", nullptr, 0, nullptr), 0u);
    // Counted after the test's own open, which leaves the same line in the log as the thread's
    // would.
    const int opens = log.Count(kOpen);
    mciSendStringA("close Music", nullptr, 0, nullptr);
    plat::ClockSleepMs(200);
    EXPECT_EQ(log.Count(kOpen), opens) << "the thread played again without being asked";
}

// The thread sleeps on the device's and the wish's changes, not in a poll: a
// stop is seen at once, even with the platform clock held, where a poll's
// sleep would never end.
TEST_F(MainMusicTest, StopIsSeenAtOnceAndNotAtTheNextPoll) {
    // Back to normal speed, at which 60 half seconds make a tune of 30 seconds.
    plat::SetClockSpeed(1);
    WriteShortTune("Music/Ralv27m1.mid", 60);  // it does not end meanwhile
    MciLog log;
    StartMusicThread(&screen);
    StartMainMusic();
    // Makes sure the thread has found the tune playing, so the stop meets it while it waits and
    // not while it is still opening.
    ASSERT_TRUE(WaitFor([&] { return log.Count("status Music mode -> 0 \"playing\"") > 0; }));
    plat::SetClockHeld(true);
    std::atomic<bool> stopped{false};
    // The stop blocks until the music has ended, so it runs on a thread of its own; should it
    // hang, WaitFor still gives up and reports it.
    std::thread stopper([&] {
        StopMainMusic();
        stopped = true;
    });
    EXPECT_TRUE(WaitFor([&] { return stopped.load(); })) << "the stop waited for the next poll";
    // Let go before the join: a stop that did depend on the clock can then finish, and the join
    // does not hang.
    plat::SetClockHeld(false);
    stopper.join();
    EXPECT_EQ(screen.musicPlaying, 0);
    EXPECT_EQ(log.Commands().back(), "close Music");
}

TEST_F(MainMusicTest, MissingTuneIsRetriedQuietlyAndStopsOnRequest) {
    MciLog log;
    StartMusicThread(&screen);
    StartMainMusic();
    // No tune was written, so the opens fail. A close is still sent in each round, and three of
    // them show that the thread keeps trying.
    ASSERT_TRUE(WaitFor([&] {
        int closes = 0;
        for (const std::string &c : log.Commands()) closes += c == "close Music";
        return closes >= 3;
    }));
    StopMainMusic();
    EXPECT_EQ(screen.musicPlaying, 0);
    for (const std::string &l : log.Lines()) {
        if (l.rfind("open \"Music", 0) == 0) {
            // Any result but 0 will do here, as the error's number is of no interest.
            EXPECT_NE(l, kOpen);
        }
    }
}

TEST_F(MainMusicTest, StopWithoutMusicReturnsAtOnce) {
    StartMusicThread(&screen);
    StopMainMusic();
    EXPECT_EQ(screen.musicWanted, 0);
    // TearDown ends the thread through the screen itself, so clearing this pointer early does not
    // leave it running.
    CurrentMainScreen = nullptr;
    StartMainMusic();  // no main screen: nothing to ask
    StopMainMusic();
}

// A file name goes into an open command as a name and nothing else.
TEST(FormatMciOpen, QuotesTheNameAndRefusesWhatCannotBeOne) {
    // Within quotes, spaces and words such as parent or wait are part of the name. A quote in the
    // name would end it early and turn the rest into command words, so such names are refused.
    const struct {
        const char *file;
        bool ok;
        const char *command;
    } cases[] = {
        {"Music\\A.mid", true, "open \"Music\\A.mid\" alias Music"},
        {"Speech 1.wav", true, "open \"Speech 1.wav\" alias Music"},
        {"Main_Window\\Intro.Avi parent 65570", true, "open \"Main_Window\\Intro.Avi parent 65570\" alias Music"},
        {"waveaudio!x.wav wait", true, "open \"waveaudio!x.wav wait\" alias Music"},
        {"a.wav\" wait \"b", false, ""},
        {"\"", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Filled beforehand, to show that a refusal empties the buffer and does not just leave it
        // alone.
        char command[128] = "x";
        EXPECT_EQ(FormatMciOpen(command, sizeof command, c.file, "alias %s", "Music"), c.ok);
        EXPECT_STREQ(command, c.command);
    }
    // A command cut short could lose its alias: nothing is sent instead.
    char small[24] = "x";
    // The whole command has 37 characters and the buffer holds 23 and the terminator.
    EXPECT_FALSE(FormatMciOpen(small, sizeof small, "Music\\Ralv27m1.mid", "alias Music"));
    EXPECT_STREQ(small, "");
    char fits[64];
    EXPECT_TRUE(FormatMciOpen(fits, sizeof fits, "M.avi", "alias Intro parent %ld style %ld", 42L, 1073741824L));
    EXPECT_STREQ(fits, "open \"M.avi\" alias Intro parent 42 style 1073741824");
}

}  // namespace
