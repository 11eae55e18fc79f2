/*
 * Takes a picture of the guide's windows for the monkey in two steps. LookAtWindows walks the
 * window tree under the world lock, picks the current window and, when a message box is open, the
 * next enabled one below it, and fills in their child windows as targets. LookAtScreen then works
 * on that same view: it compares the class names and reuses the rectangles found by the first
 * step, so it must run second. Both steps pass targets through one clipping helper, which keeps
 * each aim point inside its window and the display.
 */
#include "program_view.h"

#include <algorithm>

#include "app/intro_movie.h"
#include "app/screen_switching.h"
#include "base/program_state.h"
#include "features/games/constructor.h"
#include "features/slideshow/slide_buttons.h"
#include "features/slideshow/slide_show.h"
#include "internal/display.h"
#include "internal/input.h"
#include "internal/world_lock.h"
#include "toolkit/image_button.h"
#include "toolkit/screen_window.h"
#include "user/user_state.h"

namespace monkey {
namespace {

// Boxes that don't meet come out inverted, not clamped: 0..10 cut to 20..30 gives left 20 and
// right 10, which Empty() reports.
Box Cut(Box b, const Box &to) {
    b.left = std::max(b.left, to.left);
    b.top = std::max(b.top, to.top);
    b.right = std::min(b.right, to.right);
    b.bottom = std::min(b.bottom, to.bottom);
    return b;
}

Box FromIntRect(const plat::IntRect &r) { return {r.left, r.top, r.right, r.bottom}; }

// A place to aim at, cut to the window it lies in.
struct TargetList {
    // Points into the view being filled and owns nothing, so a list must not outlive its view.
    std::vector<Box> *targets;
    Box within;
};

void AddTarget(const TargetList &list, Box b) {
    b = Cut(b, list.within);
    if (!b.Empty()) list.targets->push_back(b);
}

// Works for each button type with left, top, width and height. Those are relative to the screen
// window's client area: with origin.x 100, left 10 and width 30 span 110 to 140.
template <typename Button>
void AddButton(const TargetList &list, const Button &b, POINT origin) {
    AddTarget(list, {origin.x + int(b.left), origin.y + int(b.top), origin.x + int(b.left + b.width),
                     origin.y + int(b.top + b.height)});
}

// Walks depth first. A hidden window ends its branch, while a disabled one loses only its own
// target and its children are still visited. The clip box stays that of the top-level window at
// each depth.
void CollectChildren(const plat::user::Window &parent, const std::string &path, ProgramView *view,
                     const TargetList &list) {
    using namespace plat::user;
    for (HWND h : parent.children) {
        const Window *c = Find(h);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        const std::string name = path + "/" + (c->cls ? c->cls->name : std::string("?"));
        view->windowNames.push_back(name);
        if (!IsReallyDisabled(*c)) AddTarget(list, FromIntRect(DisplayRect(*c)));
        CollectChildren(*c, name, view, list);
    }
}

}  // namespace

ProgramView LookAtWindows() {
    using namespace plat::user;
    ProgramView view;
    view.messageBox = plat::IsMessageBoxOpen();
    if (view.messageBox) {
        // A result of 0 marks a box not yet answered. If several are open, the last one in the log
        // gives the type.
        for (const plat::MessageBoxRecord &r : plat::MessageBoxLog())
            if (r.result == 0) view.messageBoxType = r.type;
    }
    // Held until the return, so the whole tree is walked under one lock.
    plat::WorldGuard lock(plat::WorldLock());
    const Box display{0, 0, plat::DisplayWidth(), plat::DisplayHeight()};
    for (HWND h : State().topLevels) {
        const Window *w = Find(h);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        const std::string name = w->cls ? w->cls->name : std::string("?");
        view.windowNames.push_back(name);
        // Owners of a modal window are disabled; the first enabled one from
        // the top is the one the user deals with. Below a message box the
        // next enabled one still takes clicks: a box of no owner disables
        // nothing.
        const bool under = !view.topClass.empty();
        // With a message box on top of windows A and B, all enabled, the box becomes top, A
        // becomes behind and B is passed over. Its name is already in windowNames by then.
        if ((under && (!view.messageBox || !view.behindClass.empty())) || (w->style & WS_DISABLED)) continue;
        const Box rect = Cut(FromIntRect(w->rect), display);
        // A window wholly off the display must not become the current one, since there would be
        // nowhere in it to click.
        if (rect.Empty()) continue;
        (under ? view.behindClass : view.topClass) = name;
        (under ? view.behind : view.top) = rect;
        CollectChildren(*w, name, &view, TargetList{under ? &view.behindTargets : &view.targets, rect});
    }
    return view;
}

// Leaves the view untouched when there is no visible screen window, so view->screen stays as it
// was.
void LookAtScreen(ProgramView *view) {
    if (!CurrentMainScreen) return;
    HWND screen = CurrentMainScreen->window;
    if (!screen || !IsWindowVisible(screen)) return;
    POINT origin{0, 0};
    ClientToScreen(screen, &origin);
    // The installed window procedure tells which part of the program runs the screen now, and so
    // which record holds its buttons.
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongA(screen, GWL_WNDPROC));
    // The screen's buttons go with the backdrop: the current window, or the
    // one behind a message box.
    const bool current = view->topClass == "Background";
    // When this is false the screen is still named below, but no buttons are added.
    const bool usable = IsWindowEnabled(screen) && (current || view->behindClass == "Background");
    const TargetList list =
        current ? TargetList{&view->targets, view->top} : TargetList{&view->behindTargets, view->behind};
    if (proc == &MainScreenProc) {
        view->screen = "main";
        if (usable)
            for (LONG i = 0; i < CurrentMainScreen->buttonCount; ++i)
                if (CurrentMainScreen->buttons[i]) AddButton(list, *CurrentMainScreen->buttons[i], origin);
    } else if (proc == &SectionScreenProc) {
        const auto *section = reinterpret_cast<const ScreenWindow *>(GetWindowLongA(screen, GWL_USERDATA));
        view->screen = std::string("section ") + (section ? section->folder : "?");
        if (usable && section)
            for (LONG i = 0; i < section->buttonCount; ++i)
                if (section->buttons[i]) AddButton(list, *section->buttons[i], origin);
    } else if (proc == &SlideShowProc) {
        view->screen = "slide show";
        if (usable && ActiveSlideShow) {
            for (LONG i = 0; i < ActiveSlideShow->controlButtonCount; ++i)
                if (ActiveSlideShow->controlButtons[i]) AddButton(list, *ActiveSlideShow->controlButtons[i], origin);
            if (ActiveSlideShow->optionsButton) AddButton(list, *ActiveSlideShow->optionsButton, origin);
        }
    } else if (proc == &ConstructorWindowProc) {
        view->screen = "constructor";
    } else if (proc == &IntroProc) {
        view->screen = "intro";
    } else {
        view->screen = "other";
    }
}

bool SlideChangeUnderWay() { return ActiveSlideShow && ActiveSlideShow->player.reports.changing.load(); }

}  // namespace monkey
