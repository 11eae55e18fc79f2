/*
 * Checks the trace through its two outlets, a file and a listener. The first test writes from its
 * own thread, from four others and through OutputDebugStringA, closes the file and reads it back.
 * The second relies on no file being open and no listener being set when it starts.
 */
#include "internal/trace.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "temp_disc.h"
#include "testing/hooks.h"

using namespace plat;

namespace {

TEST(Trace, WritesOneFlushedLinePerEventFromAnyThread) {
    TempDisc disc;
    const std::string path = (disc.Root() / "trace.txt").string();
    ASSERT_TRUE(OpenTrace(path));
    EXPECT_TRUE(TraceEnabled());
    Trace("missing", "Main_Window\\Options.2.bmp");
    {
        // Flushed at once: readable before the trace is closed.
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "missing: Main_Window\\Options.2.bmp");
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Trace("mci", "thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto &th : threads) th.join();
    // The bytes are code page 1251, while the file is expected to hold the same text as UTF-8 on
    // the "debug" channel, without the line break adding a line of its own.
    OutputDebugStringA("\xCF\xF0\xE8\xE2\xE5\xF2\r\n");  // "Привет"
    CloseTrace();
    Trace("late", "not written");

    std::ifstream in(path);
    std::set<std::string> lines;
    std::string line;
    int count = 0;
    while (std::getline(in, line)) lines.insert(line), ++count;
    // One "missing" line, 4 x 200 thread lines and one debug line make 802; a line lost, split or
    // written after the close changes the count.
    EXPECT_EQ(count, 1 + 800 + 1);
    EXPECT_TRUE(lines.count("mci: thread 3 line 199"));
    EXPECT_TRUE(lines.count("debug: Привет"));
    EXPECT_FALSE(lines.count("late: not written"));
}

TEST(Trace, ListenerHearsEveryLineWithoutAFile) {
    EXPECT_FALSE(TraceEnabled());
    std::vector<std::string> heard;
    SetTraceListener([&](std::string_view ch, std::string_view d) {
        // Recorded before the nested call, so the outer line comes first.
        heard.push_back(std::string(ch) + "|" + std::string(d));
        if (ch == "outer") Trace("inner", "from the listener");  // re-entry is allowed
    });
    EXPECT_TRUE(TraceEnabled());
    Trace("outer", "x");
    SetTraceListener(nullptr);
    Trace("after", "y");
    const std::vector<std::string> expected = {"outer|x", "inner|from the listener"};
    EXPECT_EQ(heard, expected);
    EXPECT_FALSE(OpenTrace("/nonexistent-folder/trace.txt"));
}

}  // namespace
