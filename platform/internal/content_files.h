// The file layer under content paths: the disc is either a folder (the current
// directory) or a disc image read in place. Both give the same view: paths
// relative to the disc root with '/' between components, folders that list
// their entries, and files read at any offset.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// An open content file.
class ContentFile {
  public:
    virtual ~ContentFile() = default;
    virtual uint64_t Size() const = 0;
    // Up to `n` bytes from `offset`: fewer only at the end of the file (or of
    // what is left of it), -1 when the bytes cannot be read. Safe to call from
    // several threads at once.
    virtual int64_t ReadAt(uint64_t offset, void *buffer, size_t n) = 0;
};

struct ContentEntry {
    bool directory = false;
    uint64_t size = 0;
    bool writable = false;  // a disc image never is
};

class ContentBacking {
  public:
    virtual ~ContentBacking() = default;
    // `path` is relative to the disc root; "" is the root itself.
    virtual std::optional<ContentEntry> Stat(const std::string &path) = 0;
    // The names in a folder, or false when it is none.
    virtual bool List(const std::string &dir, std::vector<std::string> *names) = 0;
    // A file (never a folder), or null with errno set.
    virtual std::unique_ptr<ContentFile> Open(const std::string &path) = 0;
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
// The whole file; false when it cannot be opened or read, or holds more than
// `limit` bytes.
bool ReadContentFile(const std::string &resolved, std::string *out, uint64_t limit = uint64_t(1) << 31);
bool ReadContentFile(const std::string &resolved, std::vector<uint8_t> *out, uint64_t limit = uint64_t(1) << 31);

// Makes `disc` the disc root: a folder becomes the current directory, a disc
// image (.iso, .bin, .cue) the current backing. On failure `error` says why in
// a few words and nothing changes.
bool EnterDisc(const std::string &disc, std::string *error);

}  // namespace plat
