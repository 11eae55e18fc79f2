/*
 * Turns an MCI command string into a Command, or into the MCIERR code of the first problem found.
 * The text is split into tokens; the first gives the verb and the second the device. The rest goes
 * through one FlagReader to the parser for that verb, which handles one flag per call and leaves
 * the reader at the next. Rules that need the whole command, such as a required flag or the order
 * of two positions, are checked after the last flag. After an error the Command may be partly
 * filled.
 */
#include "winmm/mci_command.h"

#include <mmsystem.h>

#include <limits>

namespace plat::mci {
namespace {

constexpr int64_t kWsChild = 0x40000000;
// The unsigned constant keeps the value positive in 64 bits: 2147483648.
constexpr int64_t kWsPopup = int64_t(0x80000000u);
constexpr int64_t kWsOverlapped = 0x00CF0000;  // caption, system menu, thick frame, boxes

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the flags after the device name one keyword at a time.
class FlagReader {
  public:
    // Keeps a reference, so the token vector must outlive the reader.
    FlagReader(const std::vector<Token> &tokens, size_t start) : t_(tokens), i_(start) {}
    bool Done() const { return i_ >= t_.size(); }
    // The next token as a keyword (quoted tokens are never keywords).
    std::string Peek() const { return Done() || t_[i_].quoted ? std::string() : Lower(t_[i_].text); }
    // The word has to be given in lower case, because Peek lowers the token. A mismatch consumes
    // nothing, so callers can try one keyword after another.
    bool Accept(std::string_view word) {
        if (Peek() != word) return false;
        ++i_;
        return true;
    }
    void Skip() { ++i_; }
    // Takes whatever token comes next, quoted or not, even one that spells a keyword: "alias wait"
    // names the alias "wait".
    uint32_t String(std::string *out) {
        if (Done()) return MCIERR_MISSING_STRING_ARGUMENT;
        *out = t_[i_++].text;
        return 0;
    }
    uint32_t Integer(int64_t *out, bool allowNegative) {
        if (Done()) return MCIERR_MISSING_PARAMETER;
        const Token &tok = t_[i_];
        std::string_view s = tok.text;
        bool negative = false;
        if (allowNegative && !s.empty() && s[0] == '-') {
            negative = true;
            s.remove_prefix(1);
        }
        // Nineteen digits at most cannot overflow the unsigned sum: 9999999999999999999 still fits
        // in 64 bits. The test after the loop then refuses what is above 9223372036854775807. A
        // lone "-" is empty by now and fails here.
        if (s.empty() || s.size() > 19) return MCIERR_BAD_INTEGER;
        uint64_t v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return MCIERR_BAD_INTEGER;
            v = v * 10 + uint64_t(c - '0');
        }
        if (v > uint64_t(std::numeric_limits<int64_t>::max())) return MCIERR_BAD_INTEGER;
        *out = negative ? -int64_t(v) : int64_t(v);
        ++i_;
        return 0;
    }
    uint32_t Int32(int *out) {
        int64_t v = 0;
        if (uint32_t e = Integer(&v, true)) return e;
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return MCIERR_BAD_INTEGER;
        *out = int(v);
        return 0;
    }

  private:
    const std::vector<Token> &t_;
    size_t i_;
};

uint32_t ParseOpenFlag(FlagReader &r, Command *c) {
    if (r.Accept("alias")) {
        // A non-empty alias marks the flag as seen, which works because an empty one is refused
        // below.
        if (!c->alias.empty()) return MCIERR_DUPLICATE_FLAGS;
        if (uint32_t e = r.String(&c->alias)) return e;
        return c->alias.empty() ? MCIERR_MISSING_STRING_ARGUMENT : 0;
    }
    if (r.Accept("type")) {
        // The type may already come from a "type!element" device name; a "type" flag after that
        // counts as a duplicate.
        if (!c->type.empty()) return MCIERR_DUPLICATE_FLAGS;
        if (uint32_t e = r.String(&c->type)) return e;
        c->type = Lower(c->type);
        return 0;
    }
    // Takes one of three names or a number. Text that is neither gives MCIERR_BAD_CONSTANT, while
    // nothing at all stays MCIERR_MISSING_PARAMETER.
    if (r.Accept("style")) {
        if (c->hasStyle) return MCIERR_DUPLICATE_FLAGS;
        c->hasStyle = true;
        if (r.Accept("child")) {
            c->style = kWsChild;
            return 0;
        }
        if (r.Accept("popup")) {
            c->style = kWsPopup;
            return 0;
        }
        if (r.Accept("overlapped")) {
            c->style = kWsOverlapped;
            return 0;
        }
        // The program writes styles as decimal numbers; they may have the top bit set.
        if (uint32_t e = r.Integer(&c->style, true)) return e == MCIERR_MISSING_PARAMETER ? e : MCIERR_BAD_CONSTANT;
        return 0;
    }
    if (r.Accept("parent")) {
        if (c->hasParent) return MCIERR_DUPLICATE_FLAGS;
        c->hasParent = true;
        return r.Integer(&c->parent, false);
    }
    // Accepted without leaving a trace in the Command.
    if (r.Accept("shareable")) return 0;
    return MCIERR_UNRECOGNIZED_KEYWORD;
}

uint32_t ParsePlayFlag(FlagReader &r, Command *c) {
    if (r.Accept("from")) {
        // A separate flag is needed because 0 is a valid position. "from" and "to" may come in
        // either order, so ParseCommand compares them at the end.
        if (c->hasFrom) return MCIERR_DUPLICATE_FLAGS;
        c->hasFrom = true;
        return r.Integer(&c->from, false);
    }
    if (r.Accept("to")) {
        if (c->hasTo) return MCIERR_DUPLICATE_FLAGS;
        c->hasTo = true;
        return r.Integer(&c->to, false);
    }
    if (r.Accept("repeat")) {
        c->repeat = true;
        return 0;
    }
    // Accepted for compatibility; there is only one way to play here.
    if (r.Accept("window") || r.Accept("fullscreen")) return 0;
    return MCIERR_UNRECOGNIZED_KEYWORD;
}

uint32_t ParseStatusFlag(FlagReader &r, Command *c) {
    StatusItem item = StatusItem::None;
    if (r.Accept("mode"))
        item = StatusItem::Mode;
    else if (r.Accept("length"))
        item = StatusItem::Length;
    else if (r.Accept("position"))
        item = StatusItem::Position;
    else if (r.Accept("ready"))
        item = StatusItem::Ready;
    else if (r.Accept("window"))
        item = r.Accept("handle") ? StatusItem::WindowHandle : StatusItem::None;
    else
        return MCIERR_UNRECOGNIZED_KEYWORD;
    if (item == StatusItem::None) return MCIERR_MISSING_PARAMETER;  // "window" without "handle"
    // One command asks for one item; naming a second is refused, even if it is the same one again.
    if (c->item != StatusItem::None) return MCIERR_FLAGS_NOT_COMPATIBLE;
    c->item = item;
    return 0;
}

// Reads the optional "at x y width height" after a target. Without "at", a following "wait" or
// "notify" is left unread for ParseCommand's loop.
uint32_t ParseRect(FlagReader &r, Command *c) {
    if (!r.Accept("at")) {
        // "put A destination" alone restores the default rectangle.
        return r.Done() || r.Peek() == "wait" || r.Peek() == "notify" ? 0 : MCIERR_UNRECOGNIZED_KEYWORD;
    }
    for (int &v : c->rect)
        if (uint32_t e = r.Int32(&v)) return e;
    // x and y may be negative, the sizes may not. hasRect is set last, so it stands for four
    // numbers that passed.
    if (c->rect[2] < 0 || c->rect[3] < 0) return MCIERR_OUTOFRANGE;
    c->hasRect = true;
    return 0;
}

uint32_t ParsePutFlag(FlagReader &r, Command *c) {
    // Tested before the keyword is read, so whatever flag follows a finished target gets this
    // error, known or not.
    if (c->put != PutTarget::None) return MCIERR_FLAGS_NOT_COMPATIBLE;
    if (r.Accept("window")) {
        c->put = r.Accept("client") ? PutTarget::WindowClient : PutTarget::Window;
        return ParseRect(r, c);
    }
    if (r.Accept("destination")) {
        c->put = PutTarget::Destination;
        return ParseRect(r, c);
    }
    return MCIERR_UNRECOGNIZED_KEYWORD;
}

uint32_t ParseSeekFlag(FlagReader &r, Command *c) {
    if (!r.Accept("to")) return MCIERR_UNRECOGNIZED_KEYWORD;
    if (c->seek != SeekTarget::None) return MCIERR_DUPLICATE_FLAGS;
    if (r.Accept("start")) {
        c->seek = SeekTarget::Start;
        return 0;
    }
    if (r.Accept("end")) {
        c->seek = SeekTarget::End;
        return 0;
    }
    // Neither "start" nor "end" followed, so the next token has to be a number that is not
    // negative.
    c->seek = SeekTarget::Position;
    return r.Integer(&c->seekTo, false);
}

uint32_t ParseSetFlag(FlagReader &r, Command *) {
    // Only the time format the devices use anyway: milliseconds.
    if (!r.Accept("time")) return MCIERR_UNRECOGNIZED_KEYWORD;
    if (!r.Accept("format")) return MCIERR_MISSING_PARAMETER;
    if (r.Accept("milliseconds") || r.Accept("ms")) return 0;
    // Tells "time format" with nothing behind it from a format that is not supported.
    return r.Done() ? MCIERR_MISSING_PARAMETER : MCIERR_BAD_TIME_FORMAT;
}

// Compares exactly, so the caller passes the word in lower case.
bool VerbOf(const std::string &word, Verb *out) {
    static const struct {
        const char *name;
        Verb verb;
    } kVerbs[] = {{"open", Verb::Open},   {"close", Verb::Close},   {"play", Verb::Play},     {"stop", Verb::Stop},
                  {"pause", Verb::Pause}, {"resume", Verb::Resume}, {"status", Verb::Status}, {"put", Verb::Put},
                  {"seek", Verb::Seek},   {"set", Verb::Set}};
    for (const auto &v : kVerbs)
        if (word == v.name) {
            *out = v.verb;
            return true;
        }
    return false;
}

}  // namespace

// Changes A to Z alone and ignores the locale, so other bytes in a name stay as they are.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// A quote opens a quoted token only at the token's start: a"b c" splits into a"b and c". After a
// closing quote the next token may follow without a blank. "" gives an empty quoted token.
uint32_t Tokenize(std::string_view text, std::vector<Token> *out) {
    out->clear();
    size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        Token tok;
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
            tok.text = std::string(text.substr(i + 1, close - i - 1));
            tok.quoted = true;
            i = close + 1;
        } else {
            const size_t start = i;
            while (i < text.size() && !IsBlank(text[i])) ++i;
            tok.text = std::string(text.substr(start, i - start));
        }
        out->push_back(std::move(tok));
    }
    return 0;
}

uint32_t ParseCommand(std::string_view text, Command *out) {
    *out = Command();
    std::vector<Token> tokens;
    if (uint32_t e = Tokenize(text, &tokens)) return e;
    if (tokens.empty()) return MCIERR_MISSING_COMMAND_STRING;
    if (tokens[0].quoted || !VerbOf(Lower(tokens[0].text), &out->verb)) return MCIERR_UNRECOGNIZED_COMMAND;
    if (tokens.size() < 2 || tokens[1].text.empty()) return MCIERR_MISSING_DEVICE_NAME;
    out->device = tokens[1].text;
    out->quotedDevice = tokens[1].quoted;

    // "open WaveAudio!ding.wav" gives type "waveaudio" and device "ding.wav". In a quoted name the
    // "!" is an ordinary character, and an empty half on either side is an error.
    if (out->verb == Verb::Open && !out->quotedDevice) {
        // "type!element" names the device type in front of the file.
        const size_t bang = out->device.find('!');
        if (bang != std::string::npos) {
            out->type = Lower(out->device.substr(0, bang));
            out->device = out->device.substr(bang + 1);
            if (out->type.empty() || out->device.empty()) return MCIERR_INVALID_DEVICE_NAME;
        }
    }

    FlagReader r(tokens, 2);
    // Each pass consumes at least one token or returns an error, so the loop ends. "wait" and
    // "notify" are taken here for every verb, before the verb's own flags.
    while (!r.Done()) {
        if (r.Accept("wait")) {
            out->wait = true;
            continue;
        }
        if (r.Accept("notify")) {
            out->notify = true;
            continue;
        }
        // Stays in force for the verbs without flags of their own, so "close a now" is refused.
        uint32_t e = MCIERR_UNRECOGNIZED_KEYWORD;
        switch (out->verb) {
            case Verb::Open:
                e = ParseOpenFlag(r, out);
                break;
            case Verb::Play:
                e = ParsePlayFlag(r, out);
                break;
            case Verb::Status:
                e = ParseStatusFlag(r, out);
                break;
            case Verb::Put:
                e = ParsePutFlag(r, out);
                break;
            case Verb::Seek:
                e = ParseSeekFlag(r, out);
                break;
            case Verb::Set:
                e = ParseSetFlag(r, out);
                break;
            case Verb::Close:
            case Verb::Stop:
            case Verb::Pause:
            case Verb::Resume:
                break;
        }
        if (e) return e;
    }
    if (out->verb == Verb::Status && out->item == StatusItem::None) return MCIERR_MISSING_PARAMETER;
    if (out->verb == Verb::Put && out->put == PutTarget::None) return MCIERR_MISSING_PARAMETER;
    if (out->verb == Verb::Seek && out->seek == SeekTarget::None) return MCIERR_MISSING_PARAMETER;
    // ParseSetFlag records nothing in the Command, so a missing flag shows only in the token
    // count: verb and device alone make two.
    if (out->verb == Verb::Set && tokens.size() < 3) return MCIERR_MISSING_PARAMETER;
    // Equal positions pass; "from 5000 to 1000" does not.
    if (out->hasFrom && out->hasTo && out->to < out->from) return MCIERR_OUTOFRANGE;
    return 0;
}

}  // namespace plat::mci
