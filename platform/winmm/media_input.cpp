/*
 * Feeds FFmpeg's demuxers from a content file through two callbacks, Read and Seek, which keep
 * their own position. Read charges the bytes it delivers to a budget and reports the end of the
 * file once that is spent or the input is cancelled. The budget changes with the phase: one for
 * the headers, one for the stream information and one for playback, where each packet starts the
 * count afresh. OpenHeaders or Open must succeed before packets are read or a seek is made.
 */
#include "winmm/media_input.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "internal/content_files.h"
#include "winmm/audio_decode.h"

namespace plat {
namespace {

constexpr int kBufferSize = 32 * 1024;

// The largest packet a stream can hold: an uncompressed picture.
int64_t LargestPacket(const AVFormatContext *format) {
    // Four bytes a pixel: 640 by 480 gives 1,228,800 bytes. Each side is capped at 8192, so a
    // header with absurd sizes adds 256 MiB at most; the widening to 64 bits comes before the
    // multiplication.
    int64_t largest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters *par = format->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->width > 0 && par->height > 0)
            largest = std::max(largest, int64_t(std::min(par->width, 8192)) * std::min(par->height, 8192) * 4);
    }
    return largest;
}

}  // namespace

bool RegularContentFile(const std::string &resolved) {
    // A relative path names a host file only while the disc is a folder.
    if (resolved.empty() || (resolved[0] != '/' && CurrentContentBacking() != FolderBacking())) return true;
    struct stat st {};
    if (::stat(resolved.c_str(), &st) != 0) return true;  // the backing will say so
    return S_ISREG(st.st_mode);
}

MediaInput::~MediaInput() {
    // The format context goes first, as it still points at io_.
    if (format_) avformat_close_input(&format_);  // leaves our own I/O context alone
    if (io_) {
        // Freed through the context and not through the pointer first allocated, because FFmpeg
        // may have replaced the buffer.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

// To be called once for an object. After a failure the members keep what was set up so far and the
// destructor releases it.
int MediaInput::OpenHeaders(const std::string &path, const AVInputFormat *format) {
    RouteFfmpegLog();
    if (!RegularContentFile(path)) return AVERROR(EINVAL);
    file_ = OpenContentFile(path);
    if (!file_) return AVERROR(ENOENT);
    size_ = int64_t(file_->Size());

    auto *buffer = static_cast<uint8_t *>(av_malloc(kBufferSize));
    if (!buffer) return AVERROR(ENOMEM);
    io_ = avio_alloc_context(buffer, kBufferSize, 0, this, &MediaInput::Read, nullptr, &MediaInput::Seek);
    if (!io_) {
        // The buffer belongs to io_ only once the context exists; until then it has to be freed
        // here.
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    format_ = avformat_alloc_context();
    if (!format_) return AVERROR(ENOMEM);
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;

    budget_ = kOpenBudget;
    Restart();
    // On failure the demuxer frees the context and clears the pointer.
    const int err = avformat_open_input(&format_, path.c_str(), format, nullptr);
    if (err < 0) return err;
    // Allows for the stream information that Open reads next. The picture size is known only now
    // that the headers are in.
    budget_ = kOpenBudget + LargestPacket(format_);
    Restart();
    return 0;
}

bool MediaInput::Open(const std::string &path, const char *container) {
    if (OpenHeaders(path, av_find_input_format(container)) < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    budget_ = kGapBudget + LargestPacket(format_);
    Restart();
    return true;
}

int MediaInput::ReadPacket(AVPacket *packet) {
    // Tested here as well as in Read, since the demuxer may still have packets buffered that need
    // no read.
    if (cancelled_.load()) return AVERROR_EOF;
    const int got = av_read_frame(format_, packet);
    if (got >= 0) Restart();
    return got;
}

// Counts afresh before the seek, which may read an index, and again after it, so the next packet
// has the full budget. If the plain backward seek fails, the second call accepts any position up
// to the timestamp.
bool MediaInput::SeekTo(int64_t timestamp) {
    Restart();
    bool ok = av_seek_frame(format_, -1, timestamp, AVSEEK_FLAG_BACKWARD) >= 0 ||
              avformat_seek_file(format_, -1, INT64_MIN, timestamp, timestamp, 0) >= 0;
    Restart();
    return ok;
}

int MediaInput::Read(void *opaque, uint8_t *buf, int size) {
    auto *self = static_cast<MediaInput *>(opaque);
    if (self->cancelled_.load()) return AVERROR_EOF;
    const int64_t left = self->budget_ - self->sinceMark_;
    if (left <= 0) return AVERROR_EOF;  // as far as a real file could need
    // Shortens the last read to what is left: with 16,384 bytes remaining, a request for 32,768
    // gets 16,384, and the next call reports the end.
    const size_t want = size_t(std::min<int64_t>(size, left));
    const int64_t got = self->file_->ReadAt(uint64_t(self->pos_), buf, want);
    if (got < 0) return AVERROR(EIO);
    if (got == 0) return AVERROR_EOF;
    self->pos_ += got;
    self->sinceMark_ += got;
    return int(got);
}

// Only moves the position: nothing is read, and the budget count stays, so jumping around does not
// win a demuxer more bytes.
int64_t MediaInput::Seek(void *opaque, int64_t offset, int whence) {
    auto *self = static_cast<MediaInput *>(opaque);
    // The force flag is only a hint added to whence and would keep the cases below from matching.
    whence &= ~AVSEEK_FORCE;
    int64_t to;
    switch (whence) {
        case AVSEEK_SIZE:
            return self->size_;
        case SEEK_SET:
            to = offset;
            break;
        case SEEK_CUR:
            to = self->pos_ + offset;
            break;
        case SEEK_END:
            to = self->size_ + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (to < 0) return AVERROR(EINVAL);
    self->pos_ = to;
    return to;
}

}  // namespace plat
