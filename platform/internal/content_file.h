// Opening and reading content files: the one way the layer reads the disc.
// A name goes through the content resolver; only a regular file inside the
// disc is opened (a folder, FIFO or device never is, so no open blocks), and a
// file larger than the limit of its kind counts as damaged. Failures are
// traced as the resolver traces them: "missing: NAME" or "damaged: NAME: why".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Limits by kind, each far above any real disc's file (a CD holds 650 MB in
// all; its largest text, the firm catalogue, is well under 1 MiB) and low
// enough that a damaged file costs a bounded amount of memory and time.
// Text-mode files (tables, glossary, pages) are read whole and translated.
inline constexpr uint64_t kTextFileLimit = uint64_t(16) << 20;
// BMP pictures and JPEG files, read whole to be decoded: a 4096 x 4096
// picture of 32 bits is 64 MiB, against the 800 x 600 screen they are for.
inline constexpr uint64_t kPictureFileLimit = uint64_t(64) << 20;
// Icons: at most 256 x 256 pixels an image.
inline constexpr uint64_t kIconFileLimit = uint64_t(4) << 20;
// MIDI files, parsed whole: an hour of dense General MIDI is a few MiB.
inline constexpr uint64_t kMidiFileLimit = uint64_t(16) << 20;
// Files read piece by piece by their callers (CreateFileA, _open, binary
// streams): the caller's reads bound them.
inline constexpr uint64_t kNoFileLimit = UINT64_MAX;

enum class ContentFailure {
    None,
    Missing,     // not found, or a link out of the disc
    Folder,      // a folder where a file is expected
    Special,     // a FIFO, device or socket
    TooLarge,    // over the limit of its kind
    Unreadable,  // open or read failed (a scratched disc)
};

// An open content file; closes its descriptor when destroyed.
class ContentFile {
  public:
    ContentFile() = default;
    ContentFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
    explicit ContentFile(ContentFailure failure) : failure_(failure) {}
    ~ContentFile();
    ContentFile(ContentFile &&other) noexcept;
    ContentFile &operator=(ContentFile &&other) noexcept;
    ContentFile(const ContentFile &) = delete;
    ContentFile &operator=(const ContentFile &) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    ContentFailure Failure() const { return failure_; }
    int Fd() const { return fd_; }
    uint64_t Size() const { return size_; }  // at the open
    // Hands the descriptor over to the caller.
    int Release();

  private:
    int fd_ = -1;
    uint64_t size_ = 0;
    ContentFailure failure_ = ContentFailure::None;
};

// Opens a content name for reading (see above); traced.
ContentFile OpenContentFile(const char *name, uint64_t limit);
// Opens a host path the resolver gave, with the same checks, tracing under
// `name` (the content name as asked).
ContentFile OpenResolvedFile(const std::string &path, uint64_t limit, const char *name);

// Reads a whole file of at most `limit` bytes, opened as above. A file that
// turns out longer while it is read counts as too large as well.
ContentFailure ReadContentFile(const char *name, uint64_t limit, std::string *out);
ContentFailure ReadContentFile(const char *name, uint64_t limit, std::vector<uint8_t> *out);
ContentFailure ReadResolvedFile(const std::string &path, uint64_t limit, const char *name, std::vector<uint8_t> *out);

// "larger than 16 MiB" and the like: the words the trace and the checker use.
std::string DescribeFailure(ContentFailure failure, uint64_t limit);

}  // namespace plat
