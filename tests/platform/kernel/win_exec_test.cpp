/*
 * Checks WinExec on command lines that name the volume control and on others. The fixture installs
 * a callback that counts openings and a listener that keeps the "exec" trace lines, so a test can
 * compare the return value with what was really opened. Both hooks capture the fixture, so
 * TearDown takes them out before it is destroyed.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "internal/trace.h"
#include "internal/volume_control.h"
#include "testing/hooks.h"

namespace {

// The volume control is the host's own; a counting stand-in takes its place.
class WinExecTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::SetTraceListener([this](std::string_view ch, std::string_view d) {
            if (ch == "exec") traced_.push_back(std::string(d));
        });
        plat::SetVolumeControl([this] {
            ++opened_;
            return true;
        });
    }
    void TearDown() override {
        plat::SetVolumeControl(nullptr);
        plat::SetTraceListener(nullptr);
    }

    int opened_ = 0;
    std::vector<std::string> traced_;
};

TEST_F(WinExecTest, VolumeControlOpensTheHostsOwnInAnySpelling) {
    for (const char *cmd : {"SndVol32.Exe", "sndvol32.exe", "C:\\WINDOWS\\SNDVOL32.EXE /play",
                            "\"C:\\Program Files\\SndVol32.exe\" -x", "SNDVOL32"}) {
        SCOPED_TRACE(cmd);
        // One fixture serves the whole loop, so the count starts again for each spelling.
        opened_ = 0;
        // WinExec reports success by a value above 31; the 2 expected in the next test is "file
        // not found".
        EXPECT_EQ(WinExec(cmd, SW_SHOW), 33u);
        EXPECT_EQ(opened_, 1);
    }
    EXPECT_EQ(traced_.front(), "SndVol32.Exe -> the host menu's volume page");
}

TEST_F(WinExecTest, UnknownProgramsAndAMissingControlFail) {
    // Unknown names, shell syntax included, never reach a shell or the PATH.
    for (const char *cmd : {"notepad.exe", "SndVol32.Exe;touch pwned", "$(touch pwned)", "", "   "}) {
        SCOPED_TRACE(cmd);
        EXPECT_EQ(WinExec(cmd, SW_SHOW), 2u);
    }
    EXPECT_EQ(WinExec(nullptr, SW_SHOW), 2u);
    EXPECT_EQ(opened_, 0);

    // A control that returns false and no control at all both look like an unknown program to the
    // caller.
    plat::SetVolumeControl([] { return false; });
    EXPECT_EQ(WinExec("SndVol32.Exe", SW_SHOW), 2u);
    plat::SetVolumeControl(nullptr);
    EXPECT_EQ(WinExec("SndVol32.Exe", SW_SHOW), 2u);
    EXPECT_EQ(traced_.back(), "SndVol32.Exe -> no volume control");
}

}  // namespace
