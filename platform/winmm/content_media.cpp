#include "winmm/content_media.h"

#include <cstdio>
#include <memory>

#include "internal/content_files.h"

namespace plat {
namespace {

constexpr int kBufferBytes = 64 << 10;

struct Source {
    std::unique_ptr<ContentFile> file;
    uint64_t pos = 0;
};

int ReadPacket(void *opaque, uint8_t *buf, int size) {
    auto *s = static_cast<Source *>(opaque);
    const int64_t n = s->file->ReadAt(s->pos, buf, size_t(size));
    if (n < 0) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    s->pos += uint64_t(n);
    return int(n);
}

int64_t Seek(void *opaque, int64_t offset, int whence) {
    auto *s = static_cast<Source *>(opaque);
    const int64_t size = int64_t(s->file->Size());
    int64_t base;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = int64_t(s->pos);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (base + offset < 0) return AVERROR(EINVAL);
    s->pos = uint64_t(base + offset);
    return int64_t(s->pos);
}

void FreeIo(AVIOContext *io) {
    if (!io) return;
    delete static_cast<Source *>(io->opaque);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

}  // namespace

int OpenContentInput(AVFormatContext **out, const std::string &resolved, const AVInputFormat *format) {
    *out = nullptr;
    auto source = std::make_unique<Source>();
    source->file = OpenContentFile(resolved);
    if (!source->file) return AVERROR(ENOENT);
    auto *buffer = static_cast<uint8_t *>(av_malloc(kBufferBytes));
    if (!buffer) return AVERROR(ENOMEM);
    AVIOContext *io = avio_alloc_context(buffer, kBufferBytes, 0, source.get(), ReadPacket, nullptr, Seek);
    if (!io) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    source.release();  // owned by the I/O context now
    AVFormatContext *fmt = avformat_alloc_context();
    if (!fmt) {
        FreeIo(io);
        return AVERROR(ENOMEM);
    }
    fmt->pb = io;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int err = avformat_open_input(&fmt, resolved.c_str(), format, nullptr);
    if (err < 0) {
        FreeIo(io);  // the failed open has freed the format context, never a custom I/O
        return err;
    }
    *out = fmt;
    return 0;
}

void CloseContentInput(AVFormatContext *format) {
    if (!format) return;
    AVIOContext *io = format->pb;
    const bool custom = format->flags & AVFMT_FLAG_CUSTOM_IO;
    avformat_close_input(&format);
    if (custom) FreeIo(io);
}

}  // namespace plat
