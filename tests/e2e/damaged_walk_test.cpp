// The whole program walked on damaged copies of the sample disc: for every
// kind of damage and every kind of content, all six sections with a show each
// (speech, music, the page's links into the glossary, the catalogue and a
// plain target), the bottom-bar windows, both games and the exit. Each step
// must reach the window it leads to, every message box must be one the program
// has for that failure, and the program must end with code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "catalogue/catalogue_window.h"
#include "catalogue/selection_window.h"
#include "damaged_disc.h"
#include "games/puzzle.h"
#include "glossary/glossary_window.h"
#include "hypertext/hyper_text_document.h"
#include "hypertext/hyper_text_view.h"
#include "internal/clock.h"
#include "navigation_app.h"
#include "screens/section_screen.h"
#include "shell/media.h"
#include "shell/screen_window.h"
#include "slideshow/slide_player.h"
#include "slideshow/slide_show.h"

namespace damaged {
namespace {

using nav::Box;
using nav::Driver;
using nav::OnWindowThread;

struct SectionWalk {
    const char *name;
    Box mainButton;
    Box topic;
    const char *scenario;
    const char *textPage;
    const char *speech;  // the first frame's
    const char *music;
};
const SectionWalk kSections[] = {
    {"Traditions",
     {0, 148, 310, 41},
     {0, 396, 249, 25},
     "Traditions_Window\\Cottedges.Slide.Show.Txt",
     "Traditions_Window\\Cottedges.Txt",
     "Traditions_Window\\Cottedges\\Speech1.wav",
     "Music\\Traditions.mid"},
    {"Modern",
     {0, 190, 310, 41},
     {614, 277, 115, 35},
     "Modern_Window\\Tendentions.Slide.Show.Txt",
     "Modern_Window\\Tendentions.Txt",
     "Modern_Window\\Tendentions\\Speech1.wav",
     "Music\\Modern.mid"},
    {"Equipment",
     {0, 274, 278, 42},
     {0, 256, 201, 27},
     "Equipment_Window\\Water.Slide.Show.Txt",
     "Equipment_Window\\Water.Txt",
     "Equipment_Window\\Water\\Speech1.wav",
     "Music\\Equipment.mid"},
    {"Technology",
     {0, 233, 305, 41},
     {0, 219, 144, 24},
     "Technology_Window\\Founding.Slide.Show.Txt",
     "Technology_Window\\Founding.Txt",
     "Technology_Window\\Founding\\Speech1.wav",
     "Music\\Technology.mid"},
    {"Interior",
     {0, 316, 276, 41},
     {627, 232, 162, 37},
     "Interior_Window\\Planning.Slide.Show.Txt",
     "Interior_Window\\Planning.Txt",
     "Interior_Window\\Planning\\Speech1.wav",
     "Music\\Interior.mid"},
    {"Landscapes",
     {0, 357, 280, 42},
     {0, 330, 208, 55},
     "Landscapes_Window\\Location.slide.show.txt",
     "Landscapes_Window\\Location.Txt",
     "Landscapes_Window\\Location\\Speech1.wav",
     "Music\\Landscapes.mid"},
};

// Screen-area points of the controls the walk uses.
constexpr POINT kCatalogueButton{240, 590}, kVocabularyButton{334, 590}, kFunButton{439, 590}, kOptionsButton{544, 590},
    kAboutButton{656, 590}, kExitButton{754, 590}, kReturnButton{754, 590};
constexpr POINT kShowStop{450, 552}, kShowPlay{388, 552}, kShowRewind{522, 552}, kShowBack{584, 552},
    kShowForward{644, 552}, kShowEnd{706, 552}, kShowExit{768, 553};
constexpr POINT kGlossaryOk{748, 580}, kGlossaryNext{705, 544};
constexpr POINT kCatalogueOk{770, 585}, kNextFirm{720, 495}, kPreviousFirm{678, 495}, kByProducts{430, 589},
    kByServices{545, 589}, kShowAll{650, 589}, kSearchField{130, 583};
constexpr POINT kSelectionMarkAll{460 + 80, 28 + 470}, kSelectionMarkNone{460 + 230, 28 + 470},
    kSelectionOk{460 + 280, 28 + 497}, kSelectionRow{460 + 150, 28 + 60}, kSelectionDown{460 + 318, 28 + 457};
constexpr POINT kOptionsProbe{496 + 150, 503 + 15}, kAboutProbe{642, 58}, kMenuProbe{402, 538}, kExitProbe{235, 185};
constexpr POINT kPuzzleLine{492, 540}, kConstructorLine{492, 565};
constexpr POINT kPuzzleNextToHole{232 + 3 * 125 + 62, 117 + 2 * 105 + 52}, kPuzzleShuffle{619, 589},
    kPuzzleExit{750, 590};
constexpr POINT kConstructorCategories[] = {{240, 115}, {334, 115}, {428, 115}, {522, 115}, {617, 115}};
constexpr POINT kConstructorVariants[] = {{93, 100}, {93, 330}};
constexpr POINT kBedroom{758, 50}, kKitchen{694, 52}, kCompany{260, 580}, kConstructorReturn{750, 590};
constexpr POINT kExitYes{225 + 147 + 32, 175 + 135 + 19};

constexpr double kSpeed = 40;

enum class Proc { None, Main, Section, Show, Other };

// What the window thread shows, read between two of its messages.
struct State {
    bool read = false;
    Proc proc = Proc::None;
    bool intro = false;
    bool show = false;  // a slide show runs
    int frames = 0, index = -1;
    bool shown = false, playing = false, busy = false;
    bool glossary = false, catalogue = false, selection = false, puzzle = false;
    bool ShowReady() const { return show && (frames == 0 || shown); }
};

bool Visible(HWND w) { return w && IsWindow(w) && IsWindowVisible(w); }

// Whether the window under a point, or one of its parents, has that class.
bool ClassAt(POINT p, const char *className) {
    for (HWND w = WindowFromPoint(p); w; w = GetParent(w)) {
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        if (std::string(name) == className) return true;
    }
    return false;
}

enum class LinkKind { Glossary, Firm, Plain };
struct Link {
    bool found = false;
    POINT at{};
};

class DamagedWalk : public ::testing::TestWithParam<std::tuple<Damage, Content>> {
  protected:
    Damage DamageKind() const { return std::get<0>(GetParam()); }
    Content Category() const { return std::get<1>(GetParam()); }
    bool Intact(Content c) const { return Category() != c; }
    Driver &App() { return *app_; }

    // The program works in the disc's folder: come back out before it is removed.
    void SetUp() override { startFolder_ = std::filesystem::current_path(); }
    void TearDown() override {
        app_.reset();
        std::error_code ignored;
        std::filesystem::current_path(startFolder_, ignored);
        disc_.reset();
    }

    State Read() {
        State s;
        OnWindowThread(App(), [&] {
            s.read = true;
            HWND screen = CurrentMainScreen ? CurrentMainScreen->window : nullptr;
            const LONG_PTR proc = screen ? GetWindowLongA(screen, GWL_WNDPROC) : 0;
            s.proc = !screen                                                  ? Proc::None
                     : proc == reinterpret_cast<LONG_PTR>(&MainScreenProc)    ? Proc::Main
                     : proc == reinterpret_cast<LONG_PTR>(&SectionScreenProc) ? Proc::Section
                     : proc == reinterpret_cast<LONG_PTR>(&SlideShowProc)     ? Proc::Show
                                                                              : Proc::Other;
            s.intro = IntroRunning.load() != 0;
            if (SlideShow *show = ActiveSlideShow) {
                s.show = true;
                s.frames = int(show->player.frameCount);
                SlideFrame *f = show->player.currentFrame.load();
                s.index = f ? int(f->index) : -1;
                s.shown = show->player.shown.load() != 0;
                s.playing = show->player.playing.load() != 0;
                s.busy = show->player.busy.load() != 0;
            }
            s.glossary = Visible(glossaryWindow);
            s.catalogue = Visible(catalogueWindow);
            s.selection = Visible(selectionWindow);
            s.puzzle = Visible(PuzzleWindow);
        });
        return s;
    }
    bool At(POINT p, const char *className) {
        bool there = false;
        OnWindowThread(App(), [&] { there = ClassAt(p, className); });
        return there;
    }

    // Waits until the program reaches a state, answering every message box on
    // the way (each is recorded and judged at the end). A step that never
    // arrives fails the walk there.
    bool Reach(const char *step, const std::function<bool(const State &)> &arrived, int timeoutMs = 30000) {
        const bool ok = App().WaitUntil(
            [&] {
                if (!App().Running()) return false;
                if (App().MessageBoxOpen()) {
                    App().AnswerMessageBox(IDOK);
                    return false;
                }
                const State s = Read();
                return s.read && arrived(s) && !App().MessageBoxOpen();
            },
            timeoutMs);
        if (!ok) {
            const State s = Read();
            ADD_FAILURE() << "the walk did not reach: " << step << (App().Running() ? "" : " (the program ended)")
                          << "; the program stands at procedure " << int(s.proc) << ", show " << s.show << " (frame "
                          << s.index << " of " << s.frames << ", playing " << s.playing << ", busy " << s.busy << ")";
            return false;
        }
        Settle();
        return true;
    }
    bool ReachClass(const char *step, POINT p, const char *className, bool present) {
        return Reach(step, [&](const State &) { return At(p, className) == present; });
    }
    // Lets the program finish what it does, answering message boxes.
    void Settle() {
        for (int i = 0; i < 50; ++i) {
            App().WaitIdle();
            if (!App().MessageBoxOpen()) return;
            App().AnswerMessageBox(IDOK);
        }
    }
    void Click(POINT p) { App().Click(p.x, p.y); }
    void ClickBox(const Box &b) { App().Click(b.CentreX(), b.CentreY()); }
    bool Sent(const std::string &command, size_t from) {
        const std::vector<std::string> lines = App().TraceLines("mci");
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].substr(0, lines[i].find(" -> ")) == command) return true;
        return false;
    }

    int Count(const std::string &command, size_t from) {
        const std::vector<std::string> lines = App().TraceLines("mci");
        int n = 0;
        for (size_t i = from; i < lines.size(); ++i) n += lines[i].substr(0, lines[i].find(" -> ")) == command;
        return n;
    }

    // The first link of each kind on the page the show stands on.
    void FindLinks(Link (&links)[3]) {
        for (Link &l : links) l = Link{};
        OnWindowThread(App(), [&] {
            SlideShow *show = ActiveSlideShow;
            if (!show || !show->player.textView) return;
            HyperTextView *view = show->player.textView;
            std::lock_guard<std::mutex> lock(TextViewLock);
            for (LONG y = 4; y < view->area.height; y += 8)
                for (LONG x = 2; x < view->area.width; x += 3) {
                    if (!HitTestHyperText(view, x, y)) continue;
                    TextParagraph *p = ParagraphAt(view, view->caretParagraph);
                    if (!p) continue;
                    const TextCell cell = CellAt(p, view->caretCell);
                    if (cell.tagNumber == 0) continue;
                    for (TextTag *t = p->tags; t; t = t->next) {
                        if (t->kind != LinkTag || t->number != cell.tagNumber || !t->value) continue;
                        const std::string target = t->value;
                        const LinkKind kind = StartsWith(target, "vocabulary:") ? LinkKind::Glossary
                                              : StartsWith(target, "base:")     ? LinkKind::Firm
                                                                                : LinkKind::Plain;
                        Link &l = links[int(kind)];
                        if (!l.found) l = Link{true, POINT{view->area.x + x, view->area.y + y}};
                    }
                }
        });
    }
    // Follows the links found on the page that are not followed yet.
    bool FollowLinks(bool (&followed)[3], bool lastFrame) {
        if (!Reach(lastFrame ? "the show paused on its last frame" : "the show paused on its first frame",
                   [&](const State &s) {
                       return s.show && !s.playing && !s.busy && (lastFrame ? s.index == s.frames - 1 : s.index <= 0);
                   }))
            return false;
        Link links[3];
        FindLinks(links);
        if (links[int(LinkKind::Glossary)].found && !followed[int(LinkKind::Glossary)]) {
            followed[int(LinkKind::Glossary)] = true;
            Click(links[int(LinkKind::Glossary)].at);
            if (!Reach("the glossary from a link", [](const State &s) { return s.glossary; })) return false;
            Click(kGlossaryOk);
            if (!Reach("the show after the glossary", [](const State &s) { return !s.glossary && s.show; }))
                return false;
        }
        if (links[int(LinkKind::Firm)].found && !followed[int(LinkKind::Firm)]) {
            followed[int(LinkKind::Firm)] = true;
            Click(links[int(LinkKind::Firm)].at);
            if (!Reach("the catalogue from a link", [](const State &s) { return s.catalogue; })) return false;
            Click(kCatalogueOk);
            if (!Reach("the show after the catalogue", [](const State &s) { return !s.catalogue && s.show; }))
                return false;
        }
        if (links[int(LinkKind::Plain)].found && !followed[int(LinkKind::Plain)]) {
            followed[int(LinkKind::Plain)] = true;
            const size_t boxes = App().MessageBoxes().size();
            Click(links[int(LinkKind::Plain)].at);
            if (!Reach("the show after a plain link's message",
                       [&](const State &s) { return s.show && App().MessageBoxes().size() > boxes; }))
                return false;
        }
        return true;
    }

    // A section screen, its first topic's show with its controls, and back.
    bool WalkSection(const SectionWalk &section, bool withLinks) {
        SCOPED_TRACE(section.name);
        ClickBox(section.mainButton);
        if (!Reach("the section screen", [](const State &s) { return s.proc == Proc::Section; })) return false;
        const size_t commands = App().TraceLines("mci").size();
        const size_t boxes = App().MessageBoxes().size();
        const uint64_t showStart = plat::ClockNowMs();
        ClickBox(section.topic);
        if (!Reach("the show or its message", [&](const State &s) {
                return s.ShowReady() || (App().MessageBoxes().size() > boxes && s.proc == Proc::Section && !s.show);
            }))
            return false;
        State s = Read();
        if (s.show && !s.ShowReady() && !Reach("the show's first frame", [](const State &s) { return s.ShowReady(); }))
            return false;
        s = Read();
        if (!s.show) {
            // Only a scenario that cannot be opened keeps the section screen.
            EXPECT_TRUE(Category() == Content::Scenarios && DamageKind() == Damage::Missing) << "no show started";
            EXPECT_EQ(s.proc, Proc::Section);
        } else {
            if (Intact(Content::Scenarios)) {
                // The show speaks and plays its tune, whether the files play or not.
                EXPECT_TRUE(App().WaitUntil([&] {
                    return Sent("open \"" + std::string(section.speech) + "\" alias speech", commands);
                })) << "no speech for "
                    << section.speech;
                EXPECT_TRUE(App().WaitUntil([&] {
                    return Sent("open \"" + std::string(section.music) + "\" alias Music", commands);
                })) << "no music "
                    << section.music;
            }
            if (withLinks) {
                bool followed[3] = {false, false, false};
                // The first page, however far playback got meanwhile, then the last.
                Click(kShowStop);
                Click(kShowRewind);
                if (!FollowLinks(followed, false)) return false;
                Click(kShowEnd);
                if (!FollowLinks(followed, true)) return false;
                if (Intact(Content::Scenarios) && Intact(Content::TextPages)) {
                    EXPECT_TRUE(followed[0] && followed[1] && followed[2]) << "a kind of link was not on the pages";
                }
            } else {
                // Every frame with its transition, speech and page, then the jumps.
                App().SetSpeed(100);
                const bool played = Reach("the show's end", [](const State &s) {
                    // Without frames playback has nothing to stop on.
                    return s.show && (s.frames == 0 || (!s.playing && !s.busy && s.index == s.frames - 1));
                });
                App().SetSpeed(kSpeed);
                if (!played) return false;
                for (POINT control : {kShowBack, kShowRewind, kShowForward, kShowEnd, kShowPlay, kShowStop})
                    Click(control);
                if (!Reach("the show after its controls", [](const State &s) { return s.show && !s.busy; }))
                    return false;
            }
            Click(kShowExit);
            if (!Reach("the section after the show", [](const State &s) { return s.proc == Proc::Section && !s.show; }))
                return false;
            // A tune that will not play is tried again at the thread's 10 ms
            // pace (platform time), not in a loop that holds a processor.
            const uint64_t showMs = plat::ClockNowMs() - showStart;
            const int opens = Count("open \"" + std::string(section.music) + "\" alias Music", commands);
            EXPECT_LE(opens, int(showMs / 10) + 2)
                << "the show's music was opened " << opens << " times in " << showMs << " ms";
        }
        Click(kReturnButton);
        return Reach("the main screen after the section", [](const State &s) { return s.proc == Proc::Main; });
    }

    bool WalkGlossary() {
        Click(kVocabularyButton);
        if (!Reach("the glossary", [](const State &s) { return s.glossary; })) return false;
        // Every letter with a page further on where it has one.
        for (int n = 0; n < 28; ++n) {
            POINT letter{};
            OnWindowThread(App(), [&] {
                letter = POINT{(glossaryItems[n].left + glossaryItems[n].right) / 2,
                               (glossaryItems[n].top + glossaryItems[n].bottom) / 2};
            });
            Click(letter);
            Click(kGlossaryNext);
        }
        App().Key("Right");
        App().Key("Tab");
        App().Key("Enter");
        Settle();
        if (!Reach("the glossary after its letters", [](const State &s) { return s.glossary; })) return false;
        Click(kGlossaryOk);
        return Reach("the main screen after the glossary",
                     [](const State &s) { return !s.glossary && s.proc == Proc::Main; });
    }
    bool WalkCatalogue() {
        Click(kCatalogueButton);
        if (!Reach("the catalogue", [](const State &s) { return s.catalogue; })) return false;
        // Every card, both ways round.
        for (int i = 0; i < 30; ++i) Click(kNextFirm);
        Click(kPreviousFirm);
        Click(kPreviousFirm);
        Click(kSearchField);
        App().Type("Дом");
        App().Key("Backspace");
        App().Key("Down");
        App().Key("Enter");
        Settle();
        if (!Reach("the catalogue after the search", [](const State &s) { return s.catalogue; })) return false;
        // Both selections narrow the list; the cards are paged through it.
        for (POINT selection : {kByProducts, kByServices}) {
            Click(selection);
            if (!Reach("a selection window", [](const State &s) { return s.selection; })) return false;
            Click(kSelectionMarkAll);
            Click(kSelectionMarkNone);
            Click(kSelectionRow);
            for (int i = 0; i < 5; ++i) Click(kSelectionDown);
            Click(kSelectionRow);
            Click(kSelectionOk);
            if (!Reach("the catalogue after a selection", [](const State &s) { return !s.selection && s.catalogue; }))
                return false;
            for (int i = 0; i < 4; ++i) Click(kNextFirm);
        }
        Click(kShowAll);
        Settle();
        Click(kCatalogueOk);
        return Reach("the main screen after the catalogue",
                     [](const State &s) { return !s.catalogue && s.proc == Proc::Main; });
    }
    // Lets a presentation window turn a few pages (ten seconds each).
    bool TurnPages(const char *step) {
        App().SetSpeed(100);
        const uint64_t until = plat::ClockNowMs() + 25000;
        const bool turned = App().WaitUntil([&] { return plat::ClockNowMs() >= until; }, 30000);
        App().SetSpeed(kSpeed);
        if (!turned) ADD_FAILURE() << "the platform clock stood still in " << step;
        Settle();
        return turned;
    }
    bool WalkPopups() {
        Click(kOptionsButton);
        if (!ReachClass("the options window", kOptionsProbe, "Options", true)) return false;
        Click(POINT{100, 100});
        if (!ReachClass("the main screen after the options", kOptionsProbe, "Options", false)) return false;
        Click(kAboutButton);
        if (!ReachClass("the about window", kAboutProbe, "AboutClass", true)) return false;
        if (!TurnPages("the about window's pages")) return false;
        Click(POINT{400, 100});
        return ReachClass("the main screen after the about window", kAboutProbe, "AboutClass", false);
    }
    bool WalkPuzzle() {
        Click(kFunButton);
        if (!ReachClass("the fun menu", kMenuProbe, "Fun_Menu", true)) return false;
        Click(kPuzzleLine);
        if (!Reach("the puzzle", [](const State &s) { return s.puzzle; })) return false;
        for (int m = 0; m < 5; ++m) Click(POINT{91, 23 + 111 * m + 55});  // each picture with its tune
        Click(kPuzzleNextToHole);
        Click(kPuzzleShuffle);
        Settle();
        if (!Reach("the puzzle after a shuffle", [](const State &s) { return s.puzzle; })) return false;
        Click(kPuzzleExit);
        return Reach("the main screen after the puzzle",
                     [](const State &s) { return !s.puzzle && s.proc == Proc::Main; });
    }
    bool WalkConstructor() {
        Click(kFunButton);
        if (!ReachClass("the fun menu", kMenuProbe, "Fun_Menu", true)) return false;
        Click(kConstructorLine);
        if (!Reach("the constructor", [](const State &s) { return s.proc == Proc::Other; })) return false;
        for (POINT room : {kBedroom, kKitchen}) {
            for (POINT category : kConstructorCategories) {
                Click(category);
                for (POINT variant : kConstructorVariants) Click(variant);
                Settle();
            }
            Click(room);
            Settle();
        }
        Click(kCompany);
        if (!ReachClass("the company window", POINT{400, 300}, "TorviClass", true)) return false;
        if (!TurnPages("the company window's pages")) return false;
        Click(POINT{100, 400});
        if (!ReachClass("the constructor after the company window", POINT{400, 300}, "TorviClass", false)) return false;
        Click(kConstructorReturn);
        return Reach("the main screen after the constructor", [](const State &s) { return s.proc == Proc::Main; });
    }
    bool WalkExit() {
        Click(kExitButton);
        if (!ReachClass("the exit window", kExitProbe, "ExitClass", true)) return false;
        Click(kExitYes);
        const bool ended = App().WaitExit(30000);
        EXPECT_TRUE(ended) << "the program did not end after Yes";
        if (ended) {
            EXPECT_EQ(App().ExitCode().value_or(-1), 0);
        }
        return ended;
    }

    void Walk() {
        nav::DriverOptions options = nav::DiscOptions();
        options.speed = kSpeed;
        options.disc = disc_->Root();
        app_ = std::make_unique<Driver>(&WinMain, options);
        if (!Reach(
                "the main screen after the intros", [](const State &s) { return s.proc == Proc::Main && !s.intro; },
                60000))
            return;
        EXPECT_TRUE(App().WaitUntil([&] { return Sent("open \"Music\\Ralv27m1.mid\" alias Music", 0); }));
        for (const SectionWalk &section : kSections)
            App().Move(section.mainButton.CentreX(), section.mainButton.CentreY());
        Settle();
        for (const SectionWalk &section : kSections)
            if (!WalkSection(section, &section == &kSections[0])) return;
        if (!WalkGlossary() || !WalkCatalogue() || !WalkPopups() || !WalkPuzzle() || !WalkConstructor()) return;
        WalkExit();
    }

    // Whether a message box is one the program shows for this damage.
    bool Allowed(const plat::MessageBoxRecord &box) const {
        static const std::regex parser("(Syntax error|Unknown effect|Not enough memory) in line [0-9]+");
        if (box.caption == "Гипертекстовый переход") return StartsWith(box.text, "Переход на ");
        switch (Category()) {
            case Content::Scenarios:
                if (box.caption == "Окно слайд-шоу") {
                    if (DamageKind() != Damage::Missing) return false;
                    for (const SectionWalk &s : kSections)
                        if (box.text == "Невозможно открыть файл " + std::string(s.scenario)) return true;
                    return false;
                }
                if (box.caption == "Slide-Show Scenario Parser") return std::regex_match(box.text, parser);
                // A damaged scenario may name a text file that is not there.
                return box.caption == "Загрузка текстового файла" && StartsWith(box.text, "Не найден текст ");
            case Content::TextPages:
                if (DamageKind() != Damage::Missing || box.caption != "Загрузка текстового файла") return false;
                for (const SectionWalk &s : kSections)
                    if (box.text == "Не найден текст " + std::string(s.textPage) + "\n") return true;
                return false;
            case Content::Games:
                // Pictures decoded for the screen and the strips, or a room's layers.
                if (!StartsWith(box.text, "Не могу загрузить картинку Constructor\\")) return false;
                if (box.caption == "Конструктор / Load_Dithered") return EndsWith(box.text, ".jpg");
                return box.caption == "Конструктор" && EndsWith(box.text, ".bmp");
            default:
                return false;
        }
    }
    static int Count(const std::vector<plat::MessageBoxRecord> &boxes, const std::string &caption,
                     const std::string &text) {
        int n = 0;
        for (const auto &b : boxes) n += b.caption == caption && (text.empty() || b.text == text);
        return n;
    }
    void CheckMessages() {
        const std::vector<plat::MessageBoxRecord> boxes = App().MessageBoxes();
        for (const auto &box : boxes)
            EXPECT_TRUE(Allowed(box)) << "message box \"" << box.caption << "\": " << box.text;
        if (DamageKind() == Damage::Missing && Category() == Content::Scenarios) {
            for (const SectionWalk &s : kSections)
                EXPECT_EQ(Count(boxes, "Окно слайд-шоу", "Невозможно открыть файл " + std::string(s.scenario)), 1);
        }
        if (DamageKind() == Damage::Missing && Category() == Content::TextPages) {
            for (const SectionWalk &s : kSections)
                EXPECT_EQ(
                    Count(boxes, "Загрузка текстового файла", "Не найден текст " + std::string(s.textPage) + "\n"), 1);
        }
        if (DamageKind() == Damage::Missing && Category() == Content::Games) {
            EXPECT_GE(
                Count(boxes, "Конструктор / Load_Dithered", "Не могу загрузить картинку Constructor\\Background.jpg"),
                1);
            EXPECT_GE(Count(boxes, "Конструктор", ""), 1) << "no layer was reported";
        }
        if ((DamageKind() == Damage::Truncated || DamageKind() == Damage::CorruptedHeader) &&
            Category() == Content::Scenarios) {
            EXPECT_GE(Count(boxes, "Slide-Show Scenario Parser", ""), 1);
        }
        if (Intact(Content::Scenarios) && Intact(Content::TextPages)) {
            EXPECT_EQ(Count(boxes, "Гипертекстовый переход", "Переход на Англия"), 1);
        }
    }

    std::filesystem::path startFolder_;
    std::unique_ptr<DamagedDisc> disc_;
    std::unique_ptr<Driver> app_;
};

TEST_P(DamagedWalk, GoesOnWithOnlyItsOwnMessagesAndEndsCleanly) {
    disc_ = std::make_unique<DamagedDisc>(E2E_DISC_DIR, Category(), DamageKind());
    ASSERT_FALSE(disc_->DamagedFiles().empty()) << "the disc has no file of this kind";
    Walk();
    CheckMessages();
    EXPECT_FALSE(App().Running());
}

INSTANTIATE_TEST_SUITE_P(Disc, DamagedWalk,
                         ::testing::Combine(::testing::Values(Damage::Missing, Damage::Truncated, Damage::CorruptedBody,
                                                              Damage::CorruptedHeader),
                                            ::testing::Values(Content::Pictures, Content::Buttons, Content::Movies,
                                                              Content::Music, Content::Speech, Content::Scenarios,
                                                              Content::TextPages, Content::Catalogue, Content::Glossary,
                                                              Content::Games)),
                         [](const ::testing::TestParamInfo<std::tuple<Damage, Content>> &info) {
                             return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace damaged
