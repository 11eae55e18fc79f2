/*
 * Opens a media file through MediaInput for callers that want just the format context, and keeps
 * the MediaInput in the context's opaque field so that closing can find and delete it.
 */
#include "winmm/content_media.h"

#include <memory>

#include "winmm/media_input.h"

namespace plat {

int OpenContentInput(AVFormatContext **out, const std::string &resolved, const AVInputFormat *format) {
    *out = nullptr;
    auto input = std::make_unique<MediaInput>();
    const int err = input->OpenHeaders(resolved, format);
    if (err < 0) return err;
    AVFormatContext *fmt = input->Format();
    fmt->opaque = input.release();  // owned by the format context now
    *out = fmt;
    return 0;
}

void CloseContentInput(AVFormatContext *format) {
    if (format) delete static_cast<MediaInput *>(format->opaque);
}

}  // namespace plat
