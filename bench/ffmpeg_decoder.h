// FFmpeg alone, the baseline of the movie benchmarks: a file's video stream
// opened and probed as the movie device does, to be decoded on one thread.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace bench_ffmpeg {

struct VideoDecoder {
    AVFormatContext *fmt = nullptr;
    AVCodecContext *ctx = nullptr;
    int stream = -1;

    // False when the file has no video stream FFmpeg can open.
    bool Open(const std::string &path) {
        if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return false;
        avformat_find_stream_info(fmt, nullptr);
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) return false;
        const AVCodec *codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
        ctx = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar);
        ctx->thread_count = 1;
        return avcodec_open2(ctx, codec, nullptr) >= 0;
    }
    ~VideoDecoder() {
        avcodec_free_context(&ctx);
        if (fmt) avformat_close_input(&fmt);
    }
};

}  // namespace bench_ffmpeg
