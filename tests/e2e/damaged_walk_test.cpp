// The whole program walked on damaged copies of the sample disc: for every
// kind of damage and every kind of content, all six sections with a show each
// (speech, music, the page's links into the glossary, the catalogue and a
// plain target), the bottom-bar windows, both games and the exit. Each step
// must reach the window it leads to, every message box must be one the program
// has for that failure, and the program must end with code 0.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/intro_movie.h"
#include "app/screen_switching.h"
#include "app/section_screen.h"
#include "base/program_state.h"
#include "damaged_disc.h"
#include "disc_images.h"
#include "features/catalogue/catalogue_window.h"
#include "features/catalogue/selection_window.h"
#include "features/games/puzzle.h"
#include "features/glossary/glossary_window.h"
#include "features/hypertext/hyper_text_document.h"
#include "features/hypertext/hyper_text_view.h"
#include "features/slideshow/slide_player.h"
#include "features/slideshow/slide_show.h"
#include "internal/clock.h"
#include "internal/content_files.h"
#include "internal/disc_image.h"
#include "navigation_app.h"
#include "toolkit/screen_window.h"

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

// Each section's first topic, as the manifest places it, with what its show plays first.
constexpr SectionWalk Walk(const char *name, int s, const char *textPage, const char *speech, const char *music) {
    const content::Section &section = content::kSection[s];
    return {name, section.place, section.topics[0].place, section.topics[0].scenario, textPage, speech, music};
}
const SectionWalk kSections[] = {
    Walk("Traditions", 0, "Traditions_Window\\Cottedges.Txt", "Traditions_Window\\Cottedges\\Speech1.wav",
         "Music\\Traditions.mid"),
    Walk("Modern", 1, "Modern_Window\\Tendentions.Txt", "Modern_Window\\Tendentions\\Speech1.wav", "Music\\Modern.mid"),
    Walk("Equipment", 2, "Equipment_Window\\Water.Txt", "Equipment_Window\\Water\\Speech1.wav", "Music\\Equipment.mid"),
    Walk("Technology", 3, "Technology_Window\\Founding.Txt", "Technology_Window\\Founding\\Speech1.wav",
         "Music\\Technology.mid"),
    Walk("Interior", 4, "Interior_Window\\Planning.Txt", "Interior_Window\\Planning\\Speech1.wav",
         "Music\\Interior.mid"),
    Walk("Landscapes", 5, "Landscapes_Window\\Location.Txt", "Landscapes_Window\\Location\\Speech1.wav",
         "Music\\Landscapes.mid"),
};

// Screen-area points of the controls the walk uses.
using nav::Centre;
constexpr POINT kCatalogueButton = Centre(content::kBar[content::kBarCatalogue].place),
                kVocabularyButton = Centre(content::kBar[content::kBarVocabulary].place),
                kFunButton = Centre(content::kBar[content::kBarFun].place),
                kOptionsButton = Centre(content::kBar[content::kBarOptions].place),
                kAboutButton = Centre(content::kBar[content::kBarAbout].place),
                kExitButton = Centre(content::kBar[content::kBarExit].place), kReturnButton = kExitButton;
constexpr POINT kShowStop = Centre(content::kShowControl[content::kShowStop].place),
                kShowPlay = Centre(content::kShowControl[content::kShowPlay].place),
                kShowRewind = Centre(content::kShowControl[content::kShowRewind].place),
                kShowBack = Centre(content::kShowControl[content::kShowBack].place),
                kShowForward = Centre(content::kShowControl[content::kShowForward].place),
                kShowEnd = Centre(content::kShowControl[content::kShowEnd].place),
                kShowExit = Centre(content::kShowControl[content::kShowExit].place);
using nav::kByProducts, nav::kByServices, nav::kCatalogueOk, nav::kNextFirm, nav::kPreviousFirm, nav::kSearchField,
    nav::kShowAll;
using nav::kConstructorLine, nav::kPuzzleExit, nav::kPuzzleLine, nav::kPuzzleShuffle;
using nav::kGlossaryNext, nav::kGlossaryOk;
using nav::kSelectionDown, nav::kSelectionMarkAll, nav::kSelectionMarkNone, nav::kSelectionOk;
// Points inside the windows (a list row, their pictures' ground).
constexpr POINT kSelectionRow{content::kSelectionPlace.left + 150, content::kSelectionPlace.top + 60};
constexpr POINT kOptionsProbe{content::kOptionsPlace.left + 150, content::kOptionsPlace.top + 15}, kAboutProbe{642, 58},
    kMenuProbe{content::kFunMenuPlace.left + 10, content::kFunMenuPlace.top + 10}, kExitProbe{235, 185};
constexpr POINT kPuzzleNextToHole{PuzzleCellX(11) + kPuzzleCellWidth / 2, PuzzleCellY(11) + kPuzzleCellHeight / 2};
constexpr POINT kConstructorCategories[] = {nav::ConstructorButtonAt(kFloor), nav::ConstructorButtonAt(kWalls),
                                            nav::ConstructorButtonAt(kCeiling), nav::ConstructorButtonAt(kFurniture),
                                            nav::ConstructorButtonAt(kTables)};
constexpr POINT kConstructorVariants[] = {nav::ConstructorVariantAt(0), nav::ConstructorVariantAt(2)};
constexpr POINT kBedroom = nav::kConstructorBedroom, kKitchen = nav::kConstructorKitchen,
                kCompany = nav::kConstructorCompany, kConstructorReturn = nav::kConstructorReturn;
constexpr POINT kExitYes = nav::OnExitWindow(content::kExitYesButton.place);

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

class WalkFixture : public ::testing::Test {
  protected:
    virtual Damage DamageKind() const = 0;
    virtual Content Category() const = 0;
    bool Intact(Content c) const { return DamageKind() == Damage::None || Category() != c; }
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
                s.shown = show->player.reports.shown.load() != 0;
                s.playing = show->player.requests.playing.load() != 0;
                s.busy = show->player.reports.busy.load() != 0;
            }
            s.glossary = Visible(GlossaryWindow());
            s.catalogue = Visible(CatalogueWindow());
            s.selection = Visible(SelectionWindow());
            s.puzzle = Visible(CurrentPuzzleWindow());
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
        // Every step ends on a display that a full repaint draws the same.
        EXPECT_TRUE(App().RepaintsAlike(
            step, [] { return ActiveSlideShow && ActiveSlideShow->player.reports.changing.load(); }));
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
    bool Hostile() const { return DamageKind() > Damage::CorruptedHeader; }
    // On a hostile disc every click may open such a file: the window thread
    // must answer the next step within a second of platform time, run at
    // real-time speed for the measure.
    void Click(POINT p) {
        if (!Hostile()) return App().Click(p.x, p.y);
        App().SetSpeed(1);
        App().Click(p.x, p.y);
        const uint64_t from = plat::ClockNowMs();
        const bool answered = App().OnWindowThread([] {}, 5000);
        const uint64_t took = plat::ClockNowMs() - from;
        App().SetSpeed(kSpeed);
        EXPECT_TRUE(answered && took <= 1000)
            << "the click at " << p.x << " " << p.y << " held the window thread " << took << " ms";
    }
    void ClickBox(const Box &b) { Click(POINT{b.CentreX(), b.CentreY()}); }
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
                    for (const TextTag &t : p->tags) {
                        if (t.kind != LinkTag || t.number != cell.tagNumber) continue;
                        const std::string target = t.value;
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
        // The show's start waits for its first frame's transition: the time
        // to the show is bounded by the step below instead.
        App().Click(section.topic.CentreX(), section.topic.CentreY());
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
            EXPECT_TRUE(Category() == Content::Scenarios && ReadsAsMissing(DamageKind())) << "no show started";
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
                // Stop pauses, which waits for the playback thread to finish the
                // step it is drawing (a transition runs for seconds at real speed):
                // a wait of its own, not an open, so it is not timed.
                App().Click(kShowStop.x, kShowStop.y);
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
                if (const GlossaryState *glossary = GlossaryStateOf(GlossaryWindow()))
                    letter = POINT{(glossary->items[n].left + glossary->items[n].right) / 2,
                                   (glossary->items[n].top + glossary->items[n].bottom) / 2};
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
        // The game first waits for the main-screen music to stop (a wait of
        // its own, polled): the puzzle's own steps below are bounded instead.
        App().Click(kPuzzleLine.x, kPuzzleLine.y);
        if (!Reach("the puzzle", [](const State &s) { return s.puzzle; })) return false;
        for (int m = 0; m < content::kPuzzlePictures; ++m)
            Click(Centre(content::PuzzleThumbnail(m)));  // each picture with its tune
        Click(kPuzzleNextToHole);
        // The shuffle plays its moves with their sounds before it returns.
        App().Click(kPuzzleShuffle.x, kPuzzleShuffle.y);
        Settle();
        if (!Reach("the puzzle after a shuffle", [](const State &s) { return s.puzzle; })) return false;
        Click(kPuzzleExit);
        return Reach("the main screen after the puzzle",
                     [](const State &s) { return !s.puzzle && s.proc == Proc::Main; });
    }
    bool WalkConstructor() {
        Click(kFunButton);
        if (!ReachClass("the fun menu", kMenuProbe, "Fun_Menu", true)) return false;
        // As for the puzzle, the music stops first.
        App().Click(kConstructorLine.x, kConstructorLine.y);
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
        App().Click(kExitYes.x, kExitYes.y);  // the program ends: nothing is left to answer
        const bool ended = App().WaitExit(30000);
        EXPECT_TRUE(ended) << "the program did not end after Yes";
        if (ended) {
            EXPECT_EQ(App().ExitCode().value_or(-1), 0);
        }
        return ended;
    }

    void Walk(const std::string &disc) {
        nav::DriverOptions options = nav::DiscOptions();
        options.speed = kSpeed;
        options.disc = disc;
        app_ = std::make_unique<Driver>(&WinMain, options);
        if (!Reach(
                "the main screen after the intros", [](const State &s) { return s.proc == Proc::Main && !s.intro; },
                60000))
            return;
        EXPECT_TRUE(
            App().WaitUntil([&] { return Sent(std::string("open \"") + content::kMainMusic + "\" alias Music", 0); }));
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
        if (DamageKind() == Damage::None) return false;
        switch (Category()) {
            case Content::Scenarios:
                if (box.caption == "Окно слайд-шоу") {
                    if (!ReadsAsMissing(DamageKind())) return false;
                    for (const SectionWalk &s : kSections)
                        if (box.text == "Невозможно открыть файл " + std::string(s.scenario)) return true;
                    return false;
                }
                if (box.caption == "Slide-Show Scenario Parser") return std::regex_match(box.text, parser);
                // A damaged scenario may name a text file that is not there.
                return box.caption == "Загрузка текстового файла" && StartsWith(box.text, "Не найден текст ");
            case Content::TextPages:
                if (!ReadsAsMissing(DamageKind()) || box.caption != "Загрузка текстового файла") return false;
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
        if (ReadsAsMissing(DamageKind()) && Category() == Content::Scenarios) {
            for (const SectionWalk &s : kSections)
                EXPECT_EQ(Count(boxes, "Окно слайд-шоу", "Невозможно открыть файл " + std::string(s.scenario)), 1);
        }
        if (ReadsAsMissing(DamageKind()) && Category() == Content::TextPages) {
            for (const SectionWalk &s : kSections)
                EXPECT_EQ(
                    Count(boxes, "Загрузка текстового файла", "Не найден текст " + std::string(s.textPage) + "\n"), 1);
        }
        if (ReadsAsMissing(DamageKind()) && Category() == Content::Games) {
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

    // A hostile file is traced as the program asked for it: a link out of the
    // disc as missing, the others as damaged.
    void CheckTrace() {
        if (!Hostile()) return;
        // The slide show bounds its scenario's size itself, and the media
        // devices refuse a folder or an oversized file, without a trace (their
        // MCI command's error is traced).
        const bool media =
            Category() == Content::Movies || Category() == Content::Music || Category() == Content::Speech;
        if ((DamageKind() == Damage::Sparse4GiB || DamageKind() == Damage::Folder) &&
            (media || (Category() == Content::Scenarios && DamageKind() == Damage::Sparse4GiB)))
            return;
        const std::string channel =
            DamageKind() == Damage::LinkToDevZero || DamageKind() == Damage::LinkOutside ? "missing" : "damaged";
        std::set<std::string> damagedFiles;
        for (const std::string &f : disc_->DamagedFiles()) damagedFiles.insert(Lower(f));
        int traced = 0;
        for (std::string line : App().TraceLines(channel)) {
            if (channel == "damaged") line = line.substr(0, line.find(": "));
            std::replace(line.begin(), line.end(), '\\', '/');
            traced += int(damagedFiles.count(Lower(line)));
        }
        EXPECT_GT(traced, 0) << "no damaged file was traced as " << channel;
    }

    // Whole-file reads are bounded: the peak memory of the whole walk.
    static void CheckPeakMemory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return;  // the sanitizers' shadow memory and quarantine count in the peak
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        return;
#endif
#endif
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        EXPECT_LT(usage.ru_maxrss, 400 * 1024) << "peak memory " << usage.ru_maxrss / 1024 << " MB";
    }

    std::filesystem::path startFolder_;
    std::unique_ptr<DamagedDisc> disc_;
    std::unique_ptr<Driver> app_;
};

class DamagedWalk : public WalkFixture, public ::testing::WithParamInterface<std::tuple<Damage, Content>> {
  protected:
    Damage DamageKind() const override { return std::get<0>(GetParam()); }
    Content Category() const override { return std::get<1>(GetParam()); }
};

TEST_P(DamagedWalk, GoesOnWithOnlyItsOwnMessagesAndEndsCleanly) {
    disc_ = std::make_unique<DamagedDisc>(E2E_DISC_DIR, Category(), DamageKind());
    ASSERT_FALSE(disc_->DamagedFiles().empty()) << "the disc has no file of this kind";
    Walk(disc_->Root());
    CheckMessages();
    CheckTrace();
    EXPECT_FALSE(App().Running());
    CheckPeakMemory();
}

// The same walk on disc images of the sample disc, whole or with one kind of
// its files damaged before the image is made: the program reads the image as
// it reads the folder, with the same messages.
struct ImageCase {
    images::Kind kind;
    Damage damage;
    Content content;
};

class ImageWalk : public WalkFixture, public ::testing::WithParamInterface<ImageCase> {
  protected:
    Damage DamageKind() const override { return GetParam().damage; }
    Content Category() const override { return GetParam().content; }
};

TEST_P(ImageWalk, RunsFromTheImageAsFromTheFolder) {
    disc_ = std::make_unique<DamagedDisc>(E2E_DISC_DIR, Category(), DamageKind());
    const images::Image image(disc_->Root(), GetParam().kind);
    Walk(image.Path());
    CheckMessages();
    EXPECT_FALSE(App().Running());
    // Every file came from the image: none was missing that the folder has.
    if (DamageKind() == Damage::None) {
        EXPECT_TRUE(App().TraceLines("missing").empty());
    }
}

// Damage to the image itself: the walk on the damaged image and the walk on
// a folder holding what that image still shows give the same message boxes
// and the same missing files. The damage spares the shows and pages the walk
// follows, so that the walk's own checks hold as on an intact disc.
enum class ImageDamage { CutShort, SectorOfZeros, BadDirectoryRecord };

class DamagedImageWalk : public WalkFixture, public ::testing::WithParamInterface<ImageDamage> {
  protected:
    Damage DamageKind() const override { return Damage::CorruptedBody; }
    Content Category() const override { return Content::Pictures; }

    static std::string ReadAll(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Where a file of the sample disc starts in the image.
    static size_t Offset(const std::string &image, const std::string &relative) {
        const std::string bytes = ReadAll(std::string(E2E_DISC_DIR) + "/" + relative);
        // The whole file: buttons share their first rows with other buttons.
        const size_t at = image.find(bytes);
        if (bytes.size() < 4096 || at == std::string::npos || at % 2048)
            throw std::runtime_error("not found: " + relative);
        return at;
    }
    static std::string Damaged(std::string image, ImageDamage damage) {
        switch (damage) {
            case ImageDamage::CutShort:
                // Into the last files of the image: a topic the walk does not show.
                return image.substr(0, Offset(image, "Traditions_Window/USA.0.bmp") + 1000);
            case ImageDamage::SectorOfZeros: {
                const size_t at = Offset(image, "Traditions_Window/Traditions.jpg") + 2 * 2048;
                image.replace(at, 2048, 2048, '\0');
                return image;
            }
            case ImageDamage::BadDirectoryRecord: {
                // The records naming the main music, in every tree, get a
                // length that runs past their sector.
                for (const std::string &name : {std::string("RALV27M1.MID;1"), std::string("Ralv27m1.mid"),
                                                std::string("\0R\0a\0l\0v\0\x32\0\x37\0m\0\x31\0.\0m\0i\0d", 24)}) {
                    for (size_t at = image.find(name); at != std::string::npos; at = image.find(name, at + 1))
                        if (at >= 33 + 18 * 2048) image[at - 33] = char(0xF0);
                }
                return image;
            }
        }
        return image;
    }
    // What the image shows, written out as a folder.
    static void CopyTree(plat::ContentBacking &disc, const std::string &dir, const std::filesystem::path &to) {
        std::vector<std::string> names;
        disc.List(dir, &names);
        for (const std::string &name : names) {
            const std::string path = dir.empty() ? name : dir + "/" + name;
            if (disc.Stat(path)->directory) {
                std::filesystem::create_directories(to / path);
                CopyTree(disc, path, to);
                continue;
            }
            std::unique_ptr<plat::ContentFile> file = disc.Open(path);
            std::string bytes(size_t(file->Size()), '\0');
            bytes.resize(size_t(std::max<int64_t>(0, file->ReadAt(0, bytes.data(), bytes.size()))));
            std::ofstream(to / path, std::ios::binary) << bytes;
        }
    }
    struct Outcome {
        std::vector<std::string> boxes, missing;
        int exitCode = -1;
    };
    Outcome WalkOn(const std::string &disc) {
        Walk(disc);
        Outcome o;
        for (const auto &box : App().MessageBoxes()) o.boxes.push_back(box.caption + ": " + box.text);
        // Which files were missing; how often the program asked again depends on timing.
        o.missing = App().TraceLines("missing");
        std::sort(o.boxes.begin(), o.boxes.end());
        std::sort(o.missing.begin(), o.missing.end());
        o.missing.erase(std::unique(o.missing.begin(), o.missing.end()), o.missing.end());
        o.exitCode = App().ExitCode().value_or(-1);
        app_.reset();
        return o;
    }
    // The same in a child process (the program runs once a process), its
    // outcome handed back through a file: a line per box, a blank line, a
    // line per missing file, a blank line, the exit code.
    Outcome WalkInChild(const std::string &disc, const std::filesystem::path &report) {
        const pid_t child = fork();
        if (child == 0) {
            const Outcome o = WalkOn(disc);
            std::ofstream out(report);
            for (const std::string &b : o.boxes) out << b << '\n';
            out << '\n';
            for (const std::string &m : o.missing) out << m << '\n';
            out << '\n' << o.exitCode << '\n';
            out.close();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the walk on the folder failed";
        Outcome o;
        std::ifstream in(report);
        std::string line;
        while (std::getline(in, line) && !line.empty()) o.boxes.push_back(line);
        while (std::getline(in, line) && !line.empty()) o.missing.push_back(line);
        in >> o.exitCode;
        return o;
    }
};

TEST_P(DamagedImageWalk, GivesWhatTheSameDamageToAFolderGives) {
    const images::Image image(E2E_DISC_DIR, images::Kind::JolietAndRockRidge);
    const std::string damaged = Damaged(ReadAll(image.Path()), GetParam());
    const std::filesystem::path dir = std::filesystem::path(image.Path()).parent_path();
    std::ofstream(dir / "damaged.iso", std::ios::binary) << damaged;
    std::string error;
    const std::shared_ptr<plat::ContentBacking> shown = plat::OpenDiscImage((dir / "damaged.iso").string(), &error);
    ASSERT_TRUE(shown) << error;
    std::filesystem::create_directory(dir / "folder");
    CopyTree(*shown, "", dir / "folder");

    const Outcome fromFolder = WalkInChild((dir / "folder").string(), dir / "folder-walk.txt");
    const Outcome fromImage = WalkOn((dir / "damaged.iso").string());
    EXPECT_EQ(fromImage.exitCode, 0);
    EXPECT_EQ(fromImage.boxes, fromFolder.boxes);
    EXPECT_EQ(fromImage.missing, fromFolder.missing);
    // The damage showed: the walk met it.
    EXPECT_FALSE(fromImage.boxes.empty() && fromImage.missing.empty() && GetParam() != ImageDamage::SectorOfZeros);
}

INSTANTIATE_TEST_SUITE_P(Image, DamagedImageWalk,
                         ::testing::Values(ImageDamage::CutShort, ImageDamage::SectorOfZeros,
                                           ImageDamage::BadDirectoryRecord),
                         [](const ::testing::TestParamInfo<ImageDamage> &info) {
                             switch (info.param) {
                                 case ImageDamage::CutShort:
                                     return std::string("CutShort");
                                 case ImageDamage::SectorOfZeros:
                                     return std::string("SectorOfZeros");
                                 case ImageDamage::BadDirectoryRecord:
                                     return std::string("BadDirectoryRecord");
                             }
                             return std::string("?");
                         });

INSTANTIATE_TEST_SUITE_P(
    Image, ImageWalk,
    ::testing::Values(ImageCase{images::Kind::Joliet, Damage::None, Content::Pictures},
                      ImageCase{images::Kind::RockRidge, Damage::None, Content::Pictures},
                      ImageCase{images::Kind::JolietAndRockRidge, Damage::None, Content::Pictures},
                      ImageCase{images::Kind::PlainNames, Damage::None, Content::Pictures},
                      ImageCase{images::Kind::Mode1Cue, Damage::None, Content::Pictures},
                      ImageCase{images::Kind::Mode2Cue, Damage::None, Content::Pictures},
                      ImageCase{images::Kind::Mode1BinAlone, Damage::None, Content::Pictures},
                      ImageCase{images::Kind::JolietAndRockRidge, Damage::Missing, Content::TextPages},
                      ImageCase{images::Kind::JolietAndRockRidge, Damage::Truncated, Content::Movies},
                      ImageCase{images::Kind::Mode1Cue, Damage::CorruptedBody, Content::Speech},
                      ImageCase{images::Kind::PlainNames, Damage::CorruptedHeader, Content::Pictures},
                      ImageCase{images::Kind::Joliet, Damage::Truncated, Content::Scenarios},
                      ImageCase{images::Kind::RockRidge, Damage::CorruptedHeader, Content::Music}),
    [](const ::testing::TestParamInfo<ImageCase> &info) {
        std::string name = images::Name(info.param.kind);
        if (info.param.damage != Damage::None)
            name += std::string("_") + Name(info.param.damage) + "_" + Name(info.param.content);
        return name;
    });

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

std::string HostileName(const ::testing::TestParamInfo<std::tuple<Damage, Content>> &info) {
    return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, DamagedWalk,
    ::testing::Combine(::testing::Values(Damage::LinkToDevZero, Damage::LinkOutside, Damage::Fifo, Damage::Folder),
                       ::testing::Values(Content::Pictures, Content::Buttons, Content::Movies, Content::Music,
                                         Content::Speech, Content::Scenarios, Content::TextPages, Content::Catalogue,
                                         Content::Glossary, Content::Games)),
    HostileName);
// Files of 4 GiB where the file layer reads them whole; movies and sounds,
// which play as they are read, have walks of their own with the media.
INSTANTIATE_TEST_SUITE_P(Hostile4GiB, DamagedWalk,
                         ::testing::Combine(::testing::Values(Damage::Sparse4GiB),
                                            ::testing::Values(Content::Pictures, Content::Buttons, Content::Music,
                                                              Content::Scenarios, Content::TextPages,
                                                              Content::Catalogue, Content::Glossary, Content::Games)),
                         HostileName);

}  // namespace
}  // namespace damaged
