// The host's script language (--script FILE): one command a line, run in
// order on a thread of its own and timed on the platform clock.
//
//   wait MS          idle            move X Y     down X Y     up X Y
//   click X Y        key CHORD       type TEXT    answer       snapshot FILE
//   quit
//
// Blank lines and lines starting with '#' are ignored.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "internal/input.h"

namespace plat {

enum class ScriptOp { Wait, Idle, Move, Down, Up, Click, Key, Type, Answer, Snapshot, Quit };

struct ScriptCommand {
    ScriptOp op = ScriptOp::Idle;
    int line = 0;                    // 1-based line in the script
    std::string source;              // the line as written, trimmed (for the trace)
    uint64_t ms = 0;                 // wait
    int x = 0, y = 0;                // mouse commands
    std::string file;                // snapshot
    std::vector<InputEvent> events;  // mouse, key and type commands, ready to post
};

struct ScriptError {
    int line = 0;  // 0: the file itself
    std::string message;
};

// False with the first bad line in *error.
bool ParseScript(std::string_view text, std::vector<ScriptCommand> *out, ScriptError *error);
bool LoadScript(const std::string &path, std::vector<ScriptCommand> *out, ScriptError *error);

}  // namespace plat
