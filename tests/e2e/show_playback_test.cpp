// Slide shows end to end on the sample disc: a topic button starts its show,
// frames follow with their speech and page counter until the last one, the
// control bar (Stop, Play, Rewind, End, Back, Forward, Exit), the text links,
// the options window's switches, and a scenario that cannot be opened.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/screen_switching.h"
#include "app/section_screen.h"
#include "base/program_state.h"
#include "disc_copy.h"
#include "features/glossary/glossary_window.h"
#include "features/slideshow/change_slide.h"
#include "features/slideshow/slide_show.h"
#include "host/host_menu.h"
#include "internal/clock.h"
#include "internal/cp1251.h"
#include "navigation_app.h"
#include "toolkit/screen_window.h"

namespace show {
namespace {

using disc::probe::Colour;
using disc::probe::kSectionScreen;
using disc::probe::kSlidePoint;
using disc::probe::kSlideShowBackground;
using disc::probe::SlideColour;
using nav::Box;
using nav::Driver;
using nav::OnWindowThread;

constexpr Box kCottedges = content::kSection[0].topics[0].place;  // Traditions topic 0: three pictures
constexpr Box kShale = content::kSection[0].topics[1].place;      // topic 1: pictures 1, 2, 2
constexpr Box kStop = content::kShowControl[content::kShowStop].place,
              kPlay = content::kShowControl[content::kShowPlay].place,
              kBack = content::kShowControl[content::kShowBack].place,
              kForward = content::kShowControl[content::kShowForward].place,
              kRewind = content::kShowControl[content::kShowRewind].place,
              kEnd = content::kShowControl[content::kShowEnd].place,
              kExit = content::kShowControl[content::kShowExit].place, kOptions = content::kShowOptions.place;
constexpr POINT kIndicator{21, 551};
using nav::kCatalogueOk;
using nav::kGlossaryOk;
using nav::kMusicRow;
using nav::kSpeechRow;

std::string Cp(const char *utf8) { return plat::Utf8ToCp1251(utf8); }

// The running show as its window thread sees it.
struct ShowState {
    bool active = false;
    int index = -1;  // current frame, or -1 before the first
    int frames = 0;
    bool playing = false;
    bool busy = false;
};

// A copy of the sample disc whose Traditions files can be left out or replaced
// (text in UTF-8, written in code page 1251).
class DiscCopy : public e2e::DiscCopy {
  public:
    void Remove(const std::string &name) const { e2e::DiscCopy::Remove("Traditions_Window/" + name); }
    void Write(const std::string &name, const std::string &utf8) const {
        e2e::DiscCopy::Write("Traditions_Window/" + name, Cp(utf8.c_str()));
    }
};

class ShowTest : public nav::NavigationTest {
  protected:
    void StartOn(double speed = 20, const std::string &disc = E2E_DISC_DIR) {
        nav::DriverOptions options = nav::DiscOptions();
        options.speed = speed;
        options.disc = disc;
        StartGuide(options);
        OpenSection(nav::kTraditionsButton, kSectionScreen[0]);
    }
    void ClickBox(const Box &b) { App().Click(b.CentreX(), b.CentreY()); }
    // Clicks a topic and waits until its show's first picture is up.
    void StartShow(const Box &topic, int topicIndex) {
        commandsBefore_ = int(App().TraceLines("mci").size());
        ClickBox(topic);
        ASSERT_TRUE(App().WaitUntil([&] { return ShowsPicture(topicIndex, 1); })) << "the show did not start";
        CheckRepaint("a show's first picture");
    }
    // Reads the show's state on the window thread.
    ShowState State() {
        ShowState s;
        EXPECT_TRUE(OnWindowThread(App(), [&] {
            SlideShow *show = ActiveSlideShow;
            if (!show) return;
            s.active = true;
            SlideFrame *f = show->player.currentFrame.load();
            s.index = f ? int(f->index) : -1;
            s.frames = int(show->player.frameCount);
            s.playing = show->player.requests.playing.load() != 0;
            s.busy = show->player.reports.busy.load() != 0;
        }));
        return s;
    }
    bool WaitState(const std::function<bool(const ShowState &)> &test, int timeoutMs = 20000) {
        return App().WaitUntil([&] { return test(State()); }, timeoutMs);
    }
    bool ShowsPicture(int topic, int picture) {
        return nav::Near(App().Pixel(kSlidePoint.x, kSlidePoint.y), SlideColour(0, topic, picture),
                         disc::probe::kJpegTolerance);
    }
    bool Shows(Colour c) { return nav::ShowsBackground(App(), c); }
    bool IndicatorDrawn() { return App().Pixel(kIndicator.x, kIndicator.y) == 0x00C800; }
    bool IndicatorErased() { return App().Pixel(kIndicator.x, kIndicator.y) == 0; }
    // Commands since the show's topic was clicked.
    std::vector<std::string> ShowCommands() {
        std::vector<std::string> all;
        for (const std::string &line : App().TraceLines("mci")) all.push_back(line.substr(0, line.find(" -> ")));
        if (int(all.size()) > commandsBefore_) all.erase(all.begin(), all.begin() + commandsBefore_);
        return all;
    }
    int Count(const std::string &command) {
        int n = 0;
        for (const std::string &c : ShowCommands()) n += c == command;
        return n;
    }
    static int Find(const std::vector<std::string> &commands, const std::string &command, int from = 0) {
        for (int i = from; i < int(commands.size()); ++i)
            if (commands[i] == command) return i;
        return -1;
    }

    int commandsBefore_ = 0;
};

std::string Speech(const char *topic, int n) {
    return "open \"Traditions_Window\\" + std::string(topic) + "\\Speech" + std::to_string(n) + ".wav\" alias speech";
}

TEST_F(ShowTest, TopicButtonStartsItsShowWhichRunsToItsLastFrame) {
    StartOn();
    StartShow(kCottedges, 0);
    EXPECT_TRUE(App().WaitUntil([&] { return Shows(kSlideShowBackground[0]); }));

    // The section's film and the main music are stopped before the show's music opens.
    std::vector<std::string> c = ShowCommands();
    const int film = Find(c, "close Back_Movie");
    const int mainMusic = Find(c, "close Music");
    ASSERT_GE(film, 0);
    ASSERT_GT(mainMusic, film);
    ASSERT_TRUE(
        App().WaitUntil([&] { return Find(ShowCommands(), "open \"Music\\Traditions.mid\" alias Music") >= 0; }));
    c = ShowCommands();
    const int showMusic = Find(c, "open \"Music\\Traditions.mid\" alias Music");
    EXPECT_GT(showMusic, mainMusic);
    EXPECT_GT(Find(c, "play Music", showMusic), showMusic);

    // The title in its bar, the play indicator and the page counter in the control bar.
    int titlePixels = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 300; x < 790; ++x) titlePixels += App().Pixel(x, y) == 0xF0F0F0;
    EXPECT_GT(titlePixels, 20);
    EXPECT_TRUE(App().WaitUntil([&] { return IndicatorDrawn(); }));
    int counterPixels = 0;
    for (int y = 540; y < 557; ++y)
        for (int x = 45; x < 200; ++x) counterPixels += App().Pixel(x, y) == 0x00C800;
    EXPECT_GT(counterPixels, 20);

    // Frames follow in order, each with its speech, and the show stops on the last.
    ASSERT_TRUE(App().WaitUntil([&] { return ShowsPicture(0, 2); }, 20000));
    ASSERT_TRUE(App().WaitUntil([&] { return ShowsPicture(0, 3); }, 20000));
    ASSERT_TRUE(WaitState([](const ShowState &s) { return !s.playing; }));
    const ShowState end = State();
    EXPECT_EQ(end.index, 2);
    EXPECT_EQ(end.frames, 3);
    EXPECT_TRUE(App().WaitUntil([&] { return IndicatorErased(); }));
    c = ShowCommands();
    const int s1 = Find(c, Speech("Cottedges", 1)), s2 = Find(c, Speech("Cottedges", 2)),
              s3 = Find(c, Speech("Cottedges", 3));
    EXPECT_GE(s1, 0);
    EXPECT_GT(s2, s1);
    EXPECT_GT(s3, s2);
    // It stays there.
    Sleep(300);
    EXPECT_EQ(State().index, 2);
    EXPECT_TRUE(ShowsPicture(0, 3));

    // Play on the last frame shows it again with its speech and stops again.
    ClickBox(kPlay);
    ASSERT_TRUE(App().WaitUntil([&] { return Count(Speech("Cottedges", 3)) == 2; }));
    ASSERT_TRUE(WaitState([](const ShowState &s) { return !s.playing; }));
    EXPECT_EQ(State().index, 2);
}

// The host menu holds the show where it is: no frame, no command, no time
// passes while it is open, and the show goes on once it closes.
TEST_F(ShowTest, HostMenuHoldsARunningShowUntilItCloses) {
    StartOn();
    StartShow(kCottedges, 0);
    ASSERT_TRUE(WaitState([](const ShowState &s) { return s.playing && s.index == 0; }));
    plat::InputEvent f12{.kind = plat::InputKind::KeyDown, .vk = VK_F12};
    ASSERT_TRUE(plat::TheHostMenu().HandleInput(f12));
    ASSERT_TRUE(plat::TheHostMenu().IsOpen());
    // The window thread is held too (it may be waiting on the show's clock):
    // what the show does is read from the outside. A command already under
    // way when the menu opened may still finish: let it, then count.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const size_t commands = App().TraceLines("mci").size();
    const uint64_t clock = plat::ClockNowMs();
    // 1.5 s of real time is 30 s of the show at speed 20: more than a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(App().TraceLines("mci").size(), commands) << "the show sent commands while held";
    EXPECT_EQ(plat::ClockNowMs(), clock);
    EXPECT_TRUE(ShowsPicture(0, 1)) << "the show moved on to another picture while held";

    ASSERT_TRUE(plat::TheHostMenu().HandleInput(f12));
    EXPECT_FALSE(plat::TheHostMenu().IsOpen());
    EXPECT_TRUE(WaitState([](const ShowState &s) { return s.index > 0; })) << "the show did not go on";
}

struct SectionTopics {
    Box sectionButton;
    std::vector<Box> topics;
};
// The six section buttons of the main screen and their topic buttons, in order.
const std::vector<SectionTopics> kAllTopics = [] {
    std::vector<SectionTopics> all;
    for (const content::Section &section : content::kSection) {
        SectionTopics &s = all.emplace_back(SectionTopics{section.place, {}});
        for (const content::Topic &topic : section.topics) s.topics.push_back(topic.place);
    }
    return all;
}();

TEST_F(ShowTest, EveryTopicButtonStartsItsOwnShowAndExitReturnsToItsSection) {
    nav::DriverOptions options = nav::DiscOptions();
    options.speed = 10;  // the first frame stays long enough to be seen on a busy machine
    StartGuide(options);
    for (int s = 0; s < 6; ++s) {
        OpenSection(kAllTopics[s].sectionButton, kSectionScreen[s]);
        for (int t = 0; t < int(kAllTopics[s].topics.size()); ++t) {
            SCOPED_TRACE("section " + std::to_string(s) + ", topic " + std::to_string(t));
            ClickBox(kAllTopics[s].topics[size_t(t)]);
            EXPECT_TRUE(App().WaitUntil([&] {
                return nav::Near(App().Pixel(kSlidePoint.x, kSlidePoint.y), SlideColour(s, t, 1),
                                 disc::probe::kJpegTolerance);
            }));
            EXPECT_TRUE(App().WaitUntil([&] { return Shows(kSlideShowBackground[s]); }));
            ClickBox(kExit);
            ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSectionScreen[s]); }));
            ASSERT_TRUE(App().WaitIdle());
        }
        Return();
    }
}

TEST_F(ShowTest, StopHoldsTheFrameAndPlayRunsItAgainFromItsStart) {
    StartOn(5);
    StartShow(kCottedges, 0);
    ClickBox(kStop);
    ShowState s = State();
    EXPECT_FALSE(s.playing);
    EXPECT_FALSE(s.busy);
    EXPECT_EQ(s.index, 0);
    EXPECT_TRUE(App().WaitUntil([&] { return IndicatorErased(); }));
    // Longer than the frame's nine seconds: still the first frame, speech opened once.
    Sleep(2500);
    EXPECT_EQ(State().index, 0);
    EXPECT_EQ(Count(Speech("Cottedges", 1)), 1);

    ClickBox(kPlay);
    ASSERT_TRUE(App().WaitUntil([&] { return Count(Speech("Cottedges", 1)) == 2; }));
    EXPECT_EQ(State().index, 0);
    EXPECT_TRUE(App().WaitUntil([&] { return IndicatorDrawn(); }));
    ASSERT_TRUE(App().WaitUntil([&] { return ShowsPicture(0, 2); }, 20000));
}

TEST_F(ShowTest, RewindEndBackAndForwardFollowThePictures) {
    StartOn(5);
    StartShow(kShale, 1);  // frames: picture 1, picture 2, picture 2
    ClickBox(kStop);

    struct Step {
        const char *control;
        Box box;
        int index, picture;
    };
    const Step steps[] = {
        {"End", kEnd, 2, 2},
        {"Back from the second frame of a picture: the first frame of the one before", kBack, 0, 1},
        {"Back on the first picture", kBack, 0, 1},
        {"Forward", kForward, 1, 2},
        {"Forward on the last picture", kForward, 1, 2},
        {"End", kEnd, 2, 2},
        {"End again", kEnd, 2, 2},
        {"Rewind", kRewind, 0, 1},
        {"Rewind again", kRewind, 0, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.control);
        ClickBox(step.box);
        ASSERT_TRUE(App().WaitIdle());
        const ShowState s = State();
        EXPECT_EQ(s.index, step.index);
        EXPECT_FALSE(s.playing);
        EXPECT_TRUE(App().WaitUntil([&] { return ShowsPicture(1, step.picture); }));
        CheckRepaint(step.control);
    }
    // Jumps made without transition send no speech.
    EXPECT_EQ(Count(Speech("Shale", 2)), 0);

    // A jump while playing lets playback go on from the new frame.
    ClickBox(kPlay);
    ClickBox(kForward);
    ShowState s = State();
    EXPECT_EQ(s.index, 1);
    EXPECT_TRUE(s.playing);
    ASSERT_TRUE(App().WaitUntil([&] { return Count(Speech("Shale", 2)) == 1; }));
}

TEST_F(ShowTest, ExitDuringATransitionGivesTheSectionItsScreenAndFilmBack) {
    StartOn(20);
    StartShow(kCottedges, 0);
    // Slow the clock so that the second frame's three-second transition is
    // long, then exit while its old picture is still in the back buffer.
    App().SetSpeed(2);
    bool inTransition = false;
    ASSERT_TRUE(App().WaitUntil(
        [&] {
            OnWindowThread(App(), [&] {
                SlideShow *show = ActiveSlideShow;
                if (!show) return;
                SlideFrame *f = show->player.currentFrame.load();
                if (!f || f->index != 1 || !show->player.reports.busy.load()) return;
                std::lock_guard<std::mutex> lock(BackBufferLock);
                HDC dc = CreateCompatibleDC(nullptr);
                HGDIOBJ saved = SelectObject(dc, show->player.backBuffer);
                const COLORREF c = GetPixel(dc, kSlidePoint.x, kSlidePoint.y);
                SelectObject(dc, saved);
                DeleteDC(dc);
                const Colour first = SlideColour(0, 0, 1);
                inTransition = std::abs(int(GetRValue(c)) - first.r) < 10 && std::abs(int(GetBValue(c)) - first.b) < 10;
            });
            return inTransition;
        },
        30000));
    const int beforeExit = int(ShowCommands().size());
    ClickBox(kExit);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSectionScreen[0]); }));
    ASSERT_TRUE(App().WaitIdle());

    bool gone = false, sectionProc = false;
    EXPECT_TRUE(OnWindowThread(App(), [&] {
        gone = ActiveSlideShow == nullptr && SectionSlideShow == nullptr;
        sectionProc =
            GetWindowLongA(ScreenWindowHandle(), GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&SectionScreenProc);
    }));
    EXPECT_TRUE(gone);
    EXPECT_TRUE(sectionProc);
    const std::vector<std::string> c = ShowCommands();
    EXPECT_GE(Find(c, "close speech", beforeExit), 0);
    EXPECT_GE(Find(c, "close Music", beforeExit), 0);
    // The section's paint restarts its film and the main music.
    ASSERT_TRUE(App().WaitUntil([&] { return Find(ShowCommands(), "play Back_Movie repeat", beforeExit) >= 0; }));
    EXPECT_TRUE(App().WaitUntil(
        [&] { return Find(ShowCommands(), "open \"Music\\Ralv27m1.mid\" alias Music", beforeExit) >= 0; }));
    // The section's topics work again.
    StartShow(kShale, 1);
}

TEST_F(ShowTest, MissingScenarioIsReportedAndTheSectionGoesOn) {
    DiscCopy disc;
    disc.Remove("Cottedges.Slide.Show.Txt");
    StartOn(20, disc.Root());
    const int before = int(App().TraceLines("mci").size());
    ClickBox(kCottedges);
    ASSERT_TRUE(App().WaitMessageBox());
    const auto boxes = App().MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Невозможно открыть файл Traditions_Window\\Cottedges.Slide.Show.Txt");
    EXPECT_EQ(boxes.back().caption, "Окно слайд-шоу");
    EXPECT_EQ(boxes.back().type & MB_ICONERROR, UINT(MB_ICONERROR));
    ASSERT_TRUE(App().AnswerMessageBox(IDOK));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(Shows(kSectionScreen[0]));
    EXPECT_EQ(State().active, false);
    // The topic button's paint restarts the film; the other topics still work.
    EXPECT_TRUE(App().WaitUntil([&] {
        const auto lines = App().TraceLines("mci");
        for (size_t i = size_t(before); i < lines.size(); ++i)
            if (lines[i].rfind("play Back_Movie repeat", 0) == 0) return true;
        return false;
    }));
    StartShow(kShale, 1);
}

// A scenario of twelve frames without music, on a page file with links.
std::string TwelveFrames() {
    std::string s =
        "layout\n{\n    background { file \"Traditions_Window\\Slide_Back.jpg\"; };\n"
        "    buttons { path \"Traditions_Window\\Buttons\\\"; };\n"
        "    text { file \"Traditions_Window\\Cottedges.Txt\"; };\n    title \"Двенадцать\";\n};\n";
    for (int i = 0; i < 12; ++i) {
        const int picture = i % 3 + 1;
        s += "frame\n{\n    slide { file \"Traditions_Window\\Cottedges\\Slide" + std::to_string(picture) +
             ".jpg\"; effect No_effect; };\n";
        s += "    sound { file \"Traditions_Window\\Cottedges\\Speech" + std::to_string(picture) + ".wav\"; };\n";
        s += "    title { label \"P\"; rectangle { 40, 60, 700, 300 }; };\n";
        s += "    duration { 0:0:" + std::string(i == 0 ? "30" : "1") + "; };\n};\n";
    }
    return s;
}

// Rows of the page in the text area at (40, 60): each paragraph one row of
// 16 pixels, 5 between paragraphs.
constexpr POINT kHeading{40 + 4, 60 + 8}, kGlossaryLink{40 + 4, 60 + 21 + 8}, kFirmLink{40 + 4, 60 + 42 + 8},
    kPlainLink{40 + 4, 60 + 63 + 8};
constexpr const char *kLinkPage =
    "<a name=P>Заголовок страницы</a>\r\n"
    "<a href=vocabulary:Арка>ААААААААААААА</a> и текст\r\n"
    "<a href=base:ТОРВИ>ББББББББББББББ</a> и текст\r\n"
    "<a href=Англия>ВВВВВВВВВВВВВВВ</a> и текст\r\n";

class LinkShowTest : public ShowTest {
  protected:
    void SetUp() override {
        disc_.Write("Cottedges.Slide.Show.Txt", TwelveFrames());
        disc_.Write("Cottedges.Txt", kLinkPage);
        StartOn(5, disc_.Root());
        StartShow(kCottedges, 0);
    }
    DiscCopy disc_;
};

TEST_F(LinkShowTest, GlossaryLinkPausesStopsTheSpeechAndResumesAfterwards) {
    ASSERT_TRUE(State().playing);
    App().Click(kGlossaryLink.x, kGlossaryLink.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(disc::probe::kGlossary); }));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_FALSE(State().playing);
    EXPECT_TRUE(App().WaitUntil([&] { return Count("stop speech") >= 1; }));
    int found = -1;
    EXPECT_TRUE(OnWindowThread(App(), [&] {
        if (const GlossaryState *glossary = GlossaryStateOf(GlossaryWindow())) found = glossary->foundEntry;
    }));
    EXPECT_GE(found, 0) << "the glossary did not open at the linked term";
    App().Click(kGlossaryOk.x, kGlossaryOk.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSlideShowBackground[0]); }));
    EXPECT_TRUE(State().playing);

    // Paused before the link: paused after it.
    ClickBox(kStop);
    App().Click(kGlossaryLink.x, kGlossaryLink.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(disc::probe::kGlossary); }));
    ASSERT_TRUE(App().WaitIdle());
    App().Click(kGlossaryOk.x, kGlossaryOk.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSlideShowBackground[0]); }));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_FALSE(State().playing);
}

TEST_F(LinkShowTest, FirmLinkOpensTheCatalogueAndOtherTextDoesNoLinking) {
    App().Click(kFirmLink.x, kFirmLink.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(disc::probe::kCatalogue); }));
    ASSERT_TRUE(App().WaitIdle());
    App().Click(kCatalogueOk.x, kCatalogueOk.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSlideShowBackground[0]); }));
    EXPECT_TRUE(State().playing);

    // A target that is neither a term nor a firm is named in a message.
    App().Click(kPlainLink.x, kPlainLink.y);
    ASSERT_TRUE(App().WaitMessageBox());
    EXPECT_EQ(App().MessageBoxes().back().text, "Переход на Англия");
    ASSERT_TRUE(App().AnswerMessageBox(IDOK));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(State().playing);

    // The heading is anchor text: nothing happens.
    const size_t boxes = App().MessageBoxes().size();
    App().Click(kHeading.x, kHeading.y);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_EQ(App().MessageBoxes().size(), boxes);
    EXPECT_TRUE(Shows(kSlideShowBackground[0]));
    EXPECT_TRUE(State().playing);
}

TEST_F(LinkShowTest, TwelveFramesCountPagesAndAShowWithoutMusicSendsNoMusicCommand) {
    // From here on the main screen's music has been stopped and closed.
    commandsBefore_ = int(App().TraceLines("mci").size());
    ClickBox(kStop);
    ClickBox(kForward);
    ClickBox(kForward);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_EQ(State().index, 2);
    EXPECT_EQ(State().frames, 12);
    ClickBox(kPlay);
    ASSERT_TRUE(WaitState([](const ShowState &s) { return s.index == 11 && !s.playing; }, 30000));
    for (const std::string &c : ShowCommands()) EXPECT_EQ(c.find("Music"), std::string::npos) << c;
}

TEST_F(ShowTest, OptionsWindowSwitchesTheShowsMusicAndSpeech) {
    StartOn(5);
    StartShow(kCottedges, 0);
    ASSERT_TRUE(App().WaitUntil([&] { return Count("play Music") >= 1; }));
    ClickBox(kOptions);
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(State().playing) << "playback stops while the options are open";

    // Music off stops and closes it; on again opens the file anew.
    const int closes = Count("close Music");
    App().Move(kMusicRow.x, kMusicRow.y);
    App().Click(kMusicRow.x, kMusicRow.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Count("close Music") > closes; }));
    EXPECT_EQ(MusicEnabled.load(), 0);
    const int opens = Count("open \"Music\\Traditions.mid\" alias Music");
    App().Click(kMusicRow.x, kMusicRow.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Count("open \"Music\\Traditions.mid\" alias Music") > opens; }));

    // Speech off is enforced with stop commands; on again plays it on.
    App().Move(kSpeechRow.x, kSpeechRow.y);
    App().Click(kSpeechRow.x, kSpeechRow.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Count("stop speech") >= 2; }));
    EXPECT_EQ(SpeechEnabled.load(), 0);
    const int plays = Count("play speech");
    App().Click(kSpeechRow.x, kSpeechRow.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Count("play speech") > plays; }));
    App().Key("Esc");
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(Shows(kSlideShowBackground[0]));
}

}  // namespace

namespace {

// A show whose first frame stays a minute, with music, and a second frame
// with speech of its own: a close during the first frame must not wait for
// it, and must open nothing of the second.
constexpr const char *kLongFirstFrame =
    "layout\n{\n    background { file \"Traditions_Window\\Slide_Back.jpg\"; };\n"
    "    buttons { path \"Traditions_Window\\Buttons\\\"; };\n"
    "    text { file \"Traditions_Window\\Cottedges.Txt\"; };\n"
    "    music { file \"Music\\Traditions.mid\"; };\n    title \"Минута\";\n};\n"
    "frame\n{\n    slide { file \"Traditions_Window\\Cottedges\\Slide1.jpg\"; effect No_effect; };\n"
    "    sound { file \"Traditions_Window\\Cottedges\\Speech1.wav\"; };\n"
    "    title { label \"Cottedges-1\"; rectangle { 40, 420, 720, 100 }; };\n    duration { 0:1:0; };\n};\n"
    "frame\n{\n    slide { file \"Traditions_Window\\Cottedges\\Slide2.jpg\"; effect Falling_lines; };\n"
    "    sound { file \"Traditions_Window\\Cottedges\\Speech2.wav\"; };\n    duration { 0:0:5; };\n};\n";

struct CloseWay {
    const char *name;
    void (*close)(Driver &app);
};

const CloseWay kCloseWays[] = {
    {"AltF4", [](Driver &app) { app.Key("alt+F4"); }},
    {"CloseButton", [](Driver &app) { app.RequestClose(); }},
    {"Quit", [](Driver &) { PostQuitMessage(0); }},
};

void PrintTo(const CloseWay &way, std::ostream *out) { *out << way.name; }

class CloseDuringShowTest : public ShowTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(CloseDuringShowTest, EndsAtOnceAndOpensNothingMore) {
    DiscCopy disc;
    disc.Write("Cottedges.Slide.Show.Txt", kLongFirstFrame);
    StartOn(20, disc.Root());
    StartShow(kCottedges, 0);
    ASSERT_TRUE(App().WaitUntil([&] { return Count("play Music") >= 1; }));
    // At the real pace the first frame has most of its minute still to run.
    App().SetSpeed(1);
    const int before = int(ShowCommands().size());
    GetParam().close(App());
    ASSERT_TRUE(App().WaitExit()) << "the program waited for the frame to end";
    EXPECT_EQ(App().ExitCode(), 0);

    const std::vector<std::string> c = ShowCommands();
    EXPECT_GE(Find(c, "close speech", before), 0);
    EXPECT_GE(Find(c, "close Music", before), 0);
    for (int i = before; i < int(c.size()); ++i) {
        EXPECT_NE(c[size_t(i)].rfind("open ", 0), 0u) << c[size_t(i)];
        EXPECT_NE(c[size_t(i)].rfind("play ", 0), 0u) << c[size_t(i)];
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringShowTest, ::testing::ValuesIn(kCloseWays),
                         [](const ::testing::TestParamInfo<CloseWay> &info) { return std::string(info.param.name); });

// A topic whose show reports a fault in a box of no owner while it is built:
// the section screen under the box stays a backdrop.
struct BrokenTopic {
    const char *name;
    void (*damage)(const DiscCopy &disc);
    const char *caption;
};

std::string DiscFile(const std::string &relative) {
    std::ifstream in(std::string(E2E_DISC_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const BrokenTopic kBrokenTopics[] = {
    {"ScenarioError",
     [](const DiscCopy &disc) {
         // The three frames, then a word the parser does not know.
         disc.e2e::DiscCopy::Write("Traditions_Window/Cottedges.Slide.Show.Txt",
                                   DiscFile("Traditions_Window/Cottedges.Slide.Show.Txt") + "\nbogus\n");
     },
     "Slide-Show Scenario Parser"},
    {"MissingTextPage", [](const DiscCopy &disc) { disc.Remove("Cottedges.Txt"); }, "Загрузка текстового файла"},
};

void PrintTo(const BrokenTopic &topic, std::ostream *out) { *out << topic.name; }

class BrokenTopicTest : public ShowTest, public ::testing::WithParamInterface<BrokenTopic> {
  protected:
    void SetUp() override {
        GetParam().damage(disc_);
        StartOn(10, disc_.Root());
    }
    // Clicks the broken topic and waits for its box.
    void OpenBrokenShow() {
        commandsBefore_ = int(App().TraceLines("mci").size());
        ClickBox(kCottedges);
        ASSERT_TRUE(App().WaitMessageBox());
        ASSERT_EQ(App().MessageBoxes().back().caption, GetParam().caption);
        ASSERT_TRUE(App().WaitIdle());
    }
    DiscCopy disc_;
};

TEST_P(BrokenTopicTest, TheShowRunsWithItsOwnMusicAndNoFilm) {
    OpenBrokenShow();
    // The screen under the box is repainted, as a covered window is.
    ASSERT_TRUE(OnWindowThread(App(), [] { InvalidateRect(ScreenWindowHandle(), nullptr, TRUE); }));
    ASSERT_TRUE(App().WaitIdle());
    ASSERT_TRUE(App().AnswerMessageBox(IDOK));
    ASSERT_TRUE(App().WaitUntil([&] { return ShowsPicture(0, 1); })) << "the show did not start";
    // The show's music thread opens its tune on its own time, after the first
    // picture; the main tune may have been opened and closed meanwhile (the
    // topic was clicked while it was starting), so wait for the show's own.
    ASSERT_TRUE(App().WaitUntil([&] { return Count("open \"Music\\Traditions.mid\" alias Music") >= 1; }));
    ASSERT_TRUE(App().WaitIdle());

    std::vector<std::string> lines = App().TraceLines("mci");
    lines.erase(lines.begin(), lines.begin() + commandsBefore_);
    const std::vector<std::string> c = ShowCommands();
    // From the film's stop on it never comes back; the show's tune opens at
    // its first try (the alias is free: the main tune was not restarted), and
    // the main tune is not opened again once the show's is.
    const int filmStopped = Find(c, "close Back_Movie");
    ASSERT_GE(filmStopped, 0);
    bool ownMusic = false;
    for (int i = filmStopped + 1; i < int(lines.size()); ++i) {
        const std::string &line = lines[size_t(i)];
        EXPECT_EQ(line.find("Back_Movie"), std::string::npos) << "the film again: " << line;
        if (ownMusic) {
            EXPECT_EQ(line.find("Ralv27m1"), std::string::npos) << "the main tune again: " << line;
        }
        if (line.rfind("open \"Music\\Traditions.mid\" alias Music -> ", 0) == 0) {
            EXPECT_EQ(line, "open \"Music\\Traditions.mid\" alias Music -> 0");
            ownMusic = true;
        }
    }
    EXPECT_TRUE(ownMusic) << ::testing::PrintToString(lines);
}

TEST_P(BrokenTopicTest, ClicksUnderTheBoxStartNoSecondShowAndKeepTheSection) {
    OpenBrokenShow();
    // Another topic, then Return, while the box is up.
    ClickBox(kShale);
    App().Click(nav::kExitButton.CentreX(), nav::kExitButton.CentreY());
    ASSERT_TRUE(App().WaitIdle());
    ASSERT_TRUE(App().MessageBoxOpen());
    ASSERT_TRUE(App().AnswerMessageBox(IDOK));
    ASSERT_TRUE(App().WaitUntil([&] { return ShowsPicture(0, 1); })) << "the first show did not start";
    // The show's tune is opened by its music thread after the first picture.
    ASSERT_TRUE(App().WaitUntil([&] { return Count("open \"Music\\Traditions.mid\" alias Music") >= 1; }));
    ASSERT_TRUE(App().WaitIdle()) << "the window thread never came to rest";
    EXPECT_EQ(App().MessageBoxes().size(), 1u);
    EXPECT_EQ(Count("open \"Music\\Traditions.mid\" alias Music"), 1);
    for (const std::string &c : ShowCommands()) EXPECT_EQ(c.find("Shale"), std::string::npos) << c;
    bool sectionKept = false;
    EXPECT_TRUE(OnWindowThread(App(), [&] { sectionKept = SectionRecord() && SectionRecord() == ShownSectionScreen; }));
    EXPECT_TRUE(sectionKept);

    // The show and the section go on as usual.
    ClickBox(kExit);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSectionScreen[0]); }));
    StartShow(kShale, 1);
    ClickBox(kExit);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSectionScreen[0]); }));
    ASSERT_TRUE(App().WaitIdle());
    Return();
}

// The desktop window closed under the box (as the end of the session closes
// it): the screen window goes, and no show starts on it.
TEST_P(BrokenTopicTest, TheProgramClosedUnderTheBoxEndsWithoutItsShow) {
    OpenBrokenShow();
    HWND backdrop = nullptr;
    ASSERT_TRUE(OnWindowThread(App(), [&] { backdrop = GetParent(ScreenWindowHandle()); }));
    PostMessageA(backdrop, WM_CLOSE, 0, 0);
    ASSERT_TRUE(App().WaitExit());
    EXPECT_EQ(App().ExitCode(), 0);
    // The show was never started on the window that went.
    for (const std::string &c : ShowCommands()) EXPECT_EQ(c.find("Traditions.mid"), std::string::npos) << c;
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenTopicTest, ::testing::ValuesIn(kBrokenTopics),
                         [](const ::testing::TestParamInfo<BrokenTopic> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace show
