// The monkey's seeded stream of user actions. Each action depends only on
// the seed, the actions before it and what the program showed before it, so a
// seed replays a run. Draws are plain reductions of std::mt19937_64, whose
// output the language fixes, never a distribution whose algorithm the
// standard library chooses.
#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "program_view.h"

namespace monkey {

enum class ActionKind { Click, RightClick, Drag, Move, Key, Type, Close, Pause, Answer };

struct Action {
    ActionKind kind = ActionKind::Move;
    int x = 0, y = 0;    // pointer actions: where; Drag: where it starts
    int x2 = 0, y2 = 0;  // Drag: where it ends
    std::string text;    // Key: the chord; Type: UTF-8 characters
    int number = 0;      // Pause: real milliseconds; Answer: the button's result
    bool operator==(const Action &) const = default;
};

class EventStream {
  public:
    explicit EventStream(uint64_t seed) : random_(seed) {}

    // The next action for what the program shows now.
    Action Next(const ProgramView &view);

    // The stream's position, to go on with in another process.
    std::string State() const;
    void Restore(const std::string &state);

    // One line for the log: "click 120,433", "key alt+F4", ...
    static std::string Describe(const Action &action);

  private:
    uint64_t Below(uint64_t n) { return n ? random_() % n : 0; }
    bool Percent(int p) { return int(Below(100)) < p; }
    // A point of a target most of the time, of the whole window otherwise.
    void Aim(const ProgramView &view, int *x, int *y);
    Action AnswerBox(const ProgramView &view);

    std::mt19937_64 random_;
    int eventsWithBoxOpen_ = 0;
};

}  // namespace monkey
