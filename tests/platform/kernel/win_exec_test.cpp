#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "internal/trace.h"
#include "temp_disc.h"

namespace fs = std::filesystem;

namespace {

// A PATH holding only fake host programs that record how they were started.
class WinExecTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bin_ = disc_.Root() / "bin";
        fs::create_directories(bin_);
        const char *old = getenv("PATH");
        oldPath_ = old ? old : "";
        setenv("PATH", bin_.c_str(), 1);
        plat::SetTraceListener([this](std::string_view ch, std::string_view d) {
            if (ch == "exec") traced_.push_back(std::string(d));
        });
    }
    void TearDown() override {
        plat::SetTraceListener(nullptr);
        setenv("PATH", oldPath_.c_str(), 1);
    }

    void FakeProgram(const std::string &name) {
        const fs::path p = bin_ / name;
        std::ofstream(p) << "#!/bin/sh\necho \"" << name << " $*\" > \"" << (disc_.Root() / "started").string()
                         << "\"\n";
        fs::permissions(p, fs::perms::owner_all);
    }

    // The fake writes its file shortly after the spawn; the caller did not wait.
    std::string Started() {
        const fs::path p = disc_.Root() / "started";
        for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(p);
        std::string line;
        std::getline(in, line);
        return line;
    }

    TempDisc disc_;
    fs::path bin_;
    std::string oldPath_;
    std::vector<std::string> traced_;
};

TEST_F(WinExecTest, VolumeControlStartsTheFirstInstalledMixer) {
    FakeProgram("gnome-control-center");
    FakeProgram("xfce4-mixer");
    EXPECT_EQ(WinExec("SndVol32.Exe", SW_SHOW), 33u);
    EXPECT_EQ(Started(), "gnome-control-center sound");
    ASSERT_EQ(traced_.size(), 1u);
    EXPECT_EQ(traced_[0], "SndVol32.Exe -> gnome-control-center sound");
}

TEST_F(WinExecTest, NameMatchesInAnyCaseWithPathAndArguments) {
    FakeProgram("pavucontrol");
    for (const char *cmd :
         {"sndvol32.exe", "C:\\WINDOWS\\SNDVOL32.EXE /play", "\"C:\\Program Files\\SndVol32.exe\" -x", "SNDVOL32"}) {
        SCOPED_TRACE(cmd);
        fs::remove(disc_.Root() / "started");
        EXPECT_EQ(WinExec(cmd, SW_SHOW), 33u);
        // Windows arguments are not handed to the host program.
        EXPECT_EQ(Started(), "pavucontrol ");
    }
}

TEST_F(WinExecTest, UnknownOrMissingProgramsFailQuietly) {
    FakeProgram("pavucontrol");
    FakeProgram("notepad.exe");
    // Unknown names, shell syntax included, never reach a shell or the PATH.
    for (const char *cmd : {"notepad.exe", "SndVol32.Exe;touch pwned", "$(touch pwned)", "", "   "}) {
        SCOPED_TRACE(cmd);
        EXPECT_EQ(WinExec(cmd, SW_SHOW), 2u);
    }
    EXPECT_EQ(WinExec(nullptr, SW_SHOW), 2u);
    EXPECT_FALSE(fs::exists(disc_.Root() / "started"));
    EXPECT_FALSE(fs::exists("pwned"));

    fs::remove(bin_ / "pavucontrol");
    EXPECT_EQ(WinExec("SndVol32.Exe", SW_SHOW), 2u);
    EXPECT_EQ(traced_.back(), "SndVol32.Exe -> no host program installed");
}

}  // namespace
