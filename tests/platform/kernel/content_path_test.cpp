/*
 * Checks how names asked with any letter case and either separator are matched to the real entries
 * of a disc tree. FindContentPath answers with a path relative to the disc and traces nothing;
 * ResolveContentPath also reports a name it cannot find and, while host paths are allowed, takes
 * absolute ones. The fixture writes a small tree with Latin, UTF-8 and code page 1251 names for
 * each test and records the traces.
 */
#include "internal/content_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/trace.h"
#include "temp_disc.h"
#include "testing/hooks.h"

using namespace plat;

namespace {

class ContentPath : public ::testing::Test {
  protected:
    void SetUp() override {
        disc_.Write("Main_Window/Options.2.bmp", "x");
        disc_.Write("Music/Ralv27m1.MID", "x");
        // Two names that differ only in case, so the tree needs a case-sensitive file system. They
        // show which one wins when the name asked fits both.
        disc_.Write("Case/A.txt", "upper");
        disc_.Write("Case/a.txt", "lower");
        disc_.Write("Кир/Файл.txt", "utf-8 name");           // a copy with UTF-8 names
        disc_.Write("\xB8\xEB\xEA\xE0.txt", "cp1251 name");  // "ёлка.txt" in code page 1251
        SetTraceListener([this](std::string_view ch, std::string_view d) {
            traced_.push_back(std::string(ch) + ": " + std::string(d));
        });
    }
    void TearDown() override { SetTraceListener(nullptr); }

    TempDisc disc_;
    std::vector<std::string> traced_;
};

TEST_F(ContentPath, ResolvesNamesOfAnyCaseAndSeparator) {
    struct Case {
        const char *asked;
        const char *expected;  // null: not found
    };
    // A ".." is fine while the path stays inside, as in Main_Window\..\MUSIC, but a path that
    // steps above the root fails even if it would come back in. For CASE\a.TXT neither file
    // matches exactly, and "A" (0x41) sorts before "a" (0x61).
    const Case cases[] = {
        {"Main_Window\\Options.2.bmp", "Main_Window/Options.2.bmp"},
        {"main_window\\OPTIONS.2.BMP", "Main_Window/Options.2.bmp"},
        {"MAIN_WINDOW/options.2.Bmp", "Main_Window/Options.2.bmp"},
        {"Main_Window\\\\Options.2.bmp", "Main_Window/Options.2.bmp"},  // empty component
        {".\\Music\\.\\ralv27m1.mid", "Music/Ralv27m1.MID"},
        {"Music\\", "Music"},
        {"Main_Window\\..\\MUSIC\\Ralv27m1.mid", "Music/Ralv27m1.MID"},
        // Exact match first; otherwise the first candidate by byte order.
        {"Case\\A.txt", "Case/A.txt"},
        {"Case\\a.txt", "Case/a.txt"},
        {"CASE\\a.TXT", "Case/A.txt"},
        // Cyrillic letters fold too, against names stored as UTF-8 or code page 1251.
        {"\xEA\xE8\xF0\\\xD4\xC0\xC9\xCB.TXT", "Кир/Файл.txt"},  // "кир\ФАЙЛ.TXT"
        {"\xA8\xCB\xCA\xC0.TXT", "\xB8\xEB\xEA\xE0.txt"},        // "ЁЛКА.TXT"
        {"Main_Window\\Nope.bmp", nullptr},
        {"Nope\\Options.2.bmp", nullptr},
        {"Main_Window\\Options.2.bmp\\x", nullptr},
        // Content names never climb out of the disc.
        {"..\\etc\\passwd", nullptr},
        {"Music\\..\\..\\Music\\Ralv27m1.MID", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        const std::optional<std::string> got = FindContentPath(c.asked);
        if (c.expected) {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.expected);
        } else {
            EXPECT_FALSE(got.has_value()) << *got;
        }
    }
    EXPECT_TRUE(traced_.empty()) << "probes trace nothing";
}

TEST_F(ContentPath, AbsoluteHostPathsPassUnchanged) {
    const std::string abs = (disc_.Root() / "Music" / "Ralv27m1.MID").string();
    EXPECT_EQ(ResolveContentPath(abs.c_str()), abs);
    // Absolute paths get no case folding: the wrong case simply does not exist.
    const std::string wrongCase = (disc_.Root() / "music" / "Ralv27m1.MID").string();
    EXPECT_FALSE(ResolveContentPath(wrongCase.c_str()).has_value());
}

TEST_F(ContentPath, TheProgramNeverReachesOutsideItsDisc) {
    // As the host runs the program: a name from a disc file cannot point elsewhere.
    SetHostPathsAllowed(false);
    const std::string abs = (disc_.Root() / "Music" / "Ralv27m1.MID").string();
    EXPECT_FALSE(ResolveContentPath(abs.c_str()).has_value());
    EXPECT_FALSE(ResolveContentPath("/etc/passwd").has_value());
    EXPECT_FALSE(ResolveContentPath("..\\..\\etc\\passwd").has_value());
    // The setting outlives this test, so it is put back for those that use absolute paths; the
    // last check shows it takes effect again at once.
    SetHostPathsAllowed(true);
    EXPECT_EQ(ResolveContentPath(abs.c_str()), abs);
}

TEST_F(ContentPath, MissingNameIsTracedAsAsked) {
    EXPECT_FALSE(ResolveContentPath("Main_Window\\Options.9.bmp").has_value());
    // The name is asked in code page 1251 bytes but traced as UTF-8, with its backslash kept.
    EXPECT_FALSE(ResolveContentPath("\xCA\xE8\xF0\\x.bmp").has_value());  // "Кир\x.bmp"
    // A name that is found adds no entry, so the list below holds just the two failures.
    EXPECT_TRUE(ResolveContentPath("main_window\\options.2.bmp").has_value());
    const std::vector<std::string> expected = {"missing: Main_Window\\Options.9.bmp", "missing: Кир\\x.bmp"};
    EXPECT_EQ(traced_, expected);
}

}  // namespace
