// Disc images read in place through libisofs, the ISO 9660 library of the
// libburnia project: it reads the volume descriptors and the primary, Joliet
// and Rock Ridge directory records from 2048-byte blocks that this file hands
// it, cut out of the image's sectors (2048 bytes each, or the data part of
// each raw 2352-byte sector). The tree is imported once at open and kept in
// memory; file data is then read from the image as it is asked for.
#include "internal/disc_image.h"

#include <fcntl.h>
#include <libisofs/libisofs.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {
namespace {

constexpr uint64_t kBlock = 2048;
constexpr uint64_t kRawSector = 2352;
constexpr size_t kMaxCueBytes = 64 << 10;
// Far beyond any CD-ROM (a few thousand entries, eight levels): past this an
// image is damaged or hostile, and the rest of its tree is left out.
constexpr size_t kMaxEntries = 200000;
constexpr int kMaxDepth = 64;
constexpr int kMaxReadsOfABlock = 3;
// Blocks an import may read in all: a CD's directories, path tables and Rock
// Ridge continuation areas are a few thousand at most. This also bounds how
// deep the library's recursion through a hostile tree can go (one block a
// level), and the import runs on a stack with room for that.
constexpr uint64_t kMaxImportReads = 100000;
constexpr size_t kImportStackBytes = size_t(256) << 20;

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
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? line.size() : close;
            word = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            const size_t end = std::min(line.find_first_of(" \t\r", i), line.size());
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

bool ReadExactly(int fd, uint64_t offset, void *buffer, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, static_cast<char *>(buffer) + done, n - done, off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

// Where the image's 2048-byte blocks lie in its file.
struct Sectors {
    int fd = -1;
    uint64_t start = 0;       // of block 0
    uint64_t frame = kBlock;  // bytes from one block to the next
    uint64_t data = 0;        // of the block within its sector
    uint64_t count = 0;       // whole sectors the file holds
    uint64_t dataBytes = 0;   // bytes of data they hold, with what is left of a cut last sector
    // Blocks the import may still read, and how often it read each. A
    // directory that names one of its ancestors would have the import read
    // the same blocks for ever, deeper and deeper: a real disc has each of its
    // directory blocks read once or twice.
    mutable uint64_t importBudget = 0;
    mutable std::unordered_map<uint32_t, int> importReads;
    ~Sectors() {
        if (fd >= 0) ::close(fd);
    }
    bool Read(uint64_t block, void *buffer) const {
        return block < count && ReadExactly(fd, start + block * frame + data, buffer, kBlock);
    }
};

bool HasVolume(const Sectors &s) {
    unsigned char vd[8];
    return s.count > 16 && ReadExactly(s.fd, s.start + 16 * s.frame + s.data, vd, sizeof vd) &&
           std::memcmp(vd + 1, "CD001", 5) == 0;
}

// Finds the layout of the image that starts at `start`: a primary volume
// descriptor at block 16 of 2048-byte sectors, or of raw sectors (a sync
// pattern, then the data after 16 bytes for mode 1, after 24 for mode 2
// form 1). `frame` 0 tries both.
bool FindLayout(Sectors *s, uint64_t frame) {
    struct stat st;
    if (::fstat(s->fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) < s->start) return false;
    const uint64_t bytes = uint64_t(st.st_size) - s->start;
    if (frame != kRawSector) {
        s->frame = kBlock;
        s->data = 0;
        s->count = bytes / kBlock;
        s->dataBytes = bytes;
        if (HasVolume(*s)) return true;
    }
    if (frame == kBlock) return false;
    static const unsigned char kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    unsigned char head[16];
    if (!ReadExactly(s->fd, s->start + 16 * kRawSector, head, sizeof head) || std::memcmp(head, kSync, 12) != 0)
        return false;
    s->frame = kRawSector;
    s->data = head[15] == 2 ? 24 : 16;
    s->count = bytes / kRawSector;
    s->dataBytes = s->count * kBlock;
    return HasVolume(*s);
}

// libisofs reads blocks through this source; it frees the source itself.
int SourceOpen(IsoDataSource *) { return 1; }
int SourceClose(IsoDataSource *) { return 1; }
int SourceRead(IsoDataSource *src, uint32_t lba, uint8_t *buffer) {
    const auto *s = static_cast<const Sectors *>(src->data);
    if (s->importBudget == 0 || ++s->importReads[lba] > kMaxReadsOfABlock) return int(ISO_DATA_SOURCE_FATAL);
    --s->importBudget;
    return s->Read(lba, buffer) ? 1 : int(ISO_DATA_SOURCE_MISHAP);
}
void SourceFree(IsoDataSource *) {}

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        iso_init();
        // Names come as UTF-8 whatever the process's locale; nothing is printed.
        iso_set_local_charset(const_cast<char *>("UTF-8"), 0);
        iso_set_msgs_severities(const_cast<char *>("NEVER"), const_cast<char *>("NEVER"),
                                const_cast<char *>("rovengal"));
    });
}

// Runs `f` on a thread of its own with a stack of kImportStackBytes (only
// what is used is ever backed by memory), and waits for it.
void OnLargeStack(const std::function<void()> &f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kImportStackBytes);
    pthread_t thread;
    auto run = [](void *arg) -> void * {
        (*static_cast<const std::function<void()> *>(arg))();
        return nullptr;
    };
    const bool started = pthread_create(&thread, &attr, run, const_cast<std::function<void()> *>(&f)) == 0;
    pthread_attr_destroy(&attr);
    if (started)
        pthread_join(thread, nullptr);
    else
        f();
}

struct Extent {
    uint64_t block, size;
};

struct Node {
    std::string name;
    bool directory = false;
    uint64_t size = 0;
    std::vector<Extent> extents;  // of a file
    std::vector<size_t> children;
};

class ImageFile : public ContentFile {
  public:
    ImageFile(std::shared_ptr<const Sectors> sectors, const Node &node)
        : sectors_(std::move(sectors)), extents_(node.extents), size_(node.size) {}
    uint64_t Size() const override { return size_; }
    int64_t ReadAt(uint64_t offset, void *buffer, size_t n) override {
        if (offset >= size_) return 0;
        n = size_t(std::min<uint64_t>(n, size_ - offset));
        auto *out = static_cast<char *>(buffer);
        size_t done = 0;
        uint64_t extentStart = 0;  // file offset of the extent
        for (const Extent &e : extents_) {
            while (done < n && offset + done < extentStart + e.size) {
                const uint64_t at = offset + done - extentStart;
                const uint64_t block = e.block + at / kBlock;
                const size_t skip = size_t(at % kBlock);
                const size_t take = size_t(std::min<uint64_t>({kBlock - skip, n - done, e.size - at}));
                if (!ReadPart(block, skip, take, out + done)) return done ? int64_t(done) : -1;
                done += take;
            }
            extentStart += e.size;
            if (done >= n) break;
        }
        return int64_t(done);
    }

  private:
    // Bytes of one block: straight from the file when its sectors are 2048
    // bytes (several blocks at once), through a block buffer otherwise.
    bool ReadPart(uint64_t block, size_t skip, size_t take, char *out) const {
        const Sectors &s = *sectors_;
        // Extents end where the image's data does (see FileExtents).
        if (s.frame == kBlock) return ReadExactly(s.fd, s.start + block * kBlock + skip, out, take);
        uint8_t buf[kBlock];
        if (!s.Read(block, buf)) return false;
        std::memcpy(out, buf + skip, take);
        return true;
    }

    std::shared_ptr<const Sectors> sectors_;
    std::vector<Extent> extents_;
    uint64_t size_;
};

class DiscImage : public ContentBacking {
  public:
    explicit DiscImage(std::shared_ptr<const Sectors> sectors) : sectors_(std::move(sectors)) {}

    // Imports the tree; false with the reason when the image holds none.
    bool Load(std::string *error) {
        InitLibrary();
        IsoImage *image = nullptr;
        if (iso_image_new("disc", &image) < 0) {
            *error = "out of memory";
            return false;
        }
        IsoReadOpts *opts = nullptr;
        iso_read_opts_new(&opts, 0);
        // Names as a folder would show them: without ";1" and the dot of a
        // name that has no extension, in their own letter case.
        iso_read_opts_set_ecma119_map(opts, 1);
        iso_read_opts_set_joliet_map(opts, 1);
        iso_read_opts_set_no_iso1999(opts, 1);
        iso_read_opts_set_no_aaip(opts, 1);
        iso_read_opts_set_no_md5(opts, 1);
        iso_read_opts_set_input_charset(opts, const_cast<char *>("UTF-8"));
        auto *src = static_cast<IsoDataSource *>(std::calloc(1, sizeof(IsoDataSource)));
        if (!src) {
            iso_read_opts_free(opts);
            iso_image_unref(image);
            *error = "out of memory";
            return false;
        }
        src->refcount = 1;
        src->open = SourceOpen;
        src->close = SourceClose;
        src->read_block = SourceRead;
        src->free_data = SourceFree;
        src->data = const_cast<Sectors *>(sectors_.get());
        sectors_->importBudget = std::min<uint64_t>(2 * sectors_->count + 64, kMaxImportReads);
        int imported = -1;
        OnLargeStack([&] { imported = iso_image_import(image, src, opts, nullptr); });
        sectors_->importReads.clear();
        iso_read_opts_free(opts);
        iso_data_source_unref(src);
        if (imported < 0) {
            iso_image_unref(image);
            *error = "its ISO 9660 file system cannot be read";
            return false;
        }
        nodes_.push_back(Node{"", true, 0, {}, {}});
        Walk(iso_image_get_root(image), 0, "");
        iso_image_unref(image);
        return true;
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
        return std::make_unique<ImageFile>(sectors_, *n);
    }

  private:
    void Walk(IsoDir *dir, size_t index, const std::string &path, int depth = 0) {
        IsoDirIter *iter = nullptr;
        if (!dir || depth > kMaxDepth || iso_dir_get_children(dir, &iter) < 0) return;
        std::unordered_set<std::string> seen;
        std::vector<std::pair<size_t, IsoDir *>> subfolders;
        IsoNode *node = nullptr;
        while (iso_dir_iter_next(iter, &node) == 1 && nodes_.size() < kMaxEntries) {
            const char *raw = iso_node_get_name(node);
            const std::string name = raw ? raw : "";
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) continue;
            // Links, devices and boot catalogues: a disc's content is files and folders.
            const IsoNodeType type = iso_node_get_type(node);
            if (type != LIBISO_DIR && type != LIBISO_FILE) continue;
            if (!seen.insert(Lower(name)).second) continue;
            Node n{name, type == LIBISO_DIR, 0, {}, {}};
            if (!n.directory && !FileExtents(reinterpret_cast<IsoFile *>(node), &n)) continue;
            nodes_.push_back(std::move(n));
            const size_t child = nodes_.size() - 1;
            nodes_[index].children.push_back(child);
            byPath_[path.empty() ? name : path + "/" + name] = child;
            if (type == LIBISO_DIR) subfolders.emplace_back(child, reinterpret_cast<IsoDir *>(node));
        }
        iso_dir_iter_free(iter);
        for (const auto &[child, sub] : subfolders)
            Walk(sub, child, path.empty() ? nodes_[child].name : path + "/" + nodes_[child].name, depth + 1);
    }

    // The file's extents, cut where the image ends: what lies past the end of
    // a cut image is gone, and the file ends there.
    bool FileExtents(IsoFile *file, Node *n) const {
        int count = 0;
        struct iso_file_section *sections = nullptr;
        if (iso_file_get_old_image_sections(file, &count, &sections, 0) < 0) return false;
        bool whole = true;
        for (int i = 0; i < count && whole; ++i) {
            const uint64_t block = sections[i].block, size = sections[i].size;
            const uint64_t left = block * kBlock < sectors_->dataBytes ? sectors_->dataBytes - block * kBlock : 0;
            const uint64_t kept = std::min(size, left);
            if (kept) n->extents.push_back(Extent{block, kept});
            n->size += kept;
            whole = kept == size;
        }
        std::free(sections);
        return true;
    }

    const Node *Find(const std::string &path) const {
        if (path.empty() || path == ".") return &nodes_[0];
        auto it = byPath_.find(path);
        return it == byPath_.end() ? nullptr : &nodes_[it->second];
    }

    std::shared_ptr<const Sectors> sectors_;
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
    Sectors s;
    s.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return s.fd >= 0 && FindLayout(&s, 0);
}

std::shared_ptr<ContentBacking> OpenDiscImage(const std::string &path, std::string *error) {
    auto fail = [&](const std::string &why) -> std::shared_ptr<ContentBacking> {
        if (error) *error = why;
        return nullptr;
    };
    std::string imagePath = path;
    uint64_t start = 0, frame = 0;
    if (EndsWithNoCase(path, ".cue")) {
        std::string text(kMaxCueBytes + 1, '\0');
        {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return fail(std::strerror(errno));
            const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
            ::close(fd);
            if (n < 0) return fail(std::strerror(errno));
            text.resize(size_t(n));
        }
        std::string why;
        const std::optional<CueDataTrack> track = ParseCueSheet(text, &why);
        if (!track) return fail(why);
        const std::optional<std::string> target = CueTarget(path, track->file);
        if (!target) return fail("the cue sheet's file \"" + track->file + "\" is not beside it");
        imagePath = *target;
        start = track->startByte;
        frame = uint64_t(track->sectorSize);
    }
    auto sectors = std::make_shared<Sectors>();
    sectors->fd = ::open(imagePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (sectors->fd < 0) return fail(std::strerror(errno));
    sectors->start = start;
    if (!FindLayout(sectors.get(), frame)) return fail("no ISO 9660 volume found");
    auto disc = std::make_shared<DiscImage>(std::move(sectors));
    std::string why;
    if (!disc->Load(&why)) return fail(why);
    return disc;
}

}  // namespace plat
