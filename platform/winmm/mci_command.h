// The MCI command-string language: a verb, a device name and flags, with
// case-insensitive keywords, decimal numbers and double-quoted names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::mci {

enum class Verb { Open, Close, Play, Stop, Pause, Resume, Status, Put, Seek, Set };
enum class StatusItem { None, Mode, Length, Position, Ready, WindowHandle };
enum class PutTarget { None, Window, WindowClient, Destination };
enum class SeekTarget { None, Start, End, Position };

struct Token {
    std::string text;
    bool quoted = false;
};

struct Command {
    Verb verb = Verb::Status;
    std::string device;  // alias, element or "all"
    bool quotedDevice = false;
    // open
    std::string type;  // "type X" or the X of "X!element"; empty: from the extension
    std::string alias;
    bool hasStyle = false;
    int64_t style = 0;  // window style bits (child, popup, overlapped or a number)
    bool hasParent = false;
    int64_t parent = 0;  // a window handle as a decimal number
    // play
    bool hasFrom = false, hasTo = false;
    int64_t from = 0, to = 0;
    bool repeat = false;
    // every command
    bool wait = false, notify = false;
    // status
    StatusItem item = StatusItem::None;
    // put
    PutTarget put = PutTarget::None;
    bool hasRect = false;
    int rect[4] = {0, 0, 0, 0};  // x, y, width, height
    // seek
    SeekTarget seek = SeekTarget::None;
    int64_t seekTo = 0;
};

// Splits a command string into tokens at blanks; a double-quoted token keeps
// its blanks. 0 or MCIERR_NO_CLOSING_QUOTE.
uint32_t Tokenize(std::string_view text, std::vector<Token> *out);
// Parses a whole command string; 0 or an MCIERR_* code.
uint32_t ParseCommand(std::string_view text, Command *out);
// ASCII lower case, for keywords and aliases.
std::string Lower(std::string_view s);

}  // namespace plat::mci
