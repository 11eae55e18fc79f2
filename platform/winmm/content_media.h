// Media files of the disc opened for FFmpeg through its own I/O callbacks, so
// that a movie or a sound inside a disc image reads as one in a folder, for
// readers that want the format context alone (the disc checker). The reads
// are those of MediaInput: regular files only, a bounded open.
#pragma once
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace plat {

// avformat_open_input on a content file (a path the content resolver gave);
// 0 or a negative FFmpeg error, as that call returns.
int OpenContentInput(AVFormatContext **out, const std::string &resolved, const AVInputFormat *format);
// Closes what OpenContentInput opened, its I/O context included.
void CloseContentInput(AVFormatContext *format);

}  // namespace plat
