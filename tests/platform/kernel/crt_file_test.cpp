/*
 * Reads the same raw bytes through C streams and through low-level descriptors and checks what
 * text mode makes of them: CR LF becomes LF, Ctrl+Z ends the text, and binary mode changes
 * nothing. The two differ in how they count positions, streams in translated text and descriptors
 * in raw bytes. The remaining tests cover opens that must fail, compares without case and integer
 * formatting.
 */
#include <gtest/gtest.h>
#include <io.h>

#include <string>

#include "temp_disc.h"

namespace {

struct TextCase {
    const char *label;
    std::string raw;
    std::string text;  // as text mode reads it
};

// Strings with a NUL inside need their length given, or they would end there. Literals are split
// after \x1A because a following "c" or "a" would be read as another hex digit. In "a\r\r\nb" only
// the CR directly before the LF goes.
const TextCase kTextCases[] = {
    {"crlf", "a\r\nb\r\n", "a\nb\n"},
    {"lone cr kept", "a\rb", "a\rb"},
    {"cr at end", "ab\r", "ab\r"},
    {"cr before crlf", "a\r\r\nb", "a\r\nb"},
    {"blank lines", "\r\n\r\n", "\n\n"},
    {"ctrl-z ends",
     std::string("ab\r\n\x1A"
                 "cd\r\n",
                 9),
     "ab\n"},
    {"ctrl-z first",
     std::string("\x1A"
                 "abc",
                 4),
     ""},
    {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"high bytes", "\xCF\xF0\xE8\r\n", "\xCF\xF0\xE8\n"},
};

std::string ReadStream(FILE *f) {
    std::string out;
    char buf[7];  // small reads cross CR LF pairs
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

// _read gives 0 at the end and -1 on an error; both stop the loop, so the check after it tells a
// finished read from a broken one.
std::string ReadDescriptor(int fd, unsigned chunk) {
    std::string out;
    std::string buf(chunk, '\0');
    int n;
    while ((n = _read(fd, buf.data(), chunk)) > 0) out.append(buf.data(), size_t(n));
    EXPECT_EQ(n, 0);
    return out;
}

TEST(CrtFile, TextStreamsTranslateAndBinaryStreamsDoNot) {
    TempDisc disc;
    for (const TextCase &c : kTextCases) {
        SCOPED_TRACE(c.label);
        disc.Write("Data/File.txt", c.raw);
        // Plain "r" must mean text mode, just like "rt".
        for (const char *mode : {"r", "rt"}) {
            FILE *f = _fsopen("data\\FILE.TXT", mode, _SH_DENYWR);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(ReadStream(f), c.text) << mode;
            fclose(f);
        }
        FILE *f = win_fopen("DATA\\file.txt", "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ReadStream(f), c.raw);
        fclose(f);
    }
}

TEST(CrtFile, TextStreamsSeekBackToTheStart) {
    // Loaders count lines, rewind and read again.
    TempDisc disc;
    disc.Write("glossary.txt", "one\r\ntwo\r\n");
    FILE *f = _fsopen("GLOSSARY.TXT", "rt", _SH_DENYNO);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadStream(f), "one\ntwo\n");
    EXPECT_EQ(fseek(f, 0, SEEK_SET), 0);
    char line[16];
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    // Positions count translated characters: "one\n" is 4, where the raw bytes would give 5.
    EXPECT_EQ(ftell(f), 4);
    // The translated text has 8 characters, so 4 from its end is the "t" of "two". Counted in the
    // 10 raw bytes, it would land on the "w".
    EXPECT_EQ(fseek(f, -4, SEEK_END), 0);
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    EXPECT_EQ(fgetc(f), EOF);
    fclose(f);
}

TEST(CrtFile, TextDescriptorsTranslateWhateverTheReadSize) {
    TempDisc disc;
    for (const TextCase &c : kTextCases) {
        SCOPED_TRACE(c.label);
        disc.Write("File.txt", c.raw);
        // Reads of 1, 2 and 3 bytes split a CR LF pair at different places, so a CR at the end of
        // one read must be judged by the byte after it. 4096 takes the file in one go.
        for (unsigned chunk : {1u, 2u, 3u, 4096u}) {
            SCOPED_TRACE(chunk);
            const int fd = _open("file.TXT", _O_RDONLY | _O_TEXT);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(ReadDescriptor(fd, chunk), c.text);
            EXPECT_EQ(_eof(fd), 1);
            // The length is that of the raw file, whatever the mode: 6 for "a\r\nb\r\n", though
            // only 4 characters are read.
            EXPECT_EQ(_filelength(fd), long(c.raw.size()));
            EXPECT_EQ(_close(fd), 0);
        }
        const int fd = _sopen("FILE.txt", _O_RDONLY | _O_BINARY, _SH_DENYNO);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ReadDescriptor(fd, 5), c.raw);
        _close(fd);
    }
}

TEST(CrtFile, DescriptorPositionsAreRawOffsets) {
    TempDisc disc;
    // Nine raw bytes: "ab" at 0, CR LF at 2, "cd" at 4, Ctrl+Z at 6 and "ef" at 7. The offsets
    // below are counted on these.
    disc.Write("f.txt",
               "ab\r\ncd\x1A"
               "ef");
    // With neither a text nor a binary flag the descriptor reads as text.
    const int fd = _open("F.TXT", _O_RDONLY);
    ASSERT_GE(fd, 0);
    char buf[16];
    EXPECT_EQ(_read(fd, buf, 3), 3);  // "ab\n" from the 4 raw bytes "ab\r\n"
    EXPECT_EQ(std::string(buf, 3), "ab\n");
    EXPECT_EQ(_tell(fd), 4);
    EXPECT_EQ(_eof(fd), 0);
    EXPECT_EQ(_read(fd, buf, sizeof buf), 2);  // "cd", then Ctrl+Z ends the file
    EXPECT_EQ(_eof(fd), 1);
    EXPECT_EQ(_read(fd, buf, sizeof buf), 0);
    EXPECT_EQ(_lseek(fd, 7, SEEK_SET), 7);  // past the Ctrl+Z: seeking reopens the rest
    EXPECT_EQ(_read(fd, buf, sizeof buf), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(_filelength(fd), 9);
    _close(fd);
    // A descriptor already closed is an error for close and read alike, not a crash.
    EXPECT_EQ(_close(fd), -1);
    EXPECT_EQ(_read(fd, buf, 1), -1);
}

TEST(CrtFile, OpensFailForMissingFilesWritesAndFolders) {
    TempDisc disc;
    disc.Write("Folder/f.txt", "x");
    EXPECT_EQ(win_fopen("nope.txt", "r"), nullptr);
    // Modes that could write are refused even for a file that exists, and so are the descriptor
    // flags for writing and creating below.
    EXPECT_EQ(win_fopen("folder\\f.txt", "w"), nullptr);
    EXPECT_EQ(win_fopen("folder\\f.txt", "r+"), nullptr);
    EXPECT_EQ(win_fopen("folder", "r"), nullptr);
    EXPECT_EQ(_open("nope.txt", _O_RDONLY), -1);
    EXPECT_EQ(_open("folder\\f.txt", _O_WRONLY), -1);
    EXPECT_EQ(_open("folder\\f.txt", _O_RDONLY | _O_CREAT), -1);
    EXPECT_EQ(_access("FOLDER\\F.TXT", 0), 0);
    EXPECT_EQ(_access("FOLDER\\F.TXT", 4), 0);
    EXPECT_EQ(_access("FOLDER\\F.TXT", 2), 0);  // the folder disc may be written
    EXPECT_EQ(_access("folder\\g.txt", 0), -1);
}

TEST(CrtString, CaseInsensitiveCompareFoldsAsciiOnly) {
    EXPECT_EQ(_stricmp("Main_Window", "MAIN_WINDOW"), 0);
    EXPECT_LT(_stricmp("abc", "ABD"), 0);
    // "_" is 0x5F, between "A" (0x41) and "a" (0x61), so folding to upper case instead would turn
    // the sign round.
    EXPECT_GT(_stricmp("a", "_"), 0);        // letters compare as lower case
    EXPECT_NE(_stricmp("\xC0", "\xE0"), 0);  // no code page folding in the "C" locale
    EXPECT_LT(_stricmp("ab", "abc"), 0);
    // The first 11 characters, "Slide.Show.", agree but for case; the twelfth is "T" against "d".
    EXPECT_EQ(_strnicmp("Slide.Show.Txt", "SLIDE.show.doc", 11), 0);
    EXPECT_NE(_strnicmp("Slide.Show.Txt", "SLIDE.show.doc", 12), 0);
    EXPECT_EQ(_strnicmp("a", "b", 0), 0);
}

TEST(CrtString, IntegerFormatting) {
    struct Case {
        long value;
        int radix;
        const char *text;
    };
    // Only radix 10 writes a minus sign. In other radixes a negative value shows its 32-bit
    // pattern, so -1 is eight "f" digits even where long is wider.
    const Case cases[] = {
        {0, 10, "0"},
        {-255, 10, "-255"},
        {2147483647, 10, "2147483647"},
        {-2147483647 - 1, 10, "-2147483648"},
        {-1, 16, "ffffffff"},
        {255, 2, "11111111"},
        {35, 36, "z"},
        {-8, 8, "37777777770"},
    };
    for (const Case &c : cases) {
        // Room for the longest case, 32 binary digits and the closing NUL.
        char buf[40];
        EXPECT_STREQ(_itoa(int(c.value), buf, c.radix), c.text) << c.value << " radix " << c.radix;
        EXPECT_STREQ(_ltoa(c.value, buf, c.radix), c.text) << c.value << " radix " << c.radix;
    }
}

}  // namespace
