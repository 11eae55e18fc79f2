// Damaged copies of the sample disc for the end-to-end walks: every file of one
// kind of content is left out, cut short or overwritten in part, or replaced
// by what a hostile archive holds (a link out of the disc, a FIFO, a folder, a
// sparse file of 4 GiB); the rest is linked (or copied) unchanged. The damage
// is the same bytes on every run.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/content_manifest.h"

namespace damaged {

enum class Damage {
    None,  // the file as it is
    Missing,
    Truncated,
    CorruptedBody,
    CorruptedHeader,
    // Hostile: the program must read each of these as missing or damaged.
    LinkToDevZero,
    LinkOutside,  // to an intact copy of the file outside the disc; the music folder as a whole
    Fifo,
    Folder,
    Sparse4GiB,
};

// Whether the program reads files with this damage as missing ones.
inline bool ReadsAsMissing(Damage d) { return d == Damage::Missing || d > Damage::CorruptedHeader; }
enum class Content { Pictures, Buttons, Movies, Music, Speech, Scenarios, TextPages, Catalogue, Glossary, Games };

inline const char *Name(Damage d) {
    switch (d) {
        case Damage::None:
            return "None";
        case Damage::Missing:
            return "Missing";
        case Damage::Truncated:
            return "Truncated";
        case Damage::CorruptedBody:
            return "CorruptedBody";
        case Damage::CorruptedHeader:
            return "CorruptedHeader";
        case Damage::LinkToDevZero:
            return "LinkToDevZero";
        case Damage::LinkOutside:
            return "LinkOutside";
        case Damage::Fifo:
            return "Fifo";
        case Damage::Folder:
            return "Folder";
        case Damage::Sparse4GiB:
            return "Sparse4GiB";
    }
    return "?";
}
inline const char *Name(Content c) {
    switch (c) {
        case Content::Pictures:
            return "Pictures";
        case Content::Buttons:
            return "Buttons";
        case Content::Movies:
            return "Movies";
        case Content::Music:
            return "Music";
        case Content::Speech:
            return "Speech";
        case Content::Scenarios:
            return "Scenarios";
        case Content::TextPages:
            return "TextPages";
        case Content::Catalogue:
            return "Catalogue";
        case Content::Glossary:
            return "Glossary";
        case Content::Games:
            return "Games";
    }
    return "?";
}

inline std::string Lower(std::string s) {
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
inline bool EndsWith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
inline bool StartsWith(const std::string &s, const std::string &start) { return s.rfind(start, 0) == 0; }

// Whether a file of the disc (path relative to its root, '/' between folders)
// holds content of that kind.
inline bool Holds(Content content, const std::string &relative) {
    const std::string path = Lower(relative);
    const bool games = StartsWith(path, "puzzle_source/") || StartsWith(path, "constructor/");
    const bool root = path.find('/') == std::string::npos;
    const bool scenario = EndsWith(path, ".slide.show.txt");
    const bool picture = EndsWith(path, ".jpg") || EndsWith(path, ".bmp") || EndsWith(path, ".ico");
    // Four-state screen buttons, slide-show controls, the side windows' items and icons.
    const bool button =
        EndsWith(path, ".ico") ||
        (path.size() > 6 && EndsWith(path, ".bmp") && path[path.size() - 6] == '.' && path[path.size() - 5] >= '0' &&
         path[path.size() - 5] <= '3') ||
        ((StartsWith(path, "database_source/") || StartsWith(path, "glossary_source/")) && EndsWith(path, ".bmp"));
    switch (content) {
        case Content::Games:
            return games;
        case Content::Pictures:
            return !games && picture && !button;
        case Content::Buttons:
            return !games && button;
        case Content::Movies:
            return !games && EndsWith(path, ".avi");
        case Content::Music:
            return !games && EndsWith(path, ".mid");
        case Content::Speech:
            return !games && EndsWith(path, ".wav");
        case Content::Scenarios:
            return scenario;
        case Content::TextPages:
            return !root && !games && !scenario && EndsWith(path, ".txt") && path.find("_window/") != std::string::npos;
        case Content::Catalogue:
            return root &&
                   (path == content::kFirmTable || path == content::kServiceTable || path == content::kProductTable ||
                    path == content::kFirmServiceTable || path == content::kFirmProductTable);
        case Content::Glossary:
            return path == content::kGlossaryTable;
    }
    return false;
}

// A fixed byte stream per file: the same garbage on every run.
inline void Scribble(std::string &bytes, size_t from, size_t count, uint32_t seed) {
    uint32_t state = seed ? seed : 1;
    for (size_t i = from; i < from + count && i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = char(state >> 24);
    }
}
inline uint32_t Seed(const std::string &relative) {
    uint32_t h = 2166136261u;
    for (unsigned char c : relative) h = (h ^ c) * 16777619u;
    return h;
}

// The damaged bytes of a file (for the damage done to bytes; None leaves them as they are).
inline std::string Damaged(Damage damage, std::string bytes, const std::string &relative) {
    const size_t n = bytes.size();
    switch (damage) {
        case Damage::Truncated:
            bytes.resize(n * 2 / 5);
            break;
        case Damage::CorruptedBody:
            // The first third stays, so headers and the first entries read as before.
            Scribble(bytes, n / 3, std::max<size_t>(n / 4, 1), Seed(relative));
            break;
        case Damage::CorruptedHeader:
            // The signature stays, so that the readers go on into the wrecked fields.
            Scribble(bytes, 4, std::min<size_t>(n, 64) - std::min<size_t>(n, 4), Seed(relative));
            Scribble(bytes, n / 3, std::max<size_t>(n / 4, 1), Seed(relative) ^ 0x5bd1e995u);
            break;
        default:
            break;
    }
    return bytes;
}

// A copy of the disc at `source` beside it (so that hard links work) with every
// file of `content` damaged; removed again at destruction.
class DamagedDisc {
  public:
    DamagedDisc(const std::string &source, Content content, Damage damage) {
        namespace fs = std::filesystem;
        const fs::path from(source);
        std::string pattern = (from.parent_path() / "damaged-disc-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder beside the disc");
        root_ = pattern;
        outside_ = root_.string() + "-outside";
        for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path relative = it->path().lexically_relative(from);
            const fs::path to = root_ / relative;
            const std::string name = relative.generic_string();
            if (it->is_directory()) {
                if (damage == Damage::LinkOutside && content == Content::Music && name == "Music") {
                    // The whole folder leads out of the disc, to an intact copy.
                    fs::create_directories(outside_);
                    fs::copy(it->path(), outside_ / "Music", fs::copy_options::recursive);
                    fs::create_directory_symlink(outside_ / "Music", to);
                    for (const auto &file : fs::directory_iterator(it->path()))
                        damagedFiles_.push_back("Music/" + file.path().filename().string());
                    it.disable_recursion_pending();
                    continue;
                }
                fs::create_directories(to);
                continue;
            }
            if (!Holds(content, name)) {
                std::error_code linkError;
                fs::create_hard_link(it->path(), to, linkError);
                if (linkError) fs::copy_file(it->path(), to);
                continue;
            }
            damagedFiles_.push_back(name);
            switch (damage) {
                case Damage::Missing:
                    break;
                case Damage::LinkToDevZero:
                    fs::create_symlink("/dev/zero", to);
                    break;
                case Damage::LinkOutside:
                    fs::create_directories((outside_ / relative).parent_path());
                    fs::copy_file(it->path(), outside_ / relative);
                    fs::create_symlink(outside_ / relative, to);
                    break;
                case Damage::Fifo:
                    if (mkfifo(to.c_str(), 0644) != 0) throw std::runtime_error("cannot make a FIFO");
                    break;
                case Damage::Folder:
                    fs::create_directory(to);
                    break;
                case Damage::Sparse4GiB:
                    std::ofstream(to, std::ios::binary).flush();
                    fs::resize_file(to, uintmax_t(4) << 30);
                    break;
                default: {
                    std::ifstream in(it->path(), std::ios::binary);
                    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
                    std::ofstream(to, std::ios::binary) << Damaged(damage, bytes, name);
                    break;
                }
            }
        }
    }
    ~DamagedDisc() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        std::filesystem::remove_all(outside_, ignored);
    }
    DamagedDisc(const DamagedDisc &) = delete;
    DamagedDisc &operator=(const DamagedDisc &) = delete;

    std::string Root() const { return root_.string(); }
    // Relative paths of the damaged files, '/' between folders.
    const std::vector<std::string> &DamagedFiles() const { return damagedFiles_; }

  private:
    std::filesystem::path root_, outside_;
    std::vector<std::string> damagedFiles_;
};

}  // namespace damaged
