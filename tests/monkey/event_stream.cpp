#include "event_stream.h"

#include <array>
#include <sstream>
#include <vector>

namespace monkey {
namespace {

constexpr std::array kKeys = {"Esc",   "Enter",     "Tab",    "shift+Tab", "Left", "Right",
                              "Up",    "Down",      "PageUp", "PageDown",  "Home", "End",
                              "Space", "Backspace", "Delete", "Insert",    "F"};

// Latin, digits and Cyrillic of both cases: the glossary and catalogue search
// boxes take any of them.
constexpr std::array kAlphabets = {
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-",
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
};

// The characters of a UTF-8 string, one string each.
std::vector<std::string> Characters(const char *utf8) {
    std::vector<std::string> out;
    for (const char *p = utf8; *p;) {
        const auto lead = static_cast<unsigned char>(*p);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.emplace_back(p, size_t(length));
        p += length;
    }
    return out;
}

const std::vector<std::string> &Alphabet(size_t i) {
    static const std::array<std::vector<std::string>, kAlphabets.size()> alphabets = [] {
        std::array<std::vector<std::string>, kAlphabets.size()> a;
        for (size_t k = 0; k < kAlphabets.size(); ++k) a[k] = Characters(kAlphabets[k]);
        return a;
    }();
    return alphabets[i];
}

// The buttons of a message box of that type, by their results.
std::vector<int> BoxButtons(UINT type) {
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case 2:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

}  // namespace

void EventStream::Aim(const ProgramView &view, int *x, int *y) {
    // Half the aim under a message box goes to the window behind it, when
    // that one still takes input: a user clicks past a box of no owner.
    const bool behind = view.messageBox && !view.behind.Empty() && Percent(50);
    const Box &window = behind ? view.behind : view.top;
    const std::vector<Box> &targets = behind ? view.behindTargets : view.targets;
    Box area = window.Empty() ? Box{0, 0, 800, 600} : window;
    if (!targets.empty() && Percent(75)) area = targets[Below(targets.size())];
    *x = area.left + int(Below(uint64_t(area.Width())));
    *y = area.top + int(Below(uint64_t(area.Height())));
}

Action EventStream::AnswerBox(const ProgramView &view) {
    const std::vector<int> buttons = BoxButtons(view.messageBoxType);
    Action a;
    a.kind = ActionKind::Answer;
    a.number = buttons[Below(buttons.size())];
    return a;
}

Action EventStream::Next(const ProgramView &view) {
    if (view.messageBox) {
        // Mostly answered at once; otherwise the box gets the next actions
        // (keys and clicks of its own), and never more than a few.
        if (eventsWithBoxOpen_ >= 4 || Percent(70)) {
            eventsWithBoxOpen_ = 0;
            return AnswerBox(view);
        }
        ++eventsWithBoxOpen_;
    } else {
        eventsWithBoxOpen_ = 0;
    }

    // Per mille. Alt+F4 and the window manager's close end the program from
    // the main and section screens, so they stay rare: a run should spend
    // its actions inside the program more than in its start.
    Action a;
    const int roll = int(Below(1000));
    if (roll < 380) {
        a.kind = ActionKind::Click;
        Aim(view, &a.x, &a.y);
    } else if (roll < 440) {
        a.kind = ActionKind::Drag;
        Aim(view, &a.x, &a.y);
        Aim(view, &a.x2, &a.y2);
    } else if (roll < 600) {
        a.kind = ActionKind::Move;
        Aim(view, &a.x, &a.y);
    } else if (roll < 620) {
        a.kind = ActionKind::RightClick;
        Aim(view, &a.x, &a.y);
    } else if (roll < 845) {
        a.kind = ActionKind::Key;
        a.text = kKeys[Below(kKeys.size())];
        if (a.text == "F") a.text += std::to_string(1 + Below(12));
    } else if (roll < 847) {
        a.kind = ActionKind::Key;
        a.text = "alt+F4";
    } else if (roll < 950) {
        a.kind = ActionKind::Type;
        const std::vector<std::string> &alphabet = Alphabet(Below(kAlphabets.size()));
        for (uint64_t n = 1 + Below(6); n > 0; --n) a.text += alphabet[Below(alphabet.size())];
    } else if (roll < 951) {
        a.kind = ActionKind::Close;
    } else {
        // Lets the clock run: films, shows and animations go on meanwhile.
        a.kind = ActionKind::Pause;
        a.number = 10 + int(Below(140));
    }
    return a;
}

std::string EventStream::State() const {
    std::ostringstream out;
    out << random_ << ' ' << eventsWithBoxOpen_;
    return out.str();
}

void EventStream::Restore(const std::string &state) {
    std::istringstream in(state);
    in >> random_ >> eventsWithBoxOpen_;
}

std::string EventStream::Describe(const Action &a) {
    const auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    switch (a.kind) {
        case ActionKind::Click:
            return "click " + at(a.x, a.y);
        case ActionKind::RightClick:
            return "right-click " + at(a.x, a.y);
        case ActionKind::Drag:
            return "drag " + at(a.x, a.y) + " to " + at(a.x2, a.y2);
        case ActionKind::Move:
            return "move " + at(a.x, a.y);
        case ActionKind::Key:
            return "key " + a.text;
        case ActionKind::Type:
            return "type \"" + a.text + "\"";
        case ActionKind::Close:
            return "close request";
        case ActionKind::Pause:
            return "pause " + std::to_string(a.number) + " ms";
        case ActionKind::Answer:
            return "answer message box " + std::to_string(a.number);
    }
    return "?";
}

}  // namespace monkey
