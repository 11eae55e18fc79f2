#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "internal/clock.h"
#include "internal/display.h"
#include "internal/mixer.h"
#include "mci_test_util.h"
#include "media_encode.h"
#include "media_files.h"
#include "testing/hooks.h"

namespace {

using namespace media_test;

bool IsRed(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) < 80; }
bool IsBlue(uint32_t rgb) { return (rgb >> 16 & 0xFF) < 80 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) > 180; }

// Red for the first half of the movie, blue for the second.
uint32_t RedThenBlue(int n, int, int) { return n < 5 ? 0xFF0000u : 0x0000FFu; }

class VideoDevice : public ::testing::Test {
  protected:
    virtual int Bits() const { return 32; }
    void SetUp() override {
        plat::CreateDisplay(320, 240, Bits());
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MovieTestParent";
        wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
        RegisterClassA(&wc);
        // The parent sits at (10, 20) of the display, so client and display coordinates differ.
        parent = CreateWindowExA(0, "MovieTestParent", "", WS_POPUP | WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        FillBlack();
    }
    void TearDown() override {
        Mci("close all");
        DestroyWindow(parent);
    }
    void FillBlack() {
        HDC dc = GetDC(parent);
        RECT rc = {0, 0, 300, 200};
        FillRect(dc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(parent, dc);
    }
    static TestMovie RedThenBlueMovie() {
        TestMovie movie;
        movie.color = RedThenBlue;
        return movie;
    }
    std::string Movie(const char *name, const TestMovie &movie = RedThenBlueMovie()) {
        const std::string path = WriteMovie(dir.Path(name), movie);
        EXPECT_FALSE(path.empty()) << "could not write " << name;
        return path;
    }
    std::string OpenCommand(const std::string &file, const std::string &alias) {
        return "open " + file + " alias " + alias + " style child parent " +
               std::to_string(reinterpret_cast<intptr_t>(parent));
    }
    // A display pixel inside the movie put at (100, 50) 64 x 48 of the parent.
    static uint32_t Inside() { return plat::ReadDisplayPixel(10 + 132, 20 + 74); }

    TempDir dir;
    HWND parent = nullptr;
};

TEST_F(VideoDevice, FramesAppearAtThePutRectangleInTheirOrder) {
    plat::SetClockSpeed(4);
    const std::string file = Movie("colors.avi");
    ASSERT_EQ(Mci(OpenCommand(file, "Back_Movie")), 0u);
    EXPECT_EQ(Status("Back_Movie"), "stopped");
    EXPECT_EQ(Status("Back_Movie", "length"), "1000");
    ASSERT_EQ(Mci("put Back_Movie window at 100 50 64 48"), 0u);
    ASSERT_EQ(Mci("play Back_Movie"), 0u);
    EXPECT_TRUE(WaitFor([] { return IsRed(Inside()); })) << std::hex << Inside();
    EXPECT_TRUE(WaitFor([] { return IsBlue(Inside()); })) << std::hex << Inside();
    EXPECT_TRUE(WaitFor([] { return Status("Back_Movie") == "stopped"; }));
    EXPECT_EQ(Status("Back_Movie", "position"), "1000");
    // The rectangle's corners are movie, the pixels just outside are not.
    EXPECT_TRUE(IsBlue(plat::ReadDisplayPixel(110, 70)));
    EXPECT_TRUE(IsBlue(plat::ReadDisplayPixel(110 + 63, 70 + 47)));
    EXPECT_EQ(plat::ReadDisplayPixel(109, 70), 0u);
    EXPECT_EQ(plat::ReadDisplayPixel(110, 69), 0u);
    EXPECT_EQ(plat::ReadDisplayPixel(110 + 64, 70 + 47), 0u);
    EXPECT_EQ(plat::ReadDisplayPixel(110, 70 + 48), 0u);
}

// Stopped at its end, the film's window exposed with its parent shows its
// last frame again (the parent's erase first, the film's repaint after it);
// closed, it hands its area back to the parent.
TEST_F(VideoDevice, AStoppedFilmRepaintsItsLastFrameAndClosingHandsTheAreaBack) {
    plat::SetClockSpeed(20);
    const std::string file = Movie("colors.avi");
    ASSERT_EQ(Mci(OpenCommand(file, "Torvi")), 0u);
    ASSERT_EQ(Mci("put Torvi window at 100 50 64 48"), 0u);
    ASSERT_EQ(Mci("play Torvi wait"), 0u);
    ASSERT_TRUE(IsBlue(Inside()));
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_ERASENOW);
    EXPECT_EQ(Inside(), 0u);  // erased by the parent's black
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_TRUE(IsBlue(Inside())) << std::hex << Inside();

    ValidateRect(parent, nullptr);
    ASSERT_EQ(Mci("close Torvi"), 0u);
    RECT rc{};
    ASSERT_TRUE(GetUpdateRect(parent, &rc, FALSE));
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.top, 50);
    EXPECT_EQ(rc.right, 164);
    EXPECT_EQ(rc.bottom, 98);
}

// The movie's own child window: hidden until played, at the put rectangle,
// letting clicks through to the parent, gone with the close. Movies are opened
// from the window thread and from the program's intro thread alike.
TEST_F(VideoDevice, MovieWindowLiesAtThePutRectangleUntilClosed) {
    plat::SetClockSpeed(4);
    const std::string file = Movie("colors.avi");
    for (bool otherThread : {false, true}) {
        SCOPED_TRACE(otherThread ? "opened by another thread" : "opened by the window thread");
        FillBlack();
        auto run = [&](const std::function<void()> &step) {
            if (otherThread)
                std::thread(step).join();
            else
                step();
        };
        HWND movie = nullptr;
        run([&] {
            ASSERT_EQ(Mci(OpenCommand(file, "Back_Movie")), 0u);
            movie = reinterpret_cast<HWND>(intptr_t(std::stoll(Status("Back_Movie", "window handle"))));
            ASSERT_EQ(Mci("put Back_Movie window at 100 50 64 48"), 0u);
        });
        ASSERT_TRUE(IsWindow(movie));
        EXPECT_FALSE(IsWindowVisible(movie));
        RECT rc{};
        ASSERT_TRUE(GetWindowRect(movie, &rc));
        EXPECT_EQ(rc.left, 10 + 100);
        EXPECT_EQ(rc.top, 20 + 50);
        EXPECT_EQ(rc.right, 10 + 164);
        EXPECT_EQ(rc.bottom, 20 + 98);
        run([&] { ASSERT_EQ(Mci("play Back_Movie repeat"), 0u); });
        EXPECT_TRUE(IsWindowVisible(movie));
        EXPECT_TRUE(WaitFor([] { return IsRed(Inside()); })) << std::hex << Inside();
        EXPECT_EQ(WindowFromPoint(POINT{10 + 132, 20 + 74}), parent);  // clicks on the movie reach the parent
        ValidateRect(parent, nullptr);
        run([&] { ASSERT_EQ(Mci("close Back_Movie"), 0u); });
        EXPECT_FALSE(IsWindow(movie));
        ASSERT_TRUE(GetUpdateRect(parent, &rc, FALSE));  // the parent repaints what the movie showed
        EXPECT_EQ(rc.left, 100);
        EXPECT_EQ(rc.top, 50);
        EXPECT_EQ(rc.right, 164);
        EXPECT_EQ(rc.bottom, 98);
    }
    // Without a parent there is no window to ask for.
    ASSERT_EQ(Mci("open " + file + " alias Alone"), 0u);
    EXPECT_EQ(Mci("status Alone window handle"), uint32_t(MCIERR_UNSUPPORTED_FUNCTION));
}

TEST_F(VideoDevice, ClientRectangleScalesTheMovie) {
    plat::SetClockSpeed(10);
    const std::string file = Movie("colors.avi");
    ASSERT_EQ(Mci(OpenCommand(file, "Intro")), 0u);
    ASSERT_EQ(Mci("put Intro window client at 20 30 128 96"), 0u);
    ASSERT_EQ(Mci("play Intro wait"), 0u);
    EXPECT_EQ(Status("Intro"), "stopped");
    EXPECT_TRUE(IsBlue(plat::ReadDisplayPixel(10 + 20, 20 + 30)));
    EXPECT_TRUE(IsBlue(plat::ReadDisplayPixel(10 + 20 + 127, 20 + 30 + 95)));
    EXPECT_EQ(plat::ReadDisplayPixel(10 + 20 + 128, 20 + 30 + 95), 0u);
}

TEST_F(VideoDevice, HiddenParentShowsNothingWhileTheClockRunsOn) {
    plat::SetClockSpeed(10);
    const std::string file = Movie("colors.avi");
    ShowWindow(parent, SW_HIDE);
    ASSERT_EQ(Mci(OpenCommand(file, "Back_Movie")), 0u);
    ASSERT_EQ(Mci("put Back_Movie window at 100 50 64 48"), 0u);
    ASSERT_EQ(Mci("play Back_Movie wait"), 0u);
    EXPECT_EQ(Status("Back_Movie", "position"), "1000");
    EXPECT_EQ(Inside(), 0u);
}

TEST_F(VideoDevice, RepeatLoopsUntilStopped) {
    plat::SetClockSpeed(10);
    const std::string file = Movie("colors.avi");
    ASSERT_EQ(Mci(OpenCommand(file, "Torvi")), 0u);
    ASSERT_EQ(Mci("put Torvi window at 100 50 64 48"), 0u);
    ASSERT_EQ(Mci("play Torvi repeat"), 0u);
    for (int loop = 0; loop < 3; ++loop) {
        SCOPED_TRACE("loop " + std::to_string(loop));
        EXPECT_TRUE(WaitFor([] { return IsRed(Inside()); }));
        EXPECT_TRUE(WaitFor([] { return IsBlue(Inside()); }));
    }
    EXPECT_EQ(Status("Torvi"), "playing");
    // A waited play of a repeating movie ends when another thread stops it.
    std::atomic<bool> done{false};
    std::thread t([&] {
        Mci("play Torvi repeat wait");
        done = true;
    });
    plat::ClockSleepMs(1500);
    EXPECT_FALSE(done);
    ASSERT_EQ(Mci("stop Torvi"), 0u);
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    t.join();
    EXPECT_EQ(Status("Torvi"), "stopped");
}

// Movies the program leaves open end with the process: one playing, one
// stopped, and one whose "play ... wait" still holds a thread of the program.
TEST_F(VideoDevice, MoviesLeftOpenEndWithTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string file = Movie("colors.avi");
            if (Mci(OpenCommand(file, "Playing")) || Mci(OpenCommand(file, "Stopped")) ||
                Mci(OpenCommand(file, "Waited")))
                _exit(1);
            if (Mci("put Playing window at 100 50 64 48") || Mci("play Playing repeat")) _exit(2);
            std::thread([] { Mci("play Waited wait"); }).detach();
            if (!WaitFor([] { return IsRed(Inside()); })) _exit(3);
            if (!WaitFor([] { return Status("Waited") == "playing"; })) _exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(VideoDevice, StopKeepsThePositionAndPlayFromRestarts) {
    plat::SetClockSpeed(4);
    const std::string file = Movie("colors.avi");
    ASSERT_EQ(Mci(OpenCommand(file, "m")), 0u);
    ASSERT_EQ(Mci("put m window at 100 50 64 48"), 0u);
    ASSERT_EQ(Mci("play m"), 0u);
    ASSERT_TRUE(WaitFor([] { return IsBlue(Inside()); }));
    ASSERT_EQ(Mci("stop m"), 0u);
    const int at = std::stoi(Status("m", "position"));
    EXPECT_GE(at, 500);
    plat::ClockSleepMs(500);
    EXPECT_EQ(std::stoi(Status("m", "position")), at);
    ASSERT_EQ(Mci("play m from 0"), 0u);
    EXPECT_TRUE(WaitFor([] { return IsRed(Inside()); }));
    ASSERT_EQ(Mci("stop m"), 0u);
    EXPECT_LT(std::stoi(Status("m", "position")), 600);
}

// The codecs of old discs that FFmpeg can also write.
const struct {
    const char *name;
    AVCodecID codec;
} kCodecsWithEncoders[] = {{"cinepak", AV_CODEC_ID_CINEPAK},
                           {"msvideo1", AV_CODEC_ID_MSVIDEO1},
                           {"rawvideo", AV_CODEC_ID_RAWVIDEO},
                           {"mjpeg", AV_CODEC_ID_MJPEG}};

// Films in the codecs of old discs play to their last frame: those FFmpeg
// here can write, written now, and those only other programs write
// (tests/data/old-codecs, red then blue as well).
TEST_F(VideoDevice, EveryCodecOfOldDiscsPlays) {
    plat::SetClockSpeed(20);
    std::vector<std::pair<std::string, std::string>> films;  // codec, file
    for (const auto &c : kCodecsWithEncoders) {
        TestMovie movie = RedThenBlueMovie();
        movie.codec = c.codec;
        films.emplace_back(c.name, Movie((std::string(c.name) + ".avi").c_str(), movie));
    }
    for (const char *name : {"msmpeg4v2", "msmpeg4v3", "wmv1", "wmv2", "mpeg4", "h263", "mpeg1video", "cljr"})
        films.emplace_back(name, std::string(TEST_DATA_DIR) + "/old-codecs/" + name + ".avi");
    for (const auto &[name, file] : films) {
        SCOPED_TRACE(name);
        FillBlack();
        ASSERT_EQ(Mci(OpenCommand(file, "m")), 0u);
        ASSERT_EQ(Mci("put m window at 100 50 64 48"), 0u);
        ASSERT_EQ(Mci("play m wait"), 0u);
        EXPECT_TRUE(IsBlue(Inside())) << std::hex << Inside();
        ASSERT_EQ(Mci("close m"), 0u);
    }
}

// Codecs of old discs that nothing here can write: the FFmpeg the guide links
// still decodes them (a codec whose name is wrong or whose dependency is
// missing drops out of its build without a word).
TEST(OldDiscCodecs, EachHasADecoder) {
    const struct {
        const char *name;
        AVCodecID codec;
    } codecs[] = {{"msrle", AV_CODEC_ID_MSRLE},
                  {"indeo2", AV_CODEC_ID_INDEO2},
                  {"indeo3", AV_CODEC_ID_INDEO3},
                  {"indeo4", AV_CODEC_ID_INDEO4},
                  {"indeo5", AV_CODEC_ID_INDEO5},
                  {"truemotion1", AV_CODEC_ID_TRUEMOTION1},
                  {"truemotion2", AV_CODEC_ID_TRUEMOTION2},
                  {"msmpeg4v1", AV_CODEC_ID_MSMPEG4V1},
                  {"h263i", AV_CODEC_ID_H263I},
                  {"8bps", AV_CODEC_ID_8BPS},
                  {"aura", AV_CODEC_ID_AURA},
                  {"vcr1", AV_CODEC_ID_VCR1},
                  {"bmp", AV_CODEC_ID_BMP},
                  {"mp1", AV_CODEC_ID_MP1},
                  {"truespeech", AV_CODEC_ID_TRUESPEECH},
                  {"gsm", AV_CODEC_ID_GSM},
                  {"imc", AV_CODEC_ID_IMC},
                  {"wmav1", AV_CODEC_ID_WMAV1},
                  {"adpcm_ms", AV_CODEC_ID_ADPCM_MS},
                  {"adpcm_ima_dk3", AV_CODEC_ID_ADPCM_IMA_DK3},
                  {"adpcm_ima_dk4", AV_CODEC_ID_ADPCM_IMA_DK4},
                  {"adpcm_g726", AV_CODEC_ID_ADPCM_G726},
                  {"adpcm_ct", AV_CODEC_ID_ADPCM_CT},
                  {"pcm_s24le", AV_CODEC_ID_PCM_S24LE},
                  {"pcm_f32le", AV_CODEC_ID_PCM_F32LE}};
    for (const auto &c : codecs) EXPECT_NE(avcodec_find_decoder(c.codec), nullptr) << c.name;
}

// Frames in packed RGB at their own size go straight into the display; scaled
// or YUV frames go through the scaler into the display's own format. Both land
// in the right colours at every depth.
class VideoDeviceAtDepth : public VideoDevice, public ::testing::WithParamInterface<int> {
  protected:
    int Bits() const override { return GetParam(); }
};

TEST_P(VideoDeviceAtDepth, FramesKeepTheirColours) {
    plat::SetClockSpeed(20);
    // Orange on the left half, a dark cyan on the right.
    auto halves = [](int, int x, int) { return x < 32 ? 0xE08020u : 0x2080A0u; };
    auto near = [](uint32_t got, uint32_t want) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 40) return false;
        return true;
    };
    for (const auto &c : kCodecsWithEncoders) {
        TestMovie movie;
        movie.codec = c.codec;
        movie.frames = 3;
        movie.color = halves;
        const std::string file = Movie((std::string(c.name) + ".avi").c_str(), movie);
        for (int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << GetParam() << " bits, scaled " << scale);
            FillBlack();
            ASSERT_EQ(Mci(OpenCommand(file, "m")), 0u);
            ASSERT_EQ(Mci("put m window at 100 50 " + std::to_string(64 * scale) + " " + std::to_string(48 * scale)),
                      0u);
            ASSERT_EQ(Mci("play m wait"), 0u);
            const int left = 10 + 100, top = 20 + 50;
            const uint32_t l = plat::ReadDisplayPixel(left + 8 * scale, top + 24 * scale);
            const uint32_t r = plat::ReadDisplayPixel(left + 56 * scale - 1, top + 24 * scale);
            EXPECT_TRUE(near(l, 0xE08020u)) << std::hex << l;
            EXPECT_TRUE(near(r, 0x2080A0u)) << std::hex << r;
            EXPECT_EQ(plat::ReadDisplayPixel(left + 64 * scale, top), 0u);  // just right of the movie
            ASSERT_EQ(Mci("close m"), 0u);
        }
    }
}

// A YUV film of an odd height (220 x 165 on the disc) keeps its last row at
// every depth: red above, blue in the bottom block rows, black below the film.
TEST_P(VideoDeviceAtDepth, OddHeightYuvFramesKeepTheirLastRow) {
    plat::SetClockSpeed(20);
    TestMovie movie;
    movie.height = 47;
    movie.frames = 3;
    movie.color = [](int, int, int y) { return y < 32 ? 0xFF0000u : 0x0000FFu; };
    const std::string file = Movie("odd.avi", movie);
    ASSERT_EQ(Mci(OpenCommand(file, "m")), 0u);
    ASSERT_EQ(Mci("put m window at 100 50 64 47"), 0u);
    ASSERT_EQ(Mci("play m wait"), 0u);
    const int left = 10 + 100, top = 20 + 50;
    for (int x : {0, 31, 63}) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        EXPECT_TRUE(IsRed(plat::ReadDisplayPixel(left + x, top + 20)))
            << std::hex << plat::ReadDisplayPixel(left + x, top + 20);
        EXPECT_TRUE(IsBlue(plat::ReadDisplayPixel(left + x, top + 45)))
            << std::hex << plat::ReadDisplayPixel(left + x, top + 45);
        EXPECT_TRUE(IsBlue(plat::ReadDisplayPixel(left + x, top + 46)))
            << std::hex << plat::ReadDisplayPixel(left + x, top + 46);
        EXPECT_EQ(plat::ReadDisplayPixel(left + x, top + 47), 0u);
    }
}

// A YUV film whose width is no multiple of the scaler's blocks (the 220
// columns of the disc's films) draws its own columns and nothing beside them,
// with all of its window showing and with a window over part of it.
TEST_P(VideoDeviceAtDepth, UnevenWidthYuvFramesDrawNothingBesideThem) {
    plat::SetClockSpeed(20);
    TestMovie movie;
    movie.width = 60;
    movie.frames = 3;
    const std::string file = Movie("uneven.avi", movie);
    const int left = 10 + 100, top = 20 + 50;
    HWND cover = nullptr;
    for (bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "partly covered" : "all showing");
        if (covered) {
            // A pop-up over the film's lower right corner.
            cover = CreateWindowExA(0, "MovieTestParent", "", WS_POPUP | WS_VISIBLE, left + 40, top + 30, 10, 10,
                                    nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(cover, nullptr);
        }
        HDC dc = GetDC(parent);
        RECT beside{160, 40, 220, 110};  // right of the film and around its rows
        FillRect(dc, &beside, HBRUSH(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(parent, dc);
        ASSERT_EQ(Mci(OpenCommand(file, "m")), 0u);
        ASSERT_EQ(Mci("put m window at 100 50 60 48"), 0u);
        ASSERT_EQ(Mci("play m wait"), 0u);
        for (int y : {0, 24, 47}) {
            for (int x : {0, 59}) EXPECT_TRUE(IsRed(plat::ReadDisplayPixel(left + x, top + y))) << x << "," << y;
            for (int x = 60; x < 100; ++x)
                ASSERT_EQ(plat::ReadDisplayPixel(left + x, top + y), 0xFFFFFFu) << x << "," << y;
        }
        ASSERT_EQ(Mci("close m"), 0u);
    }
    DestroyWindow(cover);
}

INSTANTIATE_TEST_SUITE_P(Depths, VideoDeviceAtDepth, ::testing::Values(32, 24, 16, 15, 8));

// A film waiting for its next frame follows the clock: held (the host menu),
// it stays on its frame; let go, it goes on at once.
TEST_F(VideoDevice, AHeldClockHoldsTheFilmUntilLetGo) {
    plat::SetClockSpeed(10);
    const std::string file = Movie("colors.avi");
    ASSERT_EQ(Mci(OpenCommand(file, "m")), 0u);
    ASSERT_EQ(Mci("put m window at 100 50 64 48"), 0u);
    ASSERT_EQ(Mci("play m"), 0u);
    ASSERT_TRUE(WaitFor([] { return IsRed(Inside()); }));
    plat::SetClockHeld(true);
    const std::string held = Status("m", "position");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the whole film at this speed
    EXPECT_EQ(Status("m", "position"), held);
    EXPECT_TRUE(IsRed(Inside()));
    plat::SetClockHeld(false);
    EXPECT_TRUE(WaitFor([] { return IsBlue(Inside()); }));
    EXPECT_TRUE(WaitFor([] { return Status("m") == "stopped"; }));
}

TEST_F(VideoDevice, SoundTrackPlaysIntoTheMixer) {
    plat::SetAudioManual(false);
    TestMovie movie;
    movie.sound = true;
    movie.frames = 30;
    movie.color = [](int, int, int) { return 0x00FF00u; };
    const std::string file = Movie("sound.avi", movie);
    ASSERT_EQ(Mci(OpenCommand(file, "Torvi")), 0u);
    ASSERT_EQ(Mci("play Torvi"), 0u);
    EXPECT_TRUE(WaitFor([] { return plat::VoiceLevel("Torvi") > 0.1f; }));
    ASSERT_EQ(Mci("stop Torvi"), 0u);
    EXPECT_TRUE(WaitFor([] { return plat::VoiceLevel("Torvi", 50) == 0.0f; }));
}

// Sends the command from a thread of its own: true when it succeeded within
// half a minute (a command that hangs is left behind).
bool EndsSoon(const std::string &command) {
    auto result = std::make_shared<std::atomic<int>>(-1);
    std::thread([command, result] { *result = int(Mci(command)); }).detach();
    return WaitFor([&] { return *result >= 0; }, 30000) && *result == 0;
}

// A movie with a four-gigabyte tail of junk after its frames opens at once,
// plays to its end and closes at once, also while the junk is being read.
TEST_F(VideoDevice, JunkTailNeitherHoldsThePlayNorTheClose) {
    plat::SetClockSpeed(20);
    const std::string file = Movie("tail.avi");
    Extend(file, uint64_t(4) << 30);
    ASSERT_EQ(Mci(OpenCommand(file, "m")), 0u);
    EXPECT_EQ(Status("m", "length"), "1000");
    EXPECT_TRUE(EndsSoon("play m wait")) << "the play did not end";
    EXPECT_EQ(Status("m"), "stopped");
    ASSERT_EQ(Mci("play m from 900"), 0u);
    plat::ClockSleepMs(150);
    EXPECT_TRUE(EndsSoon("close m")) << "the close did not end";
}

TEST_F(VideoDevice, BadFilesFailCleanly) {
    const std::string good = Movie("good.avi");
    std::ifstream in(good, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    std::vector<uint8_t> corrupt = bytes;
    for (size_t i = 12; i < 400 && i < corrupt.size(); ++i) corrupt[i] = uint8_t(i * 37);
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } files[] = {{"empty.avi", {}},
                 {"header.avi", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)},
                 {"corrupt.avi", corrupt},
                 {"text.avi", {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'}}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.Write(f.name, f.bytes);
        EXPECT_NE(Mci(OpenCommand(path, "bad")), 0u);
        EXPECT_NE(Mci("play bad wait"), 0u);
        EXPECT_EQ(Status("bad"), "error");
    }
    // A movie cut in the middle plays what it has and ends.
    plat::SetClockSpeed(20);
    const std::string cut = dir.Write("cut.avi", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    if (Mci(OpenCommand(cut, "cut")) == 0) {
        EXPECT_EQ(Mci("play cut wait"), 0u);
        EXPECT_EQ(Status("cut"), "stopped");
    }
    EXPECT_EQ(Mci(OpenCommand(dir.Path("missing.avi"), "gone")), MCIERROR(MCIERR_FILE_NOT_FOUND));
    EXPECT_NE(Mci("play gone wait"), 0u);
}

}  // namespace
