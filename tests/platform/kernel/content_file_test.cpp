// Hostile entries in the disc tree: links that lead out of it, FIFOs, folders
// where files belong, files too large to read. Each must fail at once, the
// way a missing or damaged file fails, and be traced as such.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "internal/content_files.h"
#include "internal/content_path.h"
#include "internal/trace.h"
#include "temp_disc.h"
#include "testing/hooks.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Builds a fresh disc tree and a second tree outside it for each test, and collects every trace
// line, so a test can check both the answer and what was reported.
class HostileDisc : public ::testing::Test {
  protected:
    void SetUp() override {
        // The outside folder is a sibling whose path begins with the disc's own path. A
        // containment check that compared bare string prefixes would take it for a part of the
        // disc.
        outside_ = disc_.Root().string() + "-outside";
        fs::create_directories(outside_ / "Music");
        std::ofstream(outside_ / "secret.txt") << "outside";
        std::ofstream(outside_ / "Music" / "Song.MID") << "outside";
        disc_.Write("Music/Ralv27m1.mid", "inside");
        disc_.Write("Main_Window/Options.2.bmp", "inside");
        const fs::path root = disc_.Root();
        // Links inside the disc are followed, whatever letter case is asked.
        fs::create_symlink("Music/Ralv27m1.mid", root / "tune.mid");
        fs::create_symlink(root / "Main_Window", root / "Window_Link");
        // Links out of it are not.
        fs::create_symlink(outside_ / "secret.txt", root / "glossary.txt");
        // The same file as above, reached by a relative link, so that absolute and relative ways
        // out are both covered.
        fs::create_symlink("../" + outside_.filename().string() + "/secret.txt", root / "firma.txt");
        fs::create_symlink(outside_ / "Music", root / "Outside_Music");
        // A device that yields bytes without end: reading it whole would never finish.
        fs::create_symlink("/dev/zero", root / "zero.txt");
        fs::create_symlink("nowhere.txt", root / "dangling.txt");
        // The two links name each other, so following either never arrives at a file.
        fs::create_symlink("loop_b.txt", root / "loop_a.txt");
        fs::create_symlink("loop_a.txt", root / "loop_b.txt");
        // Opening a FIFO for reading normally waits until a writer comes, which is why its type
        // has to be known before any open.
        mkfifo((root / "fifo.txt").c_str(), 0644);
        fs::create_directory(root / "folder.txt");
        SetTraceListener([this](std::string_view ch, std::string_view d) {
            traced_.push_back(std::string(ch) + ": " + std::string(d));
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it is removed before the members it writes to are
        // destroyed.
        SetTraceListener(nullptr);
        // With an error code the removal does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(outside_, ec);
    }

    // A sparse file of that many bytes.
    void Sparse(const std::string &name, uint64_t size) {
        // The temporary stream creates the file and closes it at the end of the statement; the
        // resize then extends it without writing data, which keeps even the 4 GiB file cheap.
        std::ofstream(disc_.Root() / name).flush();
        fs::resize_file(disc_.Root() / name, size);
    }

    TempDisc disc_;
    fs::path outside_;
    // One "channel: detail" string per trace call, in order of arrival.
    std::vector<std::string> traced_;
};

// Status and trace are checked together: a way out of the disc is traced like an absent file, a
// FIFO as damaged. A folder counts as found here; it is the opens that refuse it.
TEST_F(HostileDisc, NamesResolveOnlyInsideTheDisc) {
    struct Case {
        const char *asked;
        ContentStatus status;
        const char *traced;  // what resolving it traces; null: nothing
    };
    const Case cases[] = {
        {"TUNE.MID", ContentStatus::Found, nullptr},
        {"window_link\\OPTIONS.2.BMP", ContentStatus::Found, nullptr},
        {"glossary.txt", ContentStatus::Outside, "missing: glossary.txt"},
        {"Firma.txt", ContentStatus::Outside, "missing: Firma.txt"},
        {"zero.txt", ContentStatus::Outside, "missing: zero.txt"},
        // Neither found nor listed below a link out of the disc.
        {"Outside_Music\\Song.MID", ContentStatus::Outside, "missing: Outside_Music\\Song.MID"},
        {"outside_music\\song.mid", ContentStatus::Outside, "missing: outside_music\\song.mid"},
        {"dangling.txt", ContentStatus::Missing, "missing: dangling.txt"},
        {"loop_a.txt", ContentStatus::Missing, "missing: loop_a.txt"},
        {"fifo.txt", ContentStatus::Special, "damaged: fifo.txt: not a regular file"},
        {"folder.txt", ContentStatus::Found, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        // Cleared so that the case sees only its own trace. The lookup and the resolve both run
        // before the comparison, yet at most one entry is expected: the lookup itself reports
        // nothing.
        traced_.clear();
        EXPECT_EQ(LookupContentPath(c.asked).status, c.status);
        EXPECT_EQ(ResolveContentPath(c.asked).has_value(), c.status == ContentStatus::Found);
        EXPECT_EQ(traced_, c.traced ? std::vector<std::string>{c.traced} : std::vector<std::string>{});
    }
    // A link is answered under its own name, not that of its target.
    EXPECT_EQ(FindContentPath("tune.mid"), "tune.mid");
}

// The dangling link is the exact match for the first name asked, yet the regular file that differs
// only in case is returned. An exact spelling wins only if it leads somewhere.
TEST_F(HostileDisc, ALinkThatLeadsNowhereGivesWayToAnotherSpelling) {
    disc_.Write("Music/Other.mid", "inside");
    fs::create_symlink("nowhere.mid", disc_.Root() / "Music" / "other.mid");
    EXPECT_EQ(FindContentPath("Music\\other.mid"), "Music/Other.mid");
    EXPECT_EQ(FindContentPath("music\\OTHER.MID"), "Music/Other.mid");
}

TEST_F(HostileDisc, EveryLookupSeesTheTreeAsItIsNow) {
    // The disc may change under the running program: each lookup answers for
    // what stands there at that moment.
    const fs::path root = disc_.Root();
    const fs::path music = root / "Music", tune = music / "Ralv27m1.mid";
    // The old entry has to go first, since a link cannot be made over an existing name. Where the
    // old entry is itself a link, remove_all takes the link and leaves its target alone.
    const auto replace = [](const fs::path &at, const fs::path &target) {
        fs::remove_all(at);
        fs::create_symlink(target, at);
    };
    struct Step {
        const char *what;
        std::function<void()> change;
        const char *asked;
        ContentStatus status;
        bool folder = false;
    };
    // The steps build on each other: each change starts from the tree the one before it left, so
    // they cannot be reordered or dropped singly. Relative link targets count from the folder that
    // holds the link, hence "../Main_Window" under Music but plain "Main_Window" in the root.
    const Step steps[] = {
        {"as written", [] {}, "Music\\Ralv27m1.mid", ContentStatus::Found},
        {"removed", [&] { fs::remove(tune); }, "Music\\Ralv27m1.mid", ContentStatus::Missing},
        {"a folder in its place", [&] { fs::create_directory(tune); }, "Music\\Ralv27m1.mid", ContentStatus::Found,
         true},
        {"a FIFO in its place",
         [&] {
             // The step before left an empty folder here, which remove can delete; mkfifo would
             // fail on a name still in use.
             fs::remove(tune);
             mkfifo(tune.c_str(), 0644);
         },
         "Music\\Ralv27m1.mid", ContentStatus::Special},
        {"a link out of the disc in its place", [&] { replace(tune, outside_ / "secret.txt"); }, "Music\\Ralv27m1.mid",
         ContentStatus::Outside},
        {"a link inside in its place", [&] { replace(tune, "../Main_Window/Options.2.bmp"); }, "Music\\Ralv27m1.mid",
         ContentStatus::Found},
        {"its folder a link out of the disc", [&] { replace(music, outside_ / "Music"); }, "Music\\Song.MID",
         ContentStatus::Outside},
        {"its folder a link inside", [&] { replace(music, "Main_Window"); }, "Music\\Options.2.bmp",
         ContentStatus::Found},
        {"its folder gone", [&] { fs::remove(music); }, "Music\\Options.2.bmp", ContentStatus::Missing},
        {"its folder back", [&] { disc_.Write("Music/Song.MID", "inside"); }, "Music", ContentStatus::Found, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const ContentLookup found = LookupContentPath(step.asked);
        EXPECT_EQ(found.status, step.status);
        EXPECT_EQ(found.folder, step.folder);
    }
}

// Runs the same names through each way of opening a file, C streams, descriptors, CreateFileA and
// LoadImageA, so that none of them gets round the check. Each reports failure by its own value.
TEST_F(HostileDisc, EveryOpenFailsAtOnceOnWhatIsNoRegularFileOfTheDisc) {
    // A FIFO would block an open for good: these return at once, as for a missing file.
    for (const char *name : {"fifo.txt", "folder.txt", "glossary.txt", "zero.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(_fsopen(name, "rt", _SH_DENYNO), nullptr);
        EXPECT_EQ(_fsopen(name, "rb", _SH_DENYNO), nullptr);
        EXPECT_EQ(_open(name, _O_RDONLY | _O_BINARY), -1);
        EXPECT_EQ(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    }
    // The loop above has traced its own failures; they are dropped so that the next open can be
    // checked for exactly one entry.
    traced_.clear();
    EXPECT_EQ(_fsopen("folder.txt", "rt", _SH_DENYNO), nullptr);
    // A folder gives the error for denied access, so a caller can tell it from a name that is
    // absent.
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(traced_, std::vector<std::string>{"damaged: folder.txt: a folder, not a file"});
    // Inside the disc a link reads as its file.
    FILE *f = _fsopen("TUNE.MID", "rt", _SH_DENYNO);
    ASSERT_NE(f, nullptr);
    char text[16] = "";
    EXPECT_NE(fgets(text, sizeof text, f), nullptr);
    EXPECT_STREQ(text, "inside");
    fclose(f);
}

// Tests both sides of the limit: a text file of exactly kTextFileLimit bytes opens and one byte
// more is refused. The trace shows the limit depends on the kind of file, 16 MiB for text and 64
// MiB for a bitmap.
TEST_F(HostileDisc, WholeFileReadsStopAtTheLimitOfTheirKind) {
    Sparse("limit.txt", kTextFileLimit);
    Sparse("over.txt", kTextFileLimit + 1);
    // 4 GiB is 2 to the power 32, which becomes 0 if cut to 32 bits, so a size kept too narrow
    // would pass as an empty file. The cast comes before the shift for the same reason.
    Sparse("huge.bmp", uint64_t(4) << 30);
    FILE *f = _fsopen("limit.txt", "rt", _SH_DENYNO);
    EXPECT_NE(f, nullptr) << "a file at the limit is read";
    if (f) fclose(f);
    traced_.clear();
    EXPECT_EQ(_fsopen("over.txt", "rt", _SH_DENYNO), nullptr);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(LoadImageA(nullptr, "huge.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    const std::vector<std::string> expected = {"damaged: over.txt: larger than 16 MiB",
                                               "damaged: huge.bmp: larger than 64 MiB"};
    EXPECT_EQ(traced_, expected);
    // Read piece by piece, a large file opens: its reader bounds what it takes.
    const int fd = _open("over.txt", _O_RDONLY | _O_BINARY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) _close(fd);
}

}  // namespace
