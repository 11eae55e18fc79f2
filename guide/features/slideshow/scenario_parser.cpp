/*
 * Turns scenario text into a player's frame list and layout settings by recursive descent: block
 * functions consume their own braces while one Cursor carries the position through them.
 * ParseScenarioFile loads the file, resets the line counter and calls ParseScenario, which hands
 * each top-level item to ParseFrame or ParseLayout. Frames are built apart and linked only when
 * their block is complete, while layout settings take effect on the player as they are read. An
 * error is thrown as ScenarioError and ends the parse; ParseScenarioFile catches it and shows the
 * line.
 */
#include "features/slideshow/scenario_parser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/content_manifest.h"
#include "base/dib_image.h"
#include "features/hypertext/hyper_text_document.h"

// Outlives the Cursor, so the handler in ParseScenarioFile can still read the line after the throw
// has unwound the parse.
LONG scenarioLine = 1;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kBottomBarTop = 579;
constexpr int kBottomBarHeight = 21;

[[noreturn]] void Fail(const char *message) { throw ScenarioError{message}; }

// The parser's position; every line feed passed advances the line counter.
struct Cursor {
    const char *p;

    // Unsigned, so bytes above 127 compare as large values, not negative ones, and SkipWhite and
    // Number stop at them.
    unsigned char Peek() const { return static_cast<unsigned char>(*p); }
    bool AtEnd() const { return *p == 0; }
    void Step() {
        if (*p == '\n') ++scenarioLine;
        ++p;
    }
    // Takes the bytes 1 to 32, control characters included; 0 is left out so that the loop stops
    // at the terminator.
    void SkipWhite() {
        while (Peek() >= 1 && Peek() <= 32) Step();
    }
    // Keywords need no separator after them; white space after them is skipped.
    bool Keyword(const char *word) {
        size_t n = strlen(word);
        // strncmp stops at the terminator, so a word longer than the remaining text fails without
        // reading past it. On a mismatch the position stays, which lets callers try one word after
        // another.
        if (strncmp(p, word, n) != 0) return false;
        p += n;
        SkipWhite();
        return true;
    }
    void Expect(char c) {
        SkipWhite();
        if (*p != c) Fail(kScenarioSyntaxError);
        Step();
        SkipWhite();
    }
    // No digits give 0 without an error. A sign is not accepted: for -5 this returns 0 and the
    // caller's next Expect fails on the minus. Large values wrap modulo 2^32.
    unsigned int Number() {
        unsigned int value = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            value = value * 10u + static_cast<unsigned int>(Peek() - '0');
            ++p;
        }
        return value;
    }
    // Digits as for Number, but the value stops growing at cap.
    unsigned long long CappedNumber(unsigned long long cap) {
        unsigned long long value = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            value = value * 10u + static_cast<unsigned int>(Peek() - '0');
            // Cutting after each digit keeps the next multiplication by 10 small however many
            // digits follow; the remaining digits are still consumed.
            if (value > cap) value = cap;
            ++p;
        }
        return value;
    }
    // A heap copy of the string's content; blanks right after the opening
    // quote are not part of it, blanks before the closing one are.
    char *String() {
        Expect('"');
        const char *start = p;
        while (!AtEnd() && *p != '"') Step();
        if (AtEnd()) Fail(kScenarioSyntaxError);
        size_t n = static_cast<size_t>(p - start);
        // Only the copy is cut. The position is already at the closing quote, so the rest of a
        // long string is not taken for items.
        if (n > static_cast<size_t>(kMaxScenarioString)) n = kMaxScenarioString;
        char *copy = static_cast<char *>(malloc(n + 1));
        if (!copy) Fail(kScenarioNoMemory);
        memcpy(copy, start, n);
        copy[n] = 0;
        // This cannot throw, since the loop above stopped on this quote, so the copy is not lost.
        // The caller owns it and releases it with free.
        Expect('"');
        return copy;
    }
    // True at the brace that closes a list (or at the end, which then fails it).
    bool ListEnds() {
        SkipWhite();
        return AtEnd() || *p == '}';
    }
};

// Frees the string a parse helper returned when it goes out of scope.
struct OwnedString {
    char *text;
    explicit OwnedString(char *t) : text(t) {}
    ~OwnedString() { free(text); }
    OwnedString(const OwnedString &) = delete;
    OwnedString &operator=(const OwnedString &) = delete;
    char *Release() {
        char *t = text;
        text = nullptr;
        return t;
    }
};

// Takes ownership of value. A repeated item therefore keeps its last string, and the earlier one
// is freed.
void Replace(char *&field, char *value) {
    free(field);
    field = value;
}

// Copies into a fixed 256-byte field, cut so that suffix still fits.
void CopyToField(char *field, const char *value, const char *suffix = "") {
    // For a suffix of one blank, room is 256 - 1 - 1 = 254: 254 characters, the blank and the
    // terminator fill the field exactly.
    size_t room = kPlayerTextSize - 1 - strlen(suffix);
    size_t n = strlen(value);
    if (n > room) n = room;
    memcpy(field, value, n);
    strcpy(field + n, suffix);
}

struct EffectName {
    const char *keyword;
    TransitionEffect value;
};
constexpr EffectName kEffectNames[] = {
    {"Falling_lines", FallingLines},
    {"Side_lines_in", SideLinesIn},
    {"Vertical_collapse", VerticalCollapse},
    {"Vertical_explode", VerticalExplode},
    {"Random_blocks", RandomBlocks},
    {"Rect_iris_in", RectIrisIn},
    {"Radial_iris_in", RadialIrisIn},
    {"No_effect", NoEffect},
    {"Push_left", PushLeft},
    {"Push_right", PushRight},
};

// The form is hours:minutes:seconds, so 1:30:05 gives 3600 + 1800 + 5 = 5405. An empty part counts
// as 0. The colons are tested without skipping white space, so a blank beside one is a syntax
// error.
void ParseDuration(Cursor &in, SlideFrame *frame) {
    in.Expect('{');
    // Parts have no range limit: they are summed without wrapping and the
    // total is cut at the longest duration the playback clock can count.
    constexpr unsigned long long cap = kMaxFrameDuration;
    unsigned long long hours = in.CappedNumber(cap);
    if (*in.p != ':') Fail(kScenarioSyntaxError);
    in.Step();
    unsigned long long minutes = in.CappedNumber(cap);
    if (*in.p != ':') Fail(kScenarioSyntaxError);
    in.Step();
    unsigned long long seconds = in.CappedNumber(cap);
    // Even with all three parts at the cap of 2147483 the sum is about 7.9 billion, beyond 32 bits
    // but well within 64, so the comparison below works on an unwrapped total.
    unsigned long long total = hours * 3600u + minutes * 60u + seconds;
    frame->duration = static_cast<LONG>(total < cap ? total : cap);
    in.Expect(';');
    in.Expect('}');
    in.Expect(';');
}

void ParseSlide(Cursor &in, SlideFrame *frame) {
    in.Expect('{');
    while (!in.ListEnds()) {
        if (in.Keyword("file")) {
            Replace(frame->pictureFile, in.String());
        } else if (in.Keyword("effect")) {
            bool known = false;
            for (const EffectName &effect : kEffectNames) {
                if (in.Keyword(effect.keyword)) {
                    frame->effect = effect.value;
                    known = true;
                    break;
                }
            }
            if (!known) Fail(kScenarioUnknownEffect);
        } else {
            Fail(kScenarioSyntaxError);
        }
        in.Expect(';');
    }
    in.Expect('}');
    in.Expect(';');
}

void ParseSound(Cursor &in, SlideFrame *frame) {
    in.Expect('{');
    while (!in.ListEnds()) {
        if (!in.Keyword("file")) Fail(kScenarioSyntaxError);
        Replace(frame->soundFile, in.String());
        in.Expect(';');
    }
    in.Expect('}');
    in.Expect(';');
}

void ParseTitle(Cursor &in, SlideFrame *frame) {
    // Set before the block is read, so a title without a rectangle item gets this area; a
    // rectangle item overrides it whether it stands before or after the label.
    frame->textRect = TextArea{50, 400, 700, 100};
    in.Expect('{');
    while (!in.ListEnds()) {
        if (in.Keyword("label")) {
            Replace(frame->pageLabel, in.String());
        } else if (in.Keyword("rectangle")) {
            in.Expect('{');
            TextArea r;
            r.x = static_cast<LONG>(in.Number());
            in.Expect(',');
            r.y = static_cast<LONG>(in.Number());
            in.Expect(',');
            r.width = static_cast<LONG>(in.Number());
            in.Expect(',');
            r.height = static_cast<LONG>(in.Number());
            in.Expect('}');
            frame->textRect = r;
        } else {
            Fail(kScenarioSyntaxError);
        }
        in.Expect(';');
    }
    in.Expect('}');
    in.Expect(';');
}

// tail refers to the caller's pointer, so the next frame is appended behind this one without
// walking the list again.
void ParseFrame(Cursor &in, SlidePlayer *player, SlideFrame *&tail) {
    SlideFrame *frame = new (std::nothrow) SlideFrame();
    if (!frame) Fail(kScenarioNoMemory);
    try {
        in.Expect('{');
        while (!in.ListEnds()) {
            if (in.Keyword("duration")) {
                ParseDuration(in, frame);
            } else if (in.Keyword("slide")) {
                ParseSlide(in, frame);
            } else if (in.Keyword("sound")) {
                ParseSound(in, frame);
            } else if (in.Keyword("title")) {
                ParseTitle(in, frame);
            } else {
                Fail(kScenarioSyntaxError);
            }
        }
        in.Expect('}');
        in.Expect(';');
    } catch (...) {
        // A frame whose block fails is never linked.
        FreeSlideFrame(frame);
        throw;
    }
    frame->prev = tail;
    if (tail) {
        tail->next = frame;
    } else {
        player->firstFrame = frame;
    }
    tail = frame;
    // The old count becomes the index: the first frame gets 0, and a frame that failed uses up no
    // number.
    frame->index = player->frameCount++;
}

// A null picture draws nothing, so callers can pass on a failed load. The old object is selected
// back before DeleteDC so that the picture can be deleted or selected elsewhere afterwards.
void CopyPicture(HDC target, HBITMAP picture, int x, int y, int width, int height) {
    if (!picture) return;
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(source, picture);
    BitBlt(target, x, y, width, height, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

// A new black back buffer compatible with the screen, replacing the old one.
HBITMAP NewBackBuffer(SlidePlayer *player) {
    // The screen's device context sets the colour format; a bitmap compatible with a fresh memory
    // context would be monochrome.
    HDC screen = GetDC(nullptr);
    HBITMAP buffer = CreateCompatibleBitmap(screen, kScreenWidth, kScreenHeight);
    ReleaseDC(nullptr, screen);
    if (buffer) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, buffer);
        RECT all{0, 0, kScreenWidth, kScreenHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // The old buffer goes even when the new one could not be created; backBuffer is then null, and
    // the callers must allow for that.
    if (player->backBuffer) DeleteObject(player->backBuffer);
    player->backBuffer = buffer;
    return buffer;
}

void BuildBackground(SlidePlayer *player, const char *fileName) {
    // An undecodable picture leaves the new back buffer black.
    DibImage picture;
    DecodeForDisplay(&picture, fileName);
    HBITMAP buffer = NewBackBuffer(player);
    if (!buffer) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, buffer);
    CopyPicture(dc, picture.Bitmap(), 0, 0, kScreenWidth, kScreenHeight);
    // Drawn after the picture, covering its rows 579 to 599 (579 + 21 = 600). If the file cannot
    // be loaded, bar is null and the picture stays visible there.
    HBITMAP bar = static_cast<HBITMAP>(LoadImageA(nullptr, content::kBottomBar, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    CopyPicture(dc, bar, 0, kBottomBarTop, kScreenWidth, kBottomBarHeight);
    if (bar) DeleteObject(bar);
    SelectObject(dc, old);
    DeleteDC(dc);
}

// Layout items with inner entries: each entry is keyword STRING ';'.
template <typename Apply>
void ParseEntries(Cursor &in, const char *entry, Apply apply) {
    in.Expect('{');
    while (!in.ListEnds()) {
        if (!in.Keyword(entry)) Fail(kScenarioSyntaxError);
        OwnedString value(in.String());
        // Applied before the semicolon is checked, so the setting stays on the player even if the
        // entry then fails. The string is freed on both paths.
        apply(value.text);
        in.Expect(';');
    }
    // No semicolon is taken here: ParseLayout expects the one that ends each of its items.
    in.Expect('}');
}

void ParseLayout(Cursor &in, SlidePlayer *player) {
    in.Expect('{');
    while (!in.ListEnds()) {
        if (in.Keyword("background")) {
            ParseEntries(in, "file", [&](const char *name) { BuildBackground(player, name); });
        } else if (in.Keyword("buttons")) {
            ParseEntries(in, "path", [&](const char *path) { CopyToField(player->buttonsPath, path); });
        } else if (in.Keyword("text_color")) {
            // text_color has to be tested before text. Keyword accepts a prefix, so the shorter
            // word would match here too and the parse would then fail at the underscore.
            in.Expect('{');
            while (!in.ListEnds()) {
                if (!in.Keyword("rgb")) Fail(kScenarioSyntaxError);
                in.Expect('(');
                // Keeps the low 8 bits: 255 stays, 256 becomes 0 and 300 becomes 44.
                unsigned int red = in.Number() & 0xFF;
                in.Expect(',');
                unsigned int green = in.Number() & 0xFF;
                in.Expect(',');
                unsigned int blue = in.Number() & 0xFF;
                in.Expect(')');
                player->textColor = RGB(red, green, blue);
                in.Expect(';');
            }
            in.Expect('}');
        } else if (in.Keyword("text")) {
            ParseEntries(in, "file", [&](const char *name) { LoadHyperText(player->textView, name); });
        } else if (in.Keyword("music")) {
            ParseEntries(in, "file", [&](const char *name) { CopyToField(player->musicFile, name); });
        } else if (in.Keyword("title")) {
            OwnedString title(in.String());
            CopyToField(player->titleText, title.text, " ");
        } else {
            Fail(kScenarioSyntaxError);
        }
        in.Expect(';');
    }
    in.Expect('}');
    in.Expect(';');
}

}  // namespace

void ParseScenario(SlidePlayer *player, const char *text) {
    if (!player || !text) return;
    Cursor in{text};
    // Starts at the end of a list already there, so a second parse into the same player appends
    // its frames.
    SlideFrame *tail = player->firstFrame;
    while (tail && tail->next) tail = tail->next;
    for (;;) {
        // The last Expect of an item has skipped the white space behind it, so blank lines after
        // the final item end the parse here.
        if (in.AtEnd()) return;
        in.SkipWhite();
        if (in.Keyword("frame")) {
            ParseFrame(in, player, tail);
        } else if (in.Keyword("layout")) {
            ParseLayout(in, player);
        } else {
            Fail(kScenarioSyntaxError);
        }
    }
}

// The caller closes the returned handle. *size is written only on success, and size may be null.
HANDLE OpenScenarioFile(const char *fileName, DWORD *size) {
    HANDLE file =
        CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // A failed size (INVALID_FILE_SIZE) is over the limit as well.
    if (high != 0 || low > kMaxScenarioFileSize) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    if (size) *size = low;
    return file;
}

void ParseScenarioFile(SlidePlayer *player, const char *fileName) {
    if (!player || !fileName) return;
    DWORD size = 0;
    HANDLE file = OpenScenarioFile(fileName, &size);
    if (file != INVALID_HANDLE_VALUE) {
        char *text = static_cast<char *>(malloc(static_cast<size_t>(size) + 1));
        DWORD got = 0;
        // A failed read counts as zero bytes, which parses as an empty scenario without a message.
        if (text && !ReadFile(file, text, size, &got, nullptr)) got = 0;
        CloseHandle(file);
        if (text) {
            // Terminated after the bytes really read, which may be fewer than size; the extra byte
            // of the allocation leaves room for this.
            text[got] = 0;
            scenarioLine = 1;
            try {
                ParseScenario(player, text);
            } catch (const ScenarioError &error) {
                char message[64];
                snprintf(message, sizeof message, "%s in line %ld", error.message, static_cast<long>(scenarioLine));
                MessageBoxA(nullptr, message, "Slide-Show Scenario Parser", MB_OK | MB_ICONWARNING);
            }
            free(text);
        }
    }
    // Reached after a missing file or a parse that stopped early as well, so those shows also get
    // a buffer to draw into.
    if (!player->backBuffer) NewBackBuffer(player);
}
