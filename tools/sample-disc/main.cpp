// sample-disc [--probes] OUTPUT_FOLDER: writes the guide's complete sample content tree.
// With --probes it writes the test disc, whose pictures carry the marks tests read.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "generators.h"

// Builds the whole disc tree under one folder, handing the same writer and font renderer to each
// part in turn, then prints the writer's totals. A standard exception ends the run with code 1 and
// leaves the files already written in place; bad arguments give 2.
int main(int argc, char **argv) {
    bool probes = argc == 3 && std::strcmp(argv[1], "--probes") == 0;
    // A lone --probes has the right argument count but starts with a dash, so it brings up the
    // usage text instead of a folder of that name.
    if (argc != 2 + int(probes) || argv[argc - 1][0] == '-') {
        std::fprintf(stderr, "usage: %s [--probes] OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        std::filesystem::path root(argv[argc - 1]);
        std::filesystem::create_directories(root);
        disc::DiscWriter out(root);
        disc::FontRenderer fonts;
        disc::Context ctx{out, fonts, probes};
        disc::WriteMainWindow(ctx);
        disc::WriteSmallWindows(ctx);
        disc::WriteSectionScreens(ctx);
        disc::WriteSlideShows(ctx);
        disc::WriteCatalogue(ctx);
        disc::WriteGlossary(ctx);
        disc::WritePuzzle(ctx);
        disc::WriteConstructor(ctx);
        disc::WriteMusic(ctx);
        disc::WriteMovies(ctx);
        std::printf("sample-disc: %zu files, %.1f MB\n", out.FilesWritten(), out.BytesWritten() / 1e6);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sample-disc: %s\n", e.what());
        return 1;
    }
    return 0;
}
