// Disc images read in place: ISO 9660 files (.iso, with Joliet or Rock Ridge
// names where present) and raw images of 2352-byte sectors (.bin, alone or
// through its .cue sheet).
// Thread: opening and listing from any thread; an open image is shared by the
// file layer's readers, and reads at an offset keep no position of their own.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "internal/content_files.h"

namespace plat {

// What a cue sheet says of its first data track.
struct CueDataTrack {
    std::string file;        // as the sheet names it
    int sectorSize = 0;      // 2048 or 2352
    uint64_t startByte = 0;  // where the track starts in its file
};

// The first data track of a cue sheet; nothing, with the reason in `error`,
// when the sheet has none this reader takes (MODE1/2048, MODE1/2352 or
// MODE2/2352).
std::optional<CueDataTrack> ParseCueSheet(std::string_view text, std::string *error);

// A backing on the image at `path` (an .iso, a raw .bin or a .cue sheet), or
// null with the reason in `error`. The image is read as files are asked for;
// nothing is extracted.
std::shared_ptr<ContentBacking> OpenDiscImage(const std::string &path, std::string *error);

// Whether the file at `path` is a disc image by its contents (a volume
// descriptor at 2048- or 2352-byte sectors) or a cue sheet by its name.
bool LooksLikeDiscImage(const std::string &path);

}  // namespace plat
