// rovengal-check DIR [--json]: reads the content tree at DIR (a folder or a
// disc image) the way the program does and lists every problem it finds, one a line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "disc_check.h"
#include "internal/content_files.h"
#include "internal/content_path.h"
#include "internal/input.h"
#include "testing/hooks.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: rovengal-check [--json] DIR|IMAGE\n");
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
    std::string why;
    if (!plat::EnterDisc(dir, &why)) {
        std::fprintf(stderr, "%s: not a disc (%s)\n", dir, why.c_str());
        return 2;
    }
    if (!plat::FindContentPath("Main_Window")) {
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
