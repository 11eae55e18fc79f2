// Disc images read in place through libiso9660 (libcdio's ISO 9660 library):
// it reads the volume descriptors, the primary, Joliet and Rock Ridge
// directory records and the sectors of 2048- and 2352-byte images. Here the
// image's tree is listed once at open, checked against the image's real
// length, and kept in memory; file data is read sector by sector as it is
// asked for.
#include "internal/disc_image.h"

#include <cdio/ds.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "internal/trace.h"

namespace plat {
namespace {

constexpr uint64_t kBlock = ISO_BLOCKSIZE;  // 2048 bytes of data a sector
constexpr uint64_t kRawSector = 2352;
constexpr size_t kMaxCueBytes = 64 << 10;
// Far beyond any CD-ROM (a few thousand entries, eight levels); an image past
// these is damaged or hostile, and the rest of its tree is left out.
constexpr size_t kMaxEntries = 200000;
constexpr int kMaxDepth = 32;
constexpr uint64_t kMaxDirectoryBytes = 16 << 20;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EndsWithNoCase(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && Lower(s.substr(s.size() - end.size())) == end;
}

// ---- cue sheets ----------------------------------------------------------------

// The words of a cue sheet line; a double-quoted word may hold spaces.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? line.size() : close;
            word = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            const size_t end = std::min(line.find_first_of(" \t", i), line.size());
            word = std::string(line.substr(i, end - i));
            i = end;
        }
        out.push_back(std::move(word));
    }
    return out;
}

bool Number(const std::string &s, int max, int *out) {
    if (s.empty() || s.size() > 3) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > max) return false;
    *out = v;
    return true;
}

// "mm:ss:ff" in frames of 1/75 s.
bool Frames(const std::string &s, uint64_t *out) {
    const size_t a = s.find(':'), b = a == std::string::npos ? a : s.find(':', a + 1);
    if (b == std::string::npos) return false;
    int mm, ss, ff;
    if (!Number(s.substr(0, a), 999, &mm) || !Number(s.substr(a + 1, b - a - 1), 59, &ss) ||
        !Number(s.substr(b + 1), 74, &ff))
        return false;
    *out = (uint64_t(mm) * 60 + uint64_t(ss)) * 75 + uint64_t(ff);
    return true;
}

// ---- the image -----------------------------------------------------------------

void LogToTrace(cdio_log_level_t level, const char message[]) {
    if (level >= CDIO_LOG_WARN && message) Trace("iso9660", message);
}

void RouteCdioLog() {
    static std::once_flag once;
    std::call_once(once, [] { cdio_log_set_handler(LogToTrace); });
}

bool ReadExactly(int fd, uint64_t offset, void *buffer, size_t n) {
    return ::pread(fd, buffer, n, off_t(offset)) == ssize_t(n);
}

enum class Layout { None, Cooked, Raw };

// A primary volume descriptor at sector 16 of 2048-byte sectors, or a sync
// pattern with one at 2352-byte sectors (mode 1 data after 16 bytes of
// header, mode 2 form 1 after 24).
Layout DetectLayout(int fd) {
    unsigned char vd[8];
    if (ReadExactly(fd, 16 * kBlock, vd, sizeof vd) && std::memcmp(vd + 1, "CD001", 5) == 0) return Layout::Cooked;
    static const unsigned char kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    unsigned char raw[32];
    if (!ReadExactly(fd, 16 * kRawSector, raw, sizeof raw) || std::memcmp(raw, kSync, sizeof kSync) != 0)
        return Layout::None;
    const size_t data = raw[15] == 2 ? 24 : 16;
    return std::memcmp(raw + data + 1, "CD001", 5) == 0 ? Layout::Raw : Layout::None;
}

struct Node {
    std::string name;
    bool directory = false;
    lsn_t lsn = 0;
    uint64_t size = 0;
    std::vector<size_t> children;
};

struct Image {
    std::mutex mutex;  // the library's stream has one position
    iso9660_t *iso = nullptr;
    uint64_t sectors = 0;  // whole sectors the image file holds
    ~Image() {
        if (iso) iso9660_close(iso);
    }
    // Whole sectors from `lsn`; the bytes read (fewer at the image's end), -1 on an error.
    int64_t Read(lsn_t lsn, void *buffer, size_t count) {
        std::lock_guard lock(mutex);
        const long n = iso9660_iso_seek_read(iso, buffer, lsn, long(count));
        return n < 0 ? -1 : int64_t(n);
    }
};

class ImageFile : public ContentFile {
  public:
    ImageFile(std::shared_ptr<Image> image, lsn_t lsn, uint64_t size)
        : image_(std::move(image)), lsn_(lsn), size_(size) {}
    uint64_t Size() const override { return size_; }
    int64_t ReadAt(uint64_t offset, void *buffer, size_t n) override {
        if (offset >= size_) return 0;
        n = size_t(std::min<uint64_t>(n, size_ - offset));
        auto *out = static_cast<char *>(buffer);
        constexpr size_t kChunkSectors = 128;
        std::vector<char> sectors;
        size_t done = 0;
        while (done < n) {
            const uint64_t at = offset + done;
            const uint64_t first = at / kBlock;
            const size_t skip = size_t(at % kBlock);
            const size_t count = std::min<size_t>(kChunkSectors, (skip + (n - done) + kBlock - 1) / kBlock);
            sectors.resize(count * kBlock);
            const int64_t got = image_->Read(lsn_t(uint64_t(lsn_) + first), sectors.data(), count);
            if (got < 0 || uint64_t(got) <= skip) return done ? int64_t(done) : -1;
            const size_t take = std::min<size_t>(size_t(got) - skip, n - done);
            std::memcpy(out + done, sectors.data() + skip, take);
            done += take;
            if (uint64_t(got) < count * kBlock) break;
        }
        return int64_t(done);
    }

  private:
    std::shared_ptr<Image> image_;
    lsn_t lsn_;
    uint64_t size_;
};

// The name a folder would show: without the ";1" version and without the dot
// that ends a name that has no extension.
std::string CleanName(std::string name) {
    const size_t semicolon = name.rfind(';');
    if (semicolon != std::string::npos && semicolon + 1 < name.size() &&
        std::all_of(name.begin() + long(semicolon) + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        name.resize(semicolon);
    if (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

class DiscImage : public ContentBacking {
  public:
    explicit DiscImage(std::shared_ptr<Image> image) : image_(std::move(image)) {}

    // Lists the whole tree; false when not even the root can be read.
    bool Load() {
        iso9660_stat_t *root = iso9660_ifs_stat(image_->iso, "/");
        if (!root) return false;
        const bool usable = Fits(root->lsn, root->size, true);
        const lsn_t rootLsn = root->lsn;
        iso9660_stat_free(root);
        if (!usable) return false;
        nodes_.push_back(Node{"", true, rootLsn, 0, {}});
        std::unordered_set<lsn_t> open{rootLsn};
        return Walk(0, "/", "", 0, &open);
    }

    std::optional<ContentEntry> Stat(const std::string &path) override {
        const Node *n = Find(path);
        if (!n) return std::nullopt;
        return ContentEntry{n->directory, n->size, false};
    }
    bool List(const std::string &dir, std::vector<std::string> *names) override {
        const Node *n = Find(dir);
        if (!n || !n->directory) return false;
        for (size_t c : n->children) names->push_back(nodes_[c].name);
        return true;
    }
    std::unique_ptr<ContentFile> Open(const std::string &path) override {
        const Node *n = Find(path);
        if (!n) {
            errno = ENOENT;
            return nullptr;
        }
        if (n->directory) {
            errno = EISDIR;
            return nullptr;
        }
        return std::make_unique<ImageFile>(image_, n->lsn, n->size);
    }

  private:
    // Whether an extent lies inside the image; a directory also within bounds.
    bool Fits(lsn_t lsn, uint64_t size, bool directory) const {
        if (lsn < 0 || uint64_t(lsn) > image_->sectors) return false;
        if (directory)
            return size <= kMaxDirectoryBytes && uint64_t(lsn) + (size + kBlock - 1) / kBlock <= image_->sectors;
        return true;
    }

    bool Walk(size_t index, const std::string &isoPath, const std::string &path, int depth,
              std::unordered_set<lsn_t> *open) {
        CdioISO9660FileList_t *list = iso9660_ifs_readdir(image_->iso, isoPath.c_str());
        if (!list) return false;
        std::vector<std::pair<size_t, std::string>> subfolders;  // node, name in the image
        std::unordered_set<std::string> seen;
        for (CdioListNode_t *it = _cdio_list_begin(list); it; it = _cdio_list_node_next(it)) {
            const auto *st = static_cast<const iso9660_stat_t *>(_cdio_list_node_data(it));
            if (!st || nodes_.size() >= kMaxEntries) continue;
            const std::string raw = st->filename;
            if (raw.empty() || raw == "." || raw == ".." || raw.find('/') != std::string::npos) continue;
            // A Rock Ridge link has no data of its own; a disc has no use for it.
            if (st->rr.b3_rock == yep && S_ISLNK(st->rr.st_mode)) continue;
            std::string name = CleanName(raw);
            if (name.empty() || !seen.insert(Lower(name)).second) continue;
            Node node{name, st->type == iso9660_stat_s::_STAT_DIR, st->lsn, st->size, {}};
            if (node.directory) {
                if (!Fits(node.lsn, node.size, true) || depth + 1 > kMaxDepth || open->count(node.lsn)) continue;
                node.size = 0;
            } else {
                // What lies past the end of a cut image is gone: the file ends there.
                const uint64_t left = node.lsn >= 0 && uint64_t(node.lsn) < image_->sectors
                                          ? (image_->sectors - uint64_t(node.lsn)) * kBlock
                                          : 0;
                node.size = std::min(node.size, left);
            }
            nodes_.push_back(std::move(node));
            const size_t child = nodes_.size() - 1;
            nodes_[index].children.push_back(child);
            byPath_[path.empty() ? name : path + "/" + name] = child;
            if (nodes_[child].directory) subfolders.emplace_back(child, raw);
        }
        iso9660_filelist_free(list);
        for (const auto &[child, raw] : subfolders) {
            const lsn_t lsn = nodes_[child].lsn;
            open->insert(lsn);
            const std::string childPath = path.empty() ? nodes_[child].name : path + "/" + nodes_[child].name;
            Walk(child, isoPath + raw + "/", childPath, depth + 1, open);  // an unreadable folder stays empty
            open->erase(lsn);
        }
        return true;
    }

    const Node *Find(const std::string &path) const {
        if (path.empty() || path == ".") return nodes_.empty() ? nullptr : &nodes_[0];
        auto it = byPath_.find(path);
        return it == byPath_.end() ? nullptr : &nodes_[it->second];
    }

    std::shared_ptr<Image> image_;
    std::vector<Node> nodes_;
    std::unordered_map<std::string, size_t> byPath_;
};

// The file a cue sheet names, next to the sheet: as named, else the same
// name in other letter case (sheets made on other systems often differ).
std::optional<std::string> CueTarget(const std::string &cuePath, const std::string &named) {
    namespace fs = std::filesystem;
    const size_t cut = named.find_last_of("\\/");
    const std::string base = cut == std::string::npos ? named : named.substr(cut + 1);
    if (base.empty()) return std::nullopt;
    const fs::path dir = fs::path(cuePath).parent_path();
    const fs::path direct = dir / base;
    std::error_code ec;
    if (fs::is_regular_file(direct, ec)) return direct.string();
    for (const auto &entry : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec))
        if (Lower(entry.path().filename().string()) == Lower(base) && entry.is_regular_file(ec))
            return entry.path().string();
    return std::nullopt;
}

}  // namespace

std::optional<CueDataTrack> ParseCueSheet(std::string_view text, std::string *error) {
    auto fail = [&](const std::string &why) -> std::optional<CueDataTrack> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.size() > kMaxCueBytes) return fail("the cue sheet is too large");
    std::string file;
    int sectorSize = 0;  // of the current track when it is a data track
    bool inTrack = false;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::vector<std::string> w = Words(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (w.empty()) continue;
        const std::string key = Lower(w[0]);
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        if (key == "file") {
            if (w.size() < 2 || w[1].empty()) return fail(at + "FILE names no file");
            file = w[1];
            inTrack = false;
        } else if (key == "track") {
            int number;
            if (w.size() < 3 || !Number(w[1], 99, &number)) return fail(at + "bad TRACK line");
            if (file.empty()) return fail(at + "TRACK before any FILE");
            inTrack = true;
            const std::string mode = Lower(w[2]);
            sectorSize = mode == "mode1/2048" ? 2048 : (mode == "mode1/2352" || mode == "mode2/2352") ? 2352 : 0;
            if (sectorSize == 0 && mode != "audio")
                return fail(at + "track mode " + w[2] + " is not read (MODE1/2048, MODE1/2352 or MODE2/2352 are)");
        } else if (key == "index") {
            int number;
            uint64_t frames;
            if (w.size() < 3 || !Number(w[1], 99, &number) || !Frames(w[2], &frames))
                return fail(at + "bad INDEX line");
            if (!inTrack) return fail(at + "INDEX outside a track");
            if (number == 1 && sectorSize) return CueDataTrack{file, sectorSize, frames * uint64_t(sectorSize)};
        }
        // REM, TITLE, PERFORMER, FLAGS, PREGAP and the rest say nothing of the data.
    }
    return fail("the cue sheet has no data track");
}

bool LooksLikeDiscImage(const std::string &path) {
    if (EndsWithNoCase(path, ".cue")) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool image = DetectLayout(fd) != Layout::None;
    ::close(fd);
    return image;
}

std::shared_ptr<ContentBacking> OpenDiscImage(const std::string &path, std::string *error) {
    auto fail = [&](const std::string &why) -> std::shared_ptr<ContentBacking> {
        if (error) *error = why;
        return nullptr;
    };
    RouteCdioLog();
    std::string imagePath = path;
    if (EndsWithNoCase(path, ".cue")) {
        std::string text;
        {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return fail(std::strerror(errno));
            text.resize(kMaxCueBytes + 1);
            const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
            ::close(fd);
            if (n < 0) return fail(std::strerror(errno));
            text.resize(size_t(n));
        }
        std::string why;
        const std::optional<CueDataTrack> track = ParseCueSheet(text, &why);
        if (!track) return fail(why);
        if (track->startByte != 0) return fail("the data track does not start its file");
        const std::optional<std::string> target = CueTarget(path, track->file);
        if (!target) return fail("the cue sheet's file \"" + track->file + "\" is not beside it");
        imagePath = *target;
    }

    const int fd = ::open(imagePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st;
    const Layout layout = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? DetectLayout(fd) : Layout::None;
    ::close(fd);
    if (layout == Layout::None) return fail("not a disc image (no ISO 9660 volume found)");

    auto image = std::make_shared<Image>();
    image->sectors = uint64_t(st.st_size) / (layout == Layout::Raw ? kRawSector : kBlock);
    image->iso = layout == Layout::Raw ? iso9660_open_fuzzy_ext(imagePath.c_str(), ISO_EXTENSION_ALL, 64)
                                       : iso9660_open_ext(imagePath.c_str(), ISO_EXTENSION_ALL);
    if (!image->iso) return fail("its ISO 9660 volume cannot be read");
    auto disc = std::make_shared<DiscImage>(std::move(image));
    if (!disc->Load()) return fail("its root folder cannot be read");
    return disc;
}

}  // namespace plat
