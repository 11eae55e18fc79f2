// rovengal-check DIR [--json]: reads the content tree at DIR the way the
// program does and lists every problem it finds, one a line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "disc_check.h"
#include "internal/content_path.h"
#include "internal/input.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: rovengal-check [--json] DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    bool json = false;
    const char *dir = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (!dir && argv[i][0] != '-')
            dir = argv[i];
        else
            return Usage();
    }
    if (!dir) return Usage();

    // Names are relative to the disc root, as for the program.
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    if (ec || !plat::FindContentPath("Main_Window")) {
        std::fprintf(stderr, "%s: not a disc (no Main_Window folder)\n", dir);
        return 2;
    }
    // A text the loaders cannot open asks for a message box; the checker
    // reports the file itself.
    plat::SetMessageBoxAutoAnswer(IDOK);

    check::Report report;
    check::FileChecker files(report);
    check::CheckFixedNames(files);
    check::LinkTargets targets = check::CheckTables(report, files);
    check::CheckScenarios(report, files, targets);
    files.DecodeAll();

    if (json) {
        std::fputs(check::JsonReport(report).c_str(), stdout);
    } else {
        for (const check::Problem &p : report.Problems()) std::printf("%s\n", check::PlainLine(p).c_str());
        std::printf("%s\n", check::Summary(report).c_str());
    }
    return report.Problems().empty() ? 0 : 1;
}
