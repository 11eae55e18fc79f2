// The properties the soak relies on: a seed replays its actions, aimed actions
// land inside the window the program shows, and a message box never stalls a
// run.
#include "event_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace monkey {
namespace {

// A full-size screen with two targets that don't overlap; the second touches the bottom edge,
// where an off-by-one in aiming would leave the window.
ProgramView Screen() {
    ProgramView v;
    v.topClass = "Background";
    v.top = {0, 0, 800, 600};
    v.targets = {{10, 148, 320, 189}, {496, 580, 592, 600}};
    return v;
}

// Has no targets, so aiming falls back to the whole window. Its origin isn't zero, which exposes a
// point computed without the window's offset.
ProgramView Popup() {
    ProgramView v;
    v.topClass = "ExitClass";
    v.top = {250, 200, 550, 400};
    return v;
}

// Every third view is the pop-up, starting with the first, so the replay covers changes of window
// as well as the random draws.
std::vector<Action> Actions(uint64_t seed, int count) {
    EventStream stream(seed);
    std::vector<Action> out;
    for (int i = 0; i < count; ++i) out.push_back(stream.Next(i % 3 ? Screen() : Popup()));
    return out;
}

TEST(EventStreamTest, TheSameSeedReplaysTheSameActionsAndAnotherDoesNot) {
    EXPECT_EQ(Actions(12345, 500), Actions(12345, 500));
    EXPECT_NE(Actions(12345, 500), Actions(12346, 500));
}

TEST(EventStreamTest, ARestoredStreamGoesOnAsTheOriginal) {
    EventStream original(4242);
    for (int i = 0; i < 300; ++i) original.Next(Screen());
    // Starts from a different seed on purpose: the sequences can agree only if Restore replaces
    // the generator's whole state.
    EventStream copy(1);
    copy.Restore(original.State());
    // Both streams must see the same views, since an action depends on the view as well as on the
    // draws. The comparison covers every field of Action.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(copy.Next(Popup()), original.Next(Popup())) << i;
}

TEST(EventStreamTest, PointerActionsLandInsideTheShownWindow) {
    struct Case {
        const char *name;
        ProgramView view;
    };
    for (const Case &c : {Case{"screen with targets", Screen()}, Case{"pop-up without targets", Popup()}}) {
        SCOPED_TRACE(c.name);
        EventStream stream(7);
        int aimed = 0, onTarget = 0;
        for (int i = 0; i < 2000; ++i) {
            const Action a = stream.Next(c.view);
            // Keys, typing, pauses and close requests carry no point to check.
            if (a.kind != ActionKind::Click && a.kind != ActionKind::RightClick && a.kind != ActionKind::Move &&
                a.kind != ActionKind::Drag)
                continue;
            ++aimed;
            const auto inside = [&](int x, int y) {
                return x >= c.view.top.left && x < c.view.top.right && y >= c.view.top.top && y < c.view.top.bottom;
            };
            ASSERT_TRUE(inside(a.x, a.y)) << EventStream::Describe(a);
            if (a.kind == ActionKind::Drag) {
                ASSERT_TRUE(inside(a.x2, a.y2)) << EventStream::Describe(a);
            }
            // Counts only the starting point, even for a drag. As the targets don't overlap, one
            // action adds at most one and onTarget can't exceed aimed.
            for (const Box &t : c.view.targets)
                if (a.x >= t.left && a.x < t.right && a.y >= t.top && a.y < t.bottom) ++onTarget;
        }
        ASSERT_GT(aimed, 0);
        // Targets cover a small part of the screen, yet take most of the aim.
        if (!c.view.targets.empty()) {
            // The targets cover 14,630 of 480,000 pixels, about 3%, so even aiming would rarely
            // hit them. Aim picks a target 75% of the time, well above the half required here.
            EXPECT_GT(onTarget * 2, aimed);
        }
    }
}

TEST(EventStreamTest, UnderABoxOfNoOwnerSomeActionsAimAtTheScreenBehind) {
    ProgramView box = Popup();
    box.messageBox = true;
    box.messageBoxType = MB_OK | MB_ICONWARNING;
    const ProgramView screen = Screen();
    box.behindClass = screen.topClass;
    box.behind = screen.top;
    box.behindTargets = screen.targets;
    EventStream stream(5);
    int inBox = 0, behindOnTarget = 0;
    for (int i = 0; i < 3000; ++i) {
        const Action a = stream.Next(box);
        if (a.kind != ActionKind::Click) continue;
        // A point in the box's area may also have been aimed at the screen behind, which spans it.
        // The targets lie outside that area, so skipping these clicks loses no target hit.
        if (a.x >= box.top.left && a.x < box.top.right && a.y >= box.top.top && a.y < box.top.bottom) {
            ++inBox;
            continue;
        }
        for (const Box &t : box.behindTargets)
            behindOnTarget += a.x >= t.left && a.x < t.right && a.y >= t.top && a.y < t.bottom;
    }
    EXPECT_GT(inBox, 0);
    EXPECT_GT(behindOnTarget, 0);
}

TEST(EventStreamTest, AnOpenMessageBoxIsAnsweredWithinAFewActionsWithOneOfItsButtons) {
    struct Case {
        UINT type;
        std::vector<int> buttons;
    };
    // The icon flags in the first case check that the buttons are chosen from the low bits of the
    // type alone.
    for (const Case &c : {Case{MB_OK | MB_ICONERROR, {IDOK}}, Case{MB_YESNO, {IDYES, IDNO}},
                          Case{MB_OKCANCEL, {IDOK, IDCANCEL}}, Case{MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}}}) {
        SCOPED_TRACE(c.type);
        ProgramView box = Popup();
        box.messageBox = true;
        box.messageBoxType = c.type;
        EventStream stream(99);
        // One stream serves all rounds, so the count of actions under an open box must start again
        // after each answer.
        for (int round = 0; round < 200; ++round) {
            int waited = 0;
            Action a = stream.Next(box);
            while (a.kind != ActionKind::Answer) {
                // Next lets at most four other actions through before it forces an answer, so
                // waited may reach 4 but not 5.
                ASSERT_LT(++waited, 5) << "the box stayed open";
                a = stream.Next(box);
            }
            EXPECT_NE(std::find(c.buttons.begin(), c.buttons.end(), a.number), c.buttons.end()) << a.number;
        }
    }
}

}  // namespace
}  // namespace monkey
