// The layer end to end: the demo program driven through the test driver on
// the headless display.
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "layer_demo.h"
#include "testing/driver.h"

namespace {

using plat::testing::Driver;
using plat::testing::DriverOptions;

// COLORREF keeps red in its low byte, while Driver::Pixel values are compared as 0xRRGGBB, so the
// channels are swapped here. RGB(200, 30, 30) is 0x1E1EC8 as a COLORREF and comes out as 0xC81E1E.
uint32_t Rgb(COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); }

// A point just inside a rectangle's top-left corner, clear of borders and labels.
POINT Corner(const RECT &r) { return {r.left + 4, r.top + 4}; }
POINT Centre(const RECT &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Counts text or caret pixels in a rectangle whose right and bottom edges are exclusive, as in a
// RECT. An empty or inverted range gives 0.
int DarkPixels(const Driver &app, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            uint32_t p = app.Pixel(x, y);
            // The three channels together must stay under 300, an average below 100. Grey 99 sums
            // to 297 and counts, grey 100 sums to 300 and does not, so the paler edges of smoothed
            // glyphs drop out.
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100) ++n;
        }
    return n;
}

bool PixelIs(const Driver &app, POINT p, COLORREF c) { return app.Pixel(p.x, p.y) == Rgb(c); }

// Checks single pixels where the colour is flat and must match exactly, and counts dark pixels
// where glyphs are drawn, since glyph shapes depend on the font. WaitIdle comes first so that the
// first paint is finished before anything is read.
TEST(DemoDriver, DrawsFrameChildrenPicturesAndText) {
    Driver app(&demo::DemoMain);
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_EQ(app.Pixel(5, 45), Rgb(demo::kFrameColor));
    EXPECT_EQ(app.Pixel(799, 599), Rgb(demo::kFrameColor));
    for (const RECT &b : {demo::kPopupButtonRect, demo::kMessageButtonRect, demo::kQuitButtonRect})
        EXPECT_TRUE(PixelIs(app, Corner(b), demo::kButtonFace));
    EXPECT_TRUE(PixelIs(app, Corner(demo::kTextBoxRect), demo::kTextBoxColor));
    // The DIB section, written pixel by pixel, shows unchanged at 32 bits.
    for (POINT p : {POINT{0, 0}, POINT{10, 20}, POINT{134, 149}, POINT{70, 75}})
        EXPECT_EQ(app.Pixel(demo::kPictureRect.left + p.x, demo::kPictureRect.top + p.y), Rgb(demo::DibPixel(p.x, p.y)))
            << p.x << "," << p.y;
    // The compatible bitmap: a disc clipped by a circle region, its corners
    // outside the circle left in the background.
    const int cx = demo::kPictureRect.left + demo::kDibWidth +
                   (demo::kPictureRect.right - demo::kPictureRect.left - demo::kDibWidth) / 2;
    const int cy = (demo::kPictureRect.top + demo::kPictureRect.bottom) / 2;
    EXPECT_EQ(app.Pixel(cx, cy), Rgb(demo::kCircleColor));
    // These two probes bracket the circle's edge. 45 pixels to the side is still inside, while
    // (40, 40) lies about 56.6 pixels from the centre and must be outside. A disc left unclipped
    // as a square of half-width 45 would cover the second point and fail.
    EXPECT_EQ(app.Pixel(cx + 45, cy), Rgb(demo::kCircleColor));
    EXPECT_NE(app.Pixel(cx + 40, cy + 40), Rgb(demo::kCircleColor));
    // Each font sample's band holds glyph pixels; the title and labels too.
    for (int line = 0; line < 3; ++line) {
        // The bands start 32 rows apart and are 26 rows high, so they cover offsets 10 to 35, 42
        // to 67 and 74 to 99 from the top. The 6-row gaps keep one sample's glyphs from being
        // counted for the next.
        int top = demo::kFontsRect.top + 10 + line * 32;
        EXPECT_GT(DarkPixels(app, demo::kFontsRect.left, top, demo::kFontsRect.right, top + 26), 100) << line;
    }
    // Insetting by 2 pixels keeps the button's border out of the count, which leaves the label as
    // the source of dark pixels.
    EXPECT_GT(DarkPixels(app, demo::kPopupButtonRect.left + 2, demo::kPopupButtonRect.top + 2,
                         demo::kPopupButtonRect.right - 2, demo::kPopupButtonRect.bottom - 2),
              20);
    EXPECT_TRUE(app.Running());
}

// Follows one button through hover, plain, pressed and plain again, reading a corner pixel that
// the label does not reach. The colour changes are waited for because the program paints on its
// own time after the input is sent.
TEST(DemoDriver, ButtonShowsHoverAndPressedStates) {
    Driver app(&demo::DemoMain);
    ASSERT_TRUE(app.WaitIdle());
    const POINT c = Centre(demo::kMessageButtonRect), probe = Corner(demo::kMessageButtonRect);
    app.Move(c.x, c.y);
    ASSERT_TRUE(app.WaitUntil([&] { return PixelIs(app, probe, demo::kButtonHover); }));
    // The neighbour stays plain.
    EXPECT_TRUE(PixelIs(app, Corner(demo::kPopupButtonRect), demo::kButtonFace));
    app.Move(c.x, 400);
    ASSERT_TRUE(app.WaitUntil([&] { return PixelIs(app, probe, demo::kButtonFace); }));
    app.Down(c.x, c.y);
    ASSERT_TRUE(app.WaitUntil([&] { return PixelIs(app, probe, demo::kButtonPressed); }));
    // Released away from the button (the capture still sees it): no click.
    app.Up(c.x, 400);
    ASSERT_TRUE(app.WaitUntil([&] { return PixelIs(app, probe, demo::kButtonFace); }));
    // A wrongly generated click would still have to travel through the message loop, so the zero
    // count means something only once the program is idle.
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_EQ(demo::CurrentStatus().buttonClicks, 0);
    EXPECT_FALSE(app.MessageBoxOpen());
}

TEST(DemoDriver, TypingShowsTextAndMovesTheCaret) {
    Driver app(&demo::DemoMain);
    ASSERT_TRUE(app.WaitIdle());
    // Held by reference, so the waits below see the program's updates and not a snapshot taken
    // here.
    demo::Status &status = demo::CurrentStatus();
    EXPECT_EQ(status.caretX, -1);
    const RECT &box = demo::kTextBoxRect;
    app.Click(box.left + 100, box.top + 10);
    ASSERT_TRUE(app.WaitUntil([&] { return status.caretX == 6; }));
    // Nothing but the caret, which blinks at the left margin.
    EXPECT_EQ(DarkPixels(app, box.left + 10, box.top + 3, box.left + 200, box.bottom - 3), 0);

    app.Type("Дом 7w");
    ASSERT_TRUE(app.WaitUntil([] { return demo::TypedText() == "Дом 7w"; })) << demo::TypedText();
    ASSERT_TRUE(app.WaitIdle());
    // Copied out because Backspace moves the live caretX, and the later checks compare against
    // this position.
    const int afterTyping = status.caretX;
    EXPECT_GT(afterTyping, 40);
    EXPECT_GT(DarkPixels(app, box.left + 3, box.top + 3, box.left + afterTyping, box.bottom - 3), 30);
    // Starting 4 pixels past the caret position skips the caret, which is two pixels wide and may
    // be showing at this moment.
    EXPECT_EQ(DarkPixels(app, box.left + afterTyping + 4, box.top + 3, box.right - 3, box.bottom - 3), 0);
    // The caret shows (between blinks) at the end of the text.
    EXPECT_TRUE(app.WaitUntil([&] {
        return DarkPixels(app, box.left + afterTyping, box.top + 3, box.left + afterTyping + 2, box.bottom - 3) >= 40;
    }));

    app.Key("Backspace");
    ASSERT_TRUE(app.WaitUntil([] { return demo::TypedText() == "Дом 7"; })) << demo::TypedText();
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_LT(status.caretX, afterTyping);
    EXPECT_GT(status.caretX, 6);
}

// Covers both ways of closing a box: the driver's AnswerMessageBox for the first and the Enter key
// for the second. Answered boxes stay in the record, so the list grows to two even though none is
// open at the end.
TEST(DemoDriver, MessageBoxIsRecordedAndAnswered) {
    Driver app(&demo::DemoMain);
    ASSERT_TRUE(app.WaitIdle());
    const POINT c = Centre(demo::kMessageButtonRect);
    app.Click(c.x, c.y);
    ASSERT_TRUE(app.WaitMessageBox());
    auto boxes = app.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Демонстрация");
    EXPECT_NE(boxes[0].text.find("Это окно сообщения"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].result, 0);  // still open
    EXPECT_TRUE(app.AnswerMessageBox(IDOK));
    // The answer is seen by the program only after its message box call returns, so the test waits
    // for the program's own status before checking that the box is gone.
    ASSERT_TRUE(app.WaitUntil([] { return demo::CurrentStatus().lastAnswer == IDOK; }));
    EXPECT_FALSE(app.MessageBoxOpen());
    // Asked for afresh because `boxes` is a copy taken while the box was open, and its result
    // stays 0.
    EXPECT_EQ(app.MessageBoxes().at(0).result, IDOK);
    ASSERT_TRUE(app.WaitTrace("msgbox", "Демонстрация"));
    // The program goes on: a second box opens from the same button.
    ASSERT_TRUE(app.WaitIdle());
    app.Click(c.x, c.y);
    ASSERT_TRUE(app.WaitMessageBox());
    app.Key("Enter");
    ASSERT_TRUE(app.WaitUntil([] { return demo::CurrentStatus().messageBoxes == 2 && !plat::IsMessageBoxOpen(); }));
    EXPECT_FALSE(app.AnswerMessageBox());  // none open
    EXPECT_EQ(app.MessageBoxes().size(), 2u);
}

// Opens the pop-up, whose own loop runs inside the frame's, shows that the frame ignores clicks
// meanwhile, then closes it and shows that the frame is repainted and its loop dispatches again.
TEST(DemoDriver, NestedLoopEndsAndTheOuterLoopKeepsRunning) {
    Driver app(&demo::DemoMain);
    ASSERT_TRUE(app.WaitIdle());
    demo::Status &status = demo::CurrentStatus();
    const POINT open = Centre(demo::kPopupButtonRect);
    app.Click(open.x, open.y);
    ASSERT_TRUE(app.WaitUntil([&] { return status.popupOpen.load(); }));
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_TRUE(PixelIs(app, Corner(demo::kPopupRect), demo::kPopupColor));
    // The pop-up covers the text box's lower right corner exactly.
    EXPECT_TRUE(PixelIs(app, {demo::kPopupRect.left + 2, demo::kTextBoxRect.bottom - 2}, demo::kPopupColor));
    EXPECT_TRUE(PixelIs(app, {demo::kPopupRect.left - 2, demo::kTextBoxRect.bottom - 3}, demo::kTextBoxColor));

    // The owner is disabled: its buttons take no click.
    const POINT message = Centre(demo::kMessageButtonRect);
    app.Click(message.x, message.y);
    // Gives the click time to be processed; checking straight away would pass even if the disabled
    // owner were about to react.
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_FALSE(app.MessageBoxOpen());
    EXPECT_EQ(status.messageBoxes, 0);

    const POINT close = Centre(demo::kPopupCloseRect);
    app.Click(close.x, close.y);
    ASSERT_TRUE(app.WaitUntil([&] { return status.popupsClosed == 1; }));
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_TRUE(app.Running());
    // Both points were under the pop-up, one over the frame and one over the text box, so their
    // colours prove that closing it repainted what it had covered.
    EXPECT_TRUE(PixelIs(app, {demo::kPopupRect.left + 4, demo::kPopupRect.top + 40}, demo::kFrameColor));
    EXPECT_TRUE(PixelIs(app, {demo::kPopupRect.left + 2, demo::kTextBoxRect.bottom - 2}, demo::kTextBoxColor));

    // The outer loop serves the frame again.
    const int before = status.outerLoopMessages;
    app.Click(message.x, message.y);
    ASSERT_TRUE(app.WaitMessageBox());
    EXPECT_GT(status.outerLoopMessages, before);
    // The program sits inside the message box call until it is answered, so the box must be closed
    // before the loop can become idle.
    app.AnswerMessageBox();
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_EQ(status.popupsOpened, 1);
}

// Every way out of the demo ends WinMain with the code of its WM_QUIT.
struct Ending {
    const char *name;
    // A plain function pointer, so the lambdas given below cannot capture anything and get the
    // driver as their argument.
    void (*act)(Driver &);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the struct's raw bytes.
void PrintTo(const Ending &e, std::ostream *os) { *os << e.name; }

class DemoEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(DemoEnding, EndsWithExitCodeZero) {
    Driver app(&demo::DemoMain);
    ASSERT_TRUE(app.WaitIdle());
    GetParam().act(app);
    ASSERT_TRUE(app.WaitExit());
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_FALSE(app.Running());
    // Once the program has ended there is no loop left to become idle, so the wait must report
    // failure. The small limit keeps this expected failure short.
    EXPECT_FALSE(app.WaitIdle(50));
}

// The last argument turns Ending::name into the test's suffix. GoogleTest accepts only letters,
// digits and underscores there and needs the names to be unique.
INSTANTIATE_TEST_SUITE_P(Ways, DemoEnding,
                         ::testing::Values(Ending{"EscKey", [](Driver &d) { d.Key("Esc"); }},
                                           Ending{"QuitButton",
                                                  [](Driver &d) {
                                                      d.Click(Centre(demo::kQuitButtonRect).x,
                                                              Centre(demo::kQuitButtonRect).y);
                                                  }},
                                           Ending{"AltF4", [](Driver &d) { d.Key("alt+F4"); }},
                                           Ending{"WindowManagerClose", [](Driver &d) { d.RequestClose(); }}),
                         [](const ::testing::TestParamInfo<Ending> &info) { return std::string(info.param.name); });

// With an 8-bit display the demo reports the problem in a message box before giving up, so the box
// has to be answered before WaitExit can succeed.
TEST(DemoDriver, DisplayBelowFifteenBitsIsRefusedWithCodeOne) {
    DriverOptions options;
    options.bits = 8;
    Driver app(&demo::DemoMain, options);
    ASSERT_TRUE(app.WaitMessageBox());
    EXPECT_NE(app.MessageBoxes().at(0).text.find("15 бит"), std::string::npos);
    app.AnswerMessageBox();
    ASSERT_TRUE(app.WaitExit());
    EXPECT_EQ(app.ExitCode(), 1);
}

TEST(Driver, ExitCodeOfAnyEntryPassesThrough) {
    // 7 stands for arguments as expected and 99 for a mismatch, so a single exit code checks both
    // the arguments and the return path. A null command line counts as a mismatch, since the entry
    // must get an empty string.
    Driver app([](HINSTANCE, HINSTANCE, LPSTR cmd, int show) -> int {
        // The entry sees no command line and the default show command.
        return cmd && *cmd == 0 && show == SW_SHOWDEFAULT ? 7 : 99;
    });
    ASSERT_TRUE(app.WaitExit());
    EXPECT_EQ(app.ExitCode(), 7);
    EXPECT_TRUE(app.Shutdown());
}

TEST(Driver, RecordsTraceLinesOfTheProgram) {
    Driver app([](HINSTANCE, HINSTANCE, LPSTR, int) -> int {
        HANDLE h = LoadImageA(nullptr, "Main_Window\\Nowhere.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        return h ? 1 : 0;
    });
    ASSERT_TRUE(app.WaitExit());
    EXPECT_EQ(app.ExitCode(), 0);
    // Asking by tag returns the text without its tag, while the unfiltered list below keeps the
    // "missing: " prefix. The at(0) check also requires this to be the first line traced.
    auto missing = app.TraceLines("missing");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "Main_Window\\Nowhere.bmp");
    EXPECT_EQ(app.TraceLines().at(0), "missing: Main_Window\\Nowhere.bmp");
}

TEST(Driver, SnapshotsArePngFilesInTheOutputFolder) {
    DriverOptions options;
    options.outputDir =
        (std::filesystem::path(::testing::TempDir()) / ("driver-snapshots-" + std::to_string(getpid()))).string();
    options.width = 320;
    options.height = 240;
    Driver app([](HINSTANCE, HINSTANCE, LPSTR, int) -> int { return 0; }, options);
    ASSERT_TRUE(app.WaitExit());
    // Taken after the entry has returned, so the display must outlive the program it served.
    std::string path = app.Snapshot("shot.png");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(options.outputDir));
    std::ifstream in(path, std::ios::binary);
    // Zero-filled so that a file that is absent or too short fails the comparison instead of
    // leaving stray bytes in it.
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), "\x89PNG\r\n\x1a\n");
    std::filesystem::remove_all(options.outputDir);
}

// Both calls must throw on the calling thread, so a misspelt key or a character that cannot be
// typed fails the test at once and is not silently dropped.
TEST(Driver, BadKeyNamesThrow) {
    Driver app([](HINSTANCE, HINSTANCE, LPSTR, int) -> int { return 0; });
    EXPECT_THROW(app.Key("hyper+Q"), std::invalid_argument);
    EXPECT_THROW(app.Type("\xE2\x98\x83"), std::invalid_argument);
    ASSERT_TRUE(app.WaitExit());
}

}  // namespace

namespace {

// A mono 16-bit PCM WAV file of a sine tone.
void WriteTone(const std::filesystem::path &path, int rate, int ms) {
    // 22050 Hz for 3000 ms gives 66150 frames and 132300 data bytes. The product is taken in 32
    // bits before the division, so rate times ms must stay below 2^32, about 194 seconds at that
    // rate.
    const uint32_t frames = uint32_t(rate) * uint32_t(ms) / 1000, dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the integers in the machine's own byte order. WAV fields are little-endian, so this
    // relies on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char *>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data chunk's header make 36, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);
    u32(uint32_t(rate));
    // Bytes per second: one channel of two-byte samples, so 22050 Hz gives 44100. The next field
    // is the size of one frame, 2 bytes.
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // The value goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined. A sample of -16000 is then stored as 49536, its two's complement
    // form.
    for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(int16_t(16000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
}

// The file is written as "Tone.wav" and played as "tone.wav", so the test also depends on the
// lookup ignoring case. SND_SYNC keeps the entry from returning until the tone has ended, which
// leaves time to poll the mixer.
TEST(Driver, ReadsTheMixerLevelOfAPlayingSound) {
    const auto disc = std::filesystem::path(::testing::TempDir()) / ("driver-sound-disc-" + std::to_string(getpid()));
    std::filesystem::create_directories(disc);
    WriteTone(disc / "Tone.wav", 22050, 3000);
    DriverOptions options;
    options.disc = disc.string();
    options.speed = 4;  // the tone ends sooner; its level stays
    Driver app([](HINSTANCE, HINSTANCE, LPSTR,
                  int) -> int { return PlaySoundA("tone.wav", nullptr, SND_FILENAME | SND_SYNC) ? 0 : 1; },
               options);
    // Keeps the maximum over all polls, because a single reading may fall before the voice starts
    // or find no voice at all.
    float loudest = 0;
    ASSERT_TRUE(app.WaitUntil([&] {
        for (const std::string &v : app.Voices()) loudest = std::max(loudest, app.VoiceLevel(v));
        return loudest > 0.1f;
    })) << "voices: "
        << app.Voices().size();
    // 16000 of 32768 is a peak of about 0.49, and dividing by the square root of 2 gives an RMS
    // level near 0.345. The bounds of 0.1 and 0.6 leave room around that.
    EXPECT_LT(loudest, 0.6f);  // about 0.35 for a sine at half scale
    ASSERT_TRUE(app.WaitExit());
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_EQ(app.VoiceLevel("no-such-voice"), 0.0f);
    // Moves the process out of the sound folder, in case it is the current directory, before the
    // folder is deleted.
    std::filesystem::current_path(::testing::TempDir());
    std::filesystem::remove_all(disc);
}

}  // namespace
