/*
 * Turns script text into a list of commands that are ready to run. ParseScript cuts the text into
 * lines and hands those that are neither blank nor comments to ParseLine, which looks up the
 * command word, checks the arguments and builds the input events at once. A bad key name or
 * character therefore stops the script before any command runs. LoadScript reads a whole file and
 * passes it to ParseScript. The caller's list is replaced only when the whole text has parsed.
 */
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/script.h"
#include "host/synthetic_input.h"

namespace plat {
namespace {

// Also drops a trailing '\r', so lines with CRLF ends parse like the others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view &s) {
    s = Trim(s);
    size_t end = s.find_first_of(" \t");
    std::string_view w = s.substr(0, end);
    // The rest is left trimmed, so callers find surplus arguments with empty(): after two calls on
    // "10 20 x" it holds "x".
    s = end == std::string_view::npos ? std::string_view() : Trim(s.substr(end));
    return w;
}

template <typename T>
bool ParseNumber(std::string_view s, T *out) {
    // The whole word must be the number: "12ms" stops short of end, while "+5" and values too
    // large for T are refused by from_chars.
    if (s.empty()) return false;
    const char *end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, *out);
    return ec == std::errc() && p == end;
}

struct Keyword {
    const char *name;
    ScriptOp op;
};
constexpr Keyword kKeywords[] = {
    {"wait", ScriptOp::Wait},     {"idle", ScriptOp::Idle},         {"move", ScriptOp::Move}, {"down", ScriptOp::Down},
    {"up", ScriptOp::Up},         {"click", ScriptOp::Click},       {"key", ScriptOp::Key},   {"type", ScriptOp::Type},
    {"answer", ScriptOp::Answer}, {"snapshot", ScriptOp::Snapshot}, {"quit", ScriptOp::Quit},
};

bool ParseLine(std::string_view line, ScriptCommand *cmd, std::string *error) {
    std::string_view rest = line;
    std::string_view word = NextWord(rest);
    bool known = false;
    for (const Keyword &k : kKeywords)
        if (word == k.name) {
            cmd->op = k.op;
            known = true;
        }
    if (!known) {
        *error = "unknown command \"" + std::string(word) + "\"";
        return false;
    }
    auto noArgs = [&] {
        if (rest.empty()) return true;
        *error = std::string(word) + " takes no arguments";
        return false;
    };
    auto point = [&] {
        // Declarators are initialised left to right, so X is taken before Y.
        std::string_view xs = NextWord(rest), ys = NextWord(rest);
        // The limits are those of a signed 16-bit number, the size in which Windows mouse messages
        // carry a coordinate.
        if (!ParseNumber(xs, &cmd->x) || !ParseNumber(ys, &cmd->y) || !rest.empty() || cmd->x < -32768 ||
            cmd->x > 32767 || cmd->y < -32768 || cmd->y > 32767) {
            *error = std::string(word) + " wants X Y (whole numbers)";
            return false;
        }
        return true;
    };
    switch (cmd->op) {
        case ScriptOp::Wait: {
            std::string_view ms = NextWord(rest);
            // A day of platform time is more than any script means.
            if (!ParseNumber(ms, &cmd->ms) || !rest.empty() || cmd->ms > 86400000) {
                *error = "wait wants MS (milliseconds, a whole number)";
                return false;
            }
            return true;
        }
        case ScriptOp::Idle:
        case ScriptOp::Answer:
        case ScriptOp::Quit:
            return noArgs();
        case ScriptOp::Move:
            if (!point()) return false;
            cmd->events = MoveEvents(cmd->x, cmd->y);
            return true;
        case ScriptOp::Down:
            if (!point()) return false;
            cmd->events = DownEvents(cmd->x, cmd->y);
            return true;
        case ScriptOp::Up:
            if (!point()) return false;
            cmd->events = UpEvents(cmd->x, cmd->y);
            return true;
        case ScriptOp::Click:
            if (!point()) return false;
            cmd->events = ClickEvents(cmd->x, cmd->y);
            return true;
        case ScriptOp::Key: {
            std::string_view chord = NextWord(rest);
            if (chord.empty() || !rest.empty()) {
                *error = "key wants one key name, with modifiers joined by + (key alt+F4)";
                return false;
            }
            return KeyChordEvents(chord, &cmd->events, error);
        }
        case ScriptOp::Type: {
            // Everything after "type " is the text, inner blanks kept.
            std::string_view t = Trim(line);
            // The line starts with the four letters of "type". Just one blank after them is
            // dropped, so two blanks before "a" type a blank and then "a"; blanks at the line's
            // end were already trimmed.
            t.remove_prefix(4);
            if (!t.empty()) t.remove_prefix(1);
            if (t.empty()) {
                *error = "type wants TEXT";
                return false;
            }
            return TypeEvents(t, &cmd->events, error);
        }
        case ScriptOp::Snapshot:
            if (rest.empty()) {
                *error = "snapshot wants FILE";
                return false;
            }
            // The whole rest is the name, so it may contain blanks without quotes.
            cmd->file = rest;
            return true;
    }
    return false;
}

}  // namespace

bool ParseScript(std::string_view text, std::vector<ScriptCommand> *out, ScriptError *error) {
    std::vector<ScriptCommand> cmds;
    int lineNo = 0;
    size_t pos = 0;
    if (text.starts_with("\xEF\xBB\xBF")) pos = 3;  // editors' UTF-8 mark
    // With <= the end of the text still yields a last line, empty after a final newline and then
    // skipped. Setting pos to size + 1 ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the file.
        ++lineNo;
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        ScriptCommand cmd;
        cmd.line = lineNo;
        // This must be a copy: line points into the text, and LoadScript's text is a temporary.
        cmd.source = line;
        std::string message;
        if (!ParseLine(line, &cmd, &message)) {
            *error = {lineNo, message};
            return false;
        }
        cmds.push_back(std::move(cmd));
    }
    *out = std::move(cmds);
    return true;
}

bool LoadScript(const std::string &path, std::vector<ScriptCommand> *out, ScriptError *error) {
    // A folder opens as an empty stream here: it would run as no script at all.
    std::error_code ec;
    // The error_code form does not throw. A missing path counts as no folder here and is reported
    // when the open below fails.
    if (std::filesystem::is_directory(path, ec)) {
        *error = {0, "the script \"" + path + "\" is a folder, not a file"};
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = {0, "cannot read the script \"" + path + "\""};
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return ParseScript(s.str(), out, error);
}

}  // namespace plat
