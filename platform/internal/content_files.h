// The file layer under content paths: the disc is either a folder (the current
// directory) or a disc image read in place. Both give the same view: paths
// relative to the disc root with '/' between components, folders that list
// their entries, and files read at any offset.
// Thread: any thread; the current disc is swapped under a lock of its own, a leaf.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// What tells a file from any other and from itself once changed: its
// device, inode, size and change times. Not known where the backing gives
// none.
struct FileStamp {
    bool known = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified = 0, changed = 0;  // nanoseconds since the epoch
    bool operator==(const FileStamp &) const = default;
};

// An open content file.
class ContentFile {
  public:
    virtual ~ContentFile() = default;
    virtual uint64_t Size() const = 0;
    // Up to `n` bytes from `offset`: fewer only at the end of the file (or of
    // what is left of it), -1 when the bytes cannot be read. Safe to call from
    // several threads at once.
    virtual int64_t ReadAt(uint64_t offset, void *buffer, size_t n) = 0;
    // For caches of what was read from it.
    virtual FileStamp Stamp() const { return {}; }
};

struct ContentEntry {
    bool directory = false;
    uint64_t size = 0;
    bool special = false;  // a FIFO, device or socket: never opened
};

class ContentBacking {
  public:
    virtual ~ContentBacking() = default;
    // `path` is relative to the disc root; "" is the root itself.
    virtual std::optional<ContentEntry> Stat(const std::string &path) = 0;
    // The names in a folder, or false when it is none.
    virtual bool List(const std::string &dir, std::vector<std::string> *names) = 0;
    // A regular file (never a folder, FIFO or device), or null with errno set.
    virtual std::unique_ptr<ContentFile> Open(const std::string &path) = 0;
    // Whether the entry at `path`, in a folder inside the disc, leads out of
    // it (a symbolic link whose target is outside the disc root).
    virtual bool LeadsOutside(const std::string &) { return false; }

    // What the entry at `path` leads to (as Stat gives it) and whether it is
    // a symbolic link itself, in one look where the backing can take one:
    // the resolver asks this of every component of every name.
    struct Probe {
        std::optional<ContentEntry> entry;
        bool link = false;
        // What the file there, opened, would give as its Stamp().
        FileStamp stamp;
    };
    virtual Probe ProbeEntry(const std::string &path) { return Probe{Stat(path), false, {}}; }

    // Whether the file or folder at `path` may be written (a disc image's
    // never may).
    virtual bool Writable(const std::string &) { return false; }
};

// The host's file system: relative paths from the current directory, host
// paths ("/...") as they are.
std::shared_ptr<ContentBacking> FolderBacking();
// Where content paths lead; the folder backing until another is set.
std::shared_ptr<ContentBacking> CurrentContentBacking();
void SetContentBacking(std::shared_ptr<ContentBacking> backing);

// Opens, or looks up, a path that the content resolver gave: a host path
// ("/...") in the host's file system, any other in the current backing.
std::unique_ptr<ContentFile> OpenContentFile(const std::string &resolved);
std::optional<ContentEntry> StatContentFile(const std::string &resolved);
// Whether what the resolver found may be written; asked only by the calls
// that report it, as it costs a look of its own.
bool ContentFileWritable(const std::string &resolved);
// The whole file; false when it cannot be opened or read, or holds more than
// `limit` bytes.
bool ReadContentFile(const std::string &resolved, std::string *out, uint64_t limit = uint64_t(1) << 31);
bool ReadContentFile(const std::string &resolved, std::vector<uint8_t> *out, uint64_t limit = uint64_t(1) << 31);

// Limits of whole-file reads by kind, each far above any real disc's file (a
// CD holds 650 MB in all; its largest text, the firm catalogue, is well under
// 1 MiB) and low enough that a damaged file costs bounded memory and time.
// Text-mode files (tables, glossary, pages) are read whole and translated.
inline constexpr uint64_t kTextFileLimit = uint64_t(16) << 20;
// BMP pictures and JPEG files: a 4096 x 4096 picture of 32 bits is 64 MiB,
// against the 800 x 600 screen they are for.
inline constexpr uint64_t kPictureFileLimit = uint64_t(64) << 20;
// Icons: at most 256 x 256 pixels an image.
inline constexpr uint64_t kIconFileLimit = uint64_t(4) << 20;
// MIDI files, parsed whole: an hour of dense General MIDI is a few MiB.
inline constexpr uint64_t kMidiFileLimit = uint64_t(16) << 20;

// "larger than 16 MiB": how the trace and the checker name a file over a limit.
std::string LargerThan(uint64_t limit);
// ReadContentFile for the content name `name` resolved to `resolved`; a folder
// or a file over the limit is traced as "damaged: NAME: why".
bool ReadContentFileOf(const char *name, const std::string &resolved, std::string *out, uint64_t limit);
bool ReadContentFileOf(const char *name, const std::string &resolved, std::vector<uint8_t> *out, uint64_t limit);
// The file itself, traced as ReadContentFileOf traces it; null where that
// reads nothing.
std::unique_ptr<ContentFile> OpenContentFileOf(const char *name, const std::string &resolved, uint64_t limit);
// The whole of an open file; false when it cannot be read.
bool ReadOpenContentFile(ContentFile &file, std::vector<uint8_t> *out);

// Makes `disc` the disc root: a folder becomes the current directory, a disc
// image (.iso, .bin, .cue) the current backing. On failure `error` says why in
// a few words and nothing changes.
bool EnterDisc(const std::string &disc, std::string *error);

}  // namespace plat
