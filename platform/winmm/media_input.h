// A media file of the disc (in a folder or a disc image) opened for FFmpeg's
// demuxers through reads of our own, so that no file can keep an open, a play
// or a close waiting: only regular files are opened, the open reads at most a
// bounded amount (a demuxer that scans a huge tail of junk for chunks sees the
// end there), playback reads at most a bounded amount between two packets,
// and a cancel ends every read at once.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "internal/content_files.h"

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVInputFormat;

namespace plat {

// False when the host's file system has something at that resolved path that
// is no regular file: a FIFO would hold an open for good, a device has no end.
// Looked up without opening it.
bool RegularContentFile(const std::string &resolved);

class MediaInput {
  public:
    // What an open may read: the headers, a movie's index and the first
    // packets of each stream. A real file needs a small part of it.
    static constexpr int64_t kOpenBudget = int64_t(16) << 20;
    // What playback may read past junk before the next packet, on top of the
    // largest packet the streams can have.
    static constexpr int64_t kGapBudget = int64_t(16) << 20;

    MediaInput() = default;
    ~MediaInput();
    MediaInput(const MediaInput &) = delete;
    MediaInput &operator=(const MediaInput &) = delete;

    // Opens the file with the named demuxer and reads its stream information.
    // False when it is no regular file or the demuxer cannot read it.
    bool Open(const std::string &path, const char *container);
    // The first half of Open: the headers only. 0 or a negative FFmpeg error.
    int OpenHeaders(const std::string &path, const AVInputFormat *format);
    AVFormatContext *Format() const { return format_; }

    // How much playback may read without a packet; kGapBudget by default.
    void SetGapBudget(int64_t bytes) { budget_ = bytes; }
    // The next packet (av_read_frame); negative at the end, after more than
    // the budget was read without one, and once cancelled.
    int ReadPacket(AVPacket *packet);
    // Seeks to a time in AV_TIME_BASE units, the nearest key frame before it.
    bool SeekTo(int64_t timestamp);
    // From any thread: every read ends from now on.
    void Cancel() { cancelled_.store(true); }

  private:
    static int Read(void *opaque, uint8_t *buf, int size);
    static int64_t Seek(void *opaque, int64_t offset, int whence);
    void Restart() { sinceMark_ = 0; }

    std::unique_ptr<ContentFile> file_;
    int64_t size_ = 0;
    int64_t pos_ = 0;
    int64_t sinceMark_ = 0;  // bytes read since the open began or the last packet
    int64_t budget_ = kGapBudget;
    std::atomic<bool> cancelled_{false};
    AVIOContext *io_ = nullptr;
    AVFormatContext *format_ = nullptr;
};

}  // namespace plat
