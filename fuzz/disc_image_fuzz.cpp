// Fuzzes the disc image reader: the first byte picks a cue sheet or an image
// of 2048- or 2352-byte sectors; the rest is the sheet, or the image from its
// volume descriptors on (block 16: descriptors, path tables and directory
// records follow in whatever order the input has them). Every image either
// is refused or gives a tree whose files read within their sizes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal/disc_image.h"

namespace {

void CheckCue(std::string_view text) {
    std::string error;
    const std::optional<plat::CueDataTrack> track = plat::ParseCueSheet(text, &error);
    if (track && (track->file.empty() || (track->sectorSize != 2048 && track->sectorSize != 2352))) abort();
    if (!track && error.empty()) abort();
}

std::string Raw(const std::string &blocks) {
    std::string out;
    for (size_t at = 0; at < blocks.size(); at += 2048) {
        std::string sector(2352, '\0');
        for (int i = 1; i <= 10; ++i) sector[size_t(i)] = char(0xFF);
        sector[15] = 1;
        sector.replace(16, 2048, blocks, at, std::min<size_t>(2048, blocks.size() - at));
        out += sector;
    }
    return out;
}

// Lists, stats and reads everything the image shows, depth first.
void Walk(plat::ContentBacking &disc, const std::string &dir, int depth, int *budget) {
    std::vector<std::string> names;
    if (!disc.List(dir, &names)) abort();  // every folder the tree names lists
    for (const std::string &name : names) {
        if (--*budget < 0) return;
        if (name.empty() || name.find('/') != std::string::npos) abort();
        const std::string path = dir.empty() ? name : dir + "/" + name;
        const std::optional<plat::ContentEntry> entry = disc.Stat(path);
        if (!entry) abort();
        if (entry->directory) {
            if (depth < 64) Walk(disc, path, depth + 1, budget);
            continue;
        }
        std::unique_ptr<plat::ContentFile> file = disc.Open(path);
        if (!file || file->Size() != entry->size) abort();
        char buf[5000];
        for (uint64_t at : {uint64_t(0), uint64_t(2047), file->Size() / 2}) {
            const int64_t n = file->ReadAt(at, buf, sizeof buf);
            if (n > int64_t(sizeof buf) || (n >= 0 && uint64_t(n) > file->Size() - std::min(at, file->Size()))) abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] % 3;
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    if (mode == 0) {
        CheckCue(rest);
        return 0;
    }
    std::string image(16 * 2048, '\0');
    image += rest;
    if (mode == 2) image = Raw(image);
    const int fd = memfd_create("image", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (::write(fd, image.data(), image.size()) == ssize_t(image.size())) {
        std::string error;
        std::shared_ptr<plat::ContentBacking> disc = plat::OpenDiscImage("/proc/self/fd/" + std::to_string(fd), &error);
        if (disc) {
            int budget = 5000;
            Walk(*disc, "", 0, &budget);
        } else if (error.empty()) {
            abort();
        }
    }
    ::close(fd);
    return 0;
}
