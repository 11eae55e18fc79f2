/*
 * Checks that a disc image can stand in for a disc folder. A temporary folder is packed into an
 * image, EnterDisc mounts it, and its files are then looked up and read both through the content
 * layer and through the Windows and C runtime calls a program makes. The damage tests instead keep
 * the image's bytes in memory, spoil a copy, write that out and mount it. What EnterDisc mounts is
 * held outside the fixtures, so they clear it in TearDown. Cue sheet parsing is tested on text
 * alone, without a disc.
 */
#include "internal/disc_image.h"

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../e2e/disc_images.h"
#include "internal/content_files.h"
#include "internal/content_path.h"
#include "temp_disc.h"

using namespace plat;

namespace {

TEST(CueSheet, FindsTheFirstDataTrackOrSaysWhyNot) {
    struct Case {
        const char *sheet;
        const char *file;  // null: refused
        int sectorSize;
        uint64_t startByte;
        const char *error;
    };
    // INDEX times are minutes:seconds:frames with 75 frames, one sector each, to the second. So
    // 00:02:00 is sector 150, byte 352800, and 01:00:10 is sector 60 * 75 + 10 = 4510, byte
    // 10607520. Seconds end at 59, which is why 00:60:00 is refused.
    const Case cases[] = {
        {"FILE \"a.bin\" BINARY\n TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n", "a.bin", 2352, 0, ""},
        {"file a.bin binary\r\ntrack 1 mode2/2352\r\nindex 1 00:00:00\r\n", "a.bin", 2352, 0, ""},
        {"REM x\nFILE \"My Disc.iso\" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n", "My Disc.iso", 2048, 0, ""},
        // A pregap before the data: the track starts at its INDEX 01.
        {"FILE \"a.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n", "a.bin", 2352,
         150 * 2352, ""},
        // Audio first (a mixed disc laid out the other way round), then the data.
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE1/2352\nINDEX 01 01:00:10\n", "a.bin",
         2352, (60 * 75 + 10) * 2352ull, ""},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", nullptr, 0, 0, "no data track"},
        {"TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", nullptr, 0, 0, "line 1: TRACK before any FILE"},
        {"FILE \"a.bin\" BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\n", nullptr, 0, 0, "MODE2/2336 is not read"},
        {"FILE \"a.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:60:00\n", nullptr, 0, 0, "line 3: bad INDEX line"},
        {"FILE \"a.bin\" BINARY\nINDEX 01 00:00:00\n", nullptr, 0, 0, "INDEX outside a track"},
        {"FILE\n", nullptr, 0, 0, "FILE names no file"},
        {"", nullptr, 0, 0, "no data track"},
    };
    for (const Case &c : cases) {
        std::string error;
        const std::optional<CueDataTrack> track = ParseCueSheet(c.sheet, &error);
        if (!c.file) {
            EXPECT_FALSE(track) << c.sheet;
            // The expected text is looked for anywhere in the message, so a row may leave out the
            // line number or other wording around it.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.sheet << " gave: " << error;
            continue;
        }
        // Must stop the test on failure, as the lines below dereference the optional.
        ASSERT_TRUE(track) << c.sheet << " gave: " << error;
        EXPECT_EQ(track->file, c.file);
        EXPECT_EQ(track->sectorSize, c.sectorSize);
        EXPECT_EQ(track->startByte, c.startByte);
    }
    // Blanks hold no track, and the null pointer shows that a caller may decline the message.
    EXPECT_FALSE(ParseCueSheet(std::string(70000, ' '), nullptr));
}

// Bytes of their own for each seed, so that a read from the wrong place shows.
std::string Pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    // A linear congruential generator in wrapping 32-bit arithmetic. The same seed gives the same
    // bytes again, so tests rebuild the expected content instead of keeping it. A shorter pattern
    // is a prefix of a longer one with the same seed, which Lba() relies on.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after very few
        // steps.
        s[i] = char(state >> 24);
    }
    return s;
}

class DiscImageTest : public ::testing::TestWithParam<images::Kind> {
  protected:
    // The order matters: the image is built from what the folder holds at that moment, so the
    // files are written first, and mounting comes last. A failed mount ends the test before its
    // body runs.
    void SetUp() override {
        folder_.Write("Main_Window/Options.2.bmp", big_);
        // The byte 0x1A is Ctrl-Z, which ends a file read in text mode. The word after it must
        // therefore show up in binary reads only.
        folder_.Write("Main_Window/Sub/Deep.Slide.Show.Txt", "one\r\ntwo\r\n\x1Atail");
        folder_.Write("Empty.txt", "");
        if (GetParam() != images::Kind::PlainNames) folder_.Write("Кир/Файл.txt", "utf-8 name");
        image_ = std::make_unique<images::Image>(folder_.Root().string(), GetParam());
        std::string error;
        ASSERT_TRUE(EnterDisc(image_->Path(), &error)) << error;
    }
    // Runs before the members are destroyed, so the mounted image is let go while its file and
    // folder still exist.
    void TearDown() override { SetContentBacking(nullptr); }

    // 10317 bytes: five full sectors and 77 bytes of a sixth, so the last sector is partly filled.
    const std::string big_ = Pattern(5 * 2048 + 77, 3);
    TempDisc folder_;
    std::unique_ptr<images::Image> image_;
};

TEST_P(DiscImageTest, NamesResolveAndFilesReadAsFromTheFolder) {
    // The lookup takes backslashes and any letter case, and gives back the path as the image
    // spells it. That spelling is upper case where the image holds plain names only.
    const std::optional<std::string> path = FindContentPath("main_window\\OPTIONS.2.BMP");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path,
              GetParam() == images::Kind::PlainNames ? "MAIN_WINDOW/OPTIONS.2.BMP" : "Main_Window/Options.2.bmp");
    std::string bytes;
    ASSERT_TRUE(ReadContentFile(*path, &bytes));
    EXPECT_TRUE(bytes == big_);

    // Reads at any offset, across sector ends, and past the end.
    std::unique_ptr<ContentFile> file = OpenContentFile(*path);
    ASSERT_TRUE(file);
    // A 3000-byte read at 2040 ends at 5040 and so crosses the sector ends at 2048 and 4096. At
    // 10000 just 317 bytes are left, and the last offset leaves 5.
    for (uint64_t at : {0ull, 1ull, 2040ull, 2048ull, 4095ull, 10000ull, big_.size() - 5ull}) {
        char buf[3000];
        const int64_t n = file->ReadAt(at, buf, sizeof buf);
        ASSERT_EQ(n, int64_t(std::min<uint64_t>(sizeof buf, big_.size() - at))) << at;
        EXPECT_TRUE(std::string(buf, size_t(n)) == big_.substr(size_t(at), size_t(n))) << at;
    }
    char one;
    // Reading exactly at the end gives zero bytes, not an error.
    EXPECT_EQ(file->ReadAt(big_.size(), &one, 1), 0);

    // The program's calls: kernel handles, the runtime's text mode, attributes.
    HANDLE h =
        CreateFileA("Main_Window\\Options.2.bmp", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), big_.size());
    // Four bytes from 2046 take two from the first sector and two from the second.
    EXPECT_EQ(SetFilePointer(h, 2046, nullptr, FILE_BEGIN), 2046u);
    char buf[4];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(std::string(buf, got), big_.substr(2046, 4));
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributesA("MAIN_WINDOW"), DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    // A directory exists and has attributes, yet it cannot be opened as a file.
    EXPECT_EQ(CreateFileA("Main_Window", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);

    FILE *text = _fsopen("main_window\\sub\\deep.slide.show.txt", "rt", _SH_DENYNO);
    ASSERT_TRUE(text);
    char line[64] = "";
    std::string all;
    while (fgets(line, sizeof line, text)) all += line;
    fclose(text);
    // Text mode turned each CR LF into a single LF and stopped at the Ctrl-Z, so "tail" is
    // missing.
    EXPECT_EQ(all, "one\ntwo\n");

    ASSERT_TRUE(FindContentPath("EMPTY.TXT"));
    // The buffer still holds the large file from above, so this also shows that reading an empty
    // file clears it.
    EXPECT_TRUE(ReadContentFile(*FindContentPath("EMPTY.TXT"), &bytes));
    EXPECT_TRUE(bytes.empty());
    if (GetParam() != images::Kind::PlainNames) {
        // "кир\ФАЙЛ.TXT" in code page 1251 against the image's Unicode names.
        const std::optional<std::string> cyrillic = FindContentPath("\xEA\xE8\xF0\\\xD4\xC0\xC9\xCB.TXT");
        ASSERT_TRUE(cyrillic);
        EXPECT_EQ(*cyrillic, "Кир/Файл.txt");
    }
    // The ";1" is the version suffix ISO 9660 puts on file names. It is no part of the name a
    // program sees, so asking with it finds nothing.
    EXPECT_FALSE(FindContentPath("Main_Window\\Options.2.bmp;1"));
    // A path may not climb above the root of the disc.
    EXPECT_FALSE(FindContentPath("..\\Main_Window"));
}

// Runs the test above once for each kind of image. The function at the end names the runs, and
// GoogleTest needs those names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DiscImageTest,
                         ::testing::Values(images::Kind::Joliet, images::Kind::RockRidge,
                                           images::Kind::JolietAndRockRidge, images::Kind::PlainNames,
                                           images::Kind::Mode1Cue, images::Kind::Mode2Cue, images::Kind::Mode1BinAlone),
                         [](const ::testing::TestParamInfo<images::Kind> &info) { return images::Name(info.param); });

// Damaged images: each opens as far as it can be read, or says why not.
class DamagedImage : public ::testing::Test {
  protected:
    void SetUp() override {
        // 9000 bytes are four full sectors and 808 bytes of a fifth. The seed is the file's
        // number, so a file's content tells which one it is.
        for (int i = 0; i < 20; ++i) folder_.Write("Files/F" + std::to_string(i) + ".bin", Pattern(9000, unsigned(i)));
        image_ = std::make_unique<images::Image>(folder_.Root().string(), images::Kind::JolietAndRockRidge);
        std::ifstream in(image_->Path(), std::ios::binary);
        // The sound image is kept whole in memory and is not mounted here. Tests change copies of
        // it, and Lba() goes on searching the original.
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
    }
    void TearDown() override { SetContentBacking(nullptr); }
    std::string Write(const std::string &bytes) {
        const std::string path = (folder_.Root() / "damaged.iso").string();
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete when the path is returned. A second call overwrites the first file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Every file the damaged image still lists reads without an error.
    int ReadableFiles() {
        int n = 0;
        for (int i = 0; i < 20; ++i) {
            std::string bytes;
            const std::optional<std::string> p = FindContentPath(("Files\\F" + std::to_string(i) + ".bin").c_str());
            // Counts a file only if its bytes are all as written. One that reads short or with
            // zeros in it opens without an error but is not counted.
            if (p && ReadContentFile(*p, &bytes) && bytes == Pattern(9000, unsigned(i))) ++n;
        }
        return n;
    }
    // Takes the file's number as text, from "0" to "19", and returns the sector in which its data
    // starts. Files start on sector boundaries, so dividing the byte position by 2048 is exact.
    size_t Lba(const std::string &name) {
        // The extent of a file: its data is the pattern, found in the image.
        const size_t at = bytes_.find(Pattern(9000, unsigned(std::stoi(name))).substr(0, 64));
        return at / 2048;
    }

    TempDisc folder_;
    std::unique_ptr<images::Image> image_;
    std::string bytes_;
};

TEST_F(DamagedImage, CutShortKeepsWhatIsLeftAndEndsTheFilesThatReachPastIt) {
    // The cut falls 3000 bytes into F10, after one full sector and 952 bytes of the next.
    const size_t cut = Lba("10") * 2048 + 3000;
    std::string error;
    ASSERT_TRUE(EnterDisc(Write(bytes_.substr(0, cut)), &error)) << error;
    const int readable = ReadableFiles();
    // No exact count is asked for, because it depends on the order in which the files were laid
    // out in the image.
    EXPECT_GT(readable, 0);
    EXPECT_LT(readable, 20);
    // The file cut in its middle reads as a shorter file, as a cut copy would.
    for (int i = 0; i < 20; ++i) {
        const std::optional<std::string> p = FindContentPath(("Files\\F" + std::to_string(i) + ".bin").c_str());
        std::string bytes;
        // The patterns differ and so do their start sectors, so this picks out F10 alone.
        if (p && Lba(std::to_string(i)) == Lba("10")) {
            ASSERT_TRUE(ReadContentFile(*p, &bytes));
            EXPECT_EQ(bytes.size(), 3000u);
            EXPECT_TRUE(bytes == Pattern(9000, 10).substr(0, 3000));
        }
    }
}

TEST_F(DamagedImage, ASectorOfZerosReadsAsZerosOrLosesItsFolder) {
    std::string zeroed = bytes_;
    const size_t lba = Lba("4");
    // Wipes the file's second sector, its bytes 2048 to 4095, and leaves the image as long as
    // before.
    zeroed.replace((lba + 1) * 2048, 2048, 2048, '\0');
    std::string error;
    ASSERT_TRUE(EnterDisc(Write(zeroed), &error)) << error;
    // F4 still opens, but it no longer matches its pattern and drops out of the count.
    EXPECT_EQ(ReadableFiles(), 19);
    std::string bytes;
    ASSERT_TRUE(ReadContentFile(*FindContentPath("Files\\F4.bin"), &bytes));
    // The length comes from the directory record, which was not touched, so zeroed data does not
    // shorten the file.
    ASSERT_EQ(bytes.size(), 9000u);
    EXPECT_TRUE(bytes.substr(2048, 2048) == std::string(2048, '\0'));
    EXPECT_TRUE(bytes.substr(4096) == Pattern(9000, 4).substr(4096));

    // The volume descriptors zeroed: no disc at all.
    std::string noVolume = bytes_;
    // Volume descriptors start at sector 16 of an ISO 9660 disc. Without them there is nothing to
    // lead to the directories.
    noVolume.replace(16 * 2048, 4 * 2048, 4 * 2048, '\0');
    EXPECT_FALSE(EnterDisc(Write(noVolume), &error));
    EXPECT_EQ(error, "no ISO 9660 volume found");
}

TEST_F(DamagedImage, WreckedDirectoryRecordsLoseTheirEntriesOnly) {
    // Every directory sector of the image but the volume descriptors gets
    // garbage after its first two records ("." and ".."): the image either
    // opens with fewer files or is refused, and never crashes or hangs.
    for (unsigned seed : {1u, 2u, 3u}) {
        // Starts from the sound image for each seed, so the damage does not add up.
        std::string wrecked = bytes_;
        const size_t files = Lba("0");
        for (size_t lba = 18; lba < files; ++lba) {
            const size_t at = lba * 2048;
            // A directory record starts with its own length, so a zero here means that no record
            // begins this sector.
            if (wrecked[at] == 0) continue;
            // Adds the lengths of the first two records to get past them: with 34 bytes each, the
            // garbage would start at byte 68. The casts matter, since a plain char may be signed
            // and a length above 127 would turn negative.
            const size_t skip = size_t(uint8_t(wrecked[at])) + size_t(uint8_t(wrecked[at + uint8_t(wrecked[at])]));
            const std::string junk = Pattern(200, seed);
            if (skip + 200 < 2048) wrecked.replace(at + skip, 200, junk);
        }
        std::string error;
        if (EnterDisc(Write(wrecked), &error)) {
            // Getting here is the point: the count is asked for so that the remaining entries are
            // really looked up and read.
            EXPECT_LE(ReadableFiles(), 20);
        } else {
            EXPECT_FALSE(error.empty());
        }
        // Unmounts inside the loop, so that a seed whose image is refused does not leave the
        // previous one in place.
        SetContentBacking(nullptr);
    }
}

// An image whose directories lead back to their ancestors (found by the
// fuzzer): the import once read the same blocks without end. Now it ends,
// with a tree or without one.
TEST(DiscImageOpen, DirectoriesThatLoopEnd) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/fuzz/disc_image/directory_loop", std::ios::binary);
    const std::string input(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(input.size(), 1u);
    ASSERT_EQ(input[0] % 3, 1);  // the fuzz target's mode byte: 2048-byte sectors from block 16
    TempDisc folder;
    // Sixteen empty sectors go in front because the stored bytes begin with sector 16. The mode
    // byte itself is dropped.
    folder.Write("loop.iso", std::string(16 * 2048, '\0') + input.substr(1));
    std::string error;
    // Returning at all is the main check, as an import that followed the loop would hang here. A
    // refusal must still come with a message.
    const std::shared_ptr<ContentBacking> disc = OpenDiscImage((folder.Root() / "loop.iso").string(), &error);
    if (!disc) {
        EXPECT_FALSE(error.empty());
    }
}

TEST(DiscImageOpen, RefusesWhatIsNoImage) {
    TempDisc folder;
    // 100000 bytes reach well past sector 16, so this file is refused for its content and not for
    // being too short.
    folder.Write("not.iso", std::string(100000, 'x'));
    folder.Write("empty.iso", "");
    // The sheet itself is well formed, so the refusal has to come from the missing file it names.
    folder.Write("sheet.cue", "FILE \"gone.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
    std::string error;
    EXPECT_FALSE(EnterDisc((folder.Root() / "not.iso").string(), &error));
    EXPECT_EQ(error, "no ISO 9660 volume found");
    EXPECT_FALSE(EnterDisc((folder.Root() / "empty.iso").string(), &error));
    EXPECT_FALSE(EnterDisc((folder.Root() / "sheet.cue").string(), &error));
    EXPECT_EQ(error, "the cue sheet's file \"gone.bin\" is not beside it");
    // After three refusals the folder is still what content is read from: a failed EnterDisc
    // mounts nothing.
    EXPECT_EQ(CurrentContentBacking(), FolderBacking());
}

}  // namespace
