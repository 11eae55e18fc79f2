#include "winmm/audio_decode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstdio>
#include <mutex>

#include "internal/mixer.h"
#include "internal/trace.h"
#include "winmm/content_media.h"

namespace plat {
namespace {

void LogToTrace(void *avcl, int level, const char *fmt, va_list args) {
    if (level > AV_LOG_ERROR) return;
    char line[512];
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) Trace("ffmpeg", text);
}

struct FormatCloser {
    void operator()(AVFormatContext *f) const { CloseContentInput(f); }
};
struct CodecCloser {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};

}  // namespace

void RouteFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(LogToTrace); });
}

AudioConverter::~AudioConverter() { swr_free(&swr_); }

bool AudioConverter::Init(const AVCodecContext *codec) {
    swr_free(&swr_);
    AVChannelLayout in{};
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec->ch_layout.nb_channels <= 0) {
        if (codec->ch_layout.nb_channels <= 0 || codec->ch_layout.nb_channels > 8) return false;
        av_channel_layout_default(&in, codec->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in, &codec->ch_layout) < 0) {
        return false;
    }
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    const int rc = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, kMixRate, &in, codec->sample_fmt,
                                       codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (rc < 0 || codec->sample_rate <= 0 || swr_init(swr_) < 0) {
        swr_free(&swr_);
        return false;
    }
    return true;
}

void AudioConverter::Convert(const AVFrame *frame, std::vector<float> *out) {
    if (!swr_) return;
    const int inCount = frame ? frame->nb_samples : 0;
    const int cap = swr_get_out_samples(swr_, inCount);
    if (cap <= 0) return;
    const size_t old = out->size();
    out->resize(old + size_t(cap) * kMixChannels);
    uint8_t *dst = reinterpret_cast<uint8_t *>(out->data() + old);
    const int got =
        swr_convert(swr_, &dst, cap, frame ? const_cast<const uint8_t **>(frame->extended_data) : nullptr, inCount);
    out->resize(old + size_t(got > 0 ? got : 0) * kMixChannels);
}

namespace {

// Opens the file's first sound stream and hands each decoded frame to
// onFrame, then null at the end; false when the file cannot be read, holds no
// sound stream or has one the mixer cannot take.
template <typename OnFrame>
bool DecodeSoundFrames(const std::string &path, const char *container, AudioConverter *conv, OnFrame onFrame) {
    RouteFfmpegLog();
    AVFormatContext *raw = nullptr;
    if (OpenContentInput(&raw, path, av_find_input_format(container)) < 0) return false;
    std::unique_ptr<AVFormatContext, FormatCloser> fmt(raw);
    if (avformat_find_stream_info(fmt.get(), nullptr) < 0) return false;
    const int stream = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return false;
    const AVCodecParameters *par = fmt->streams[stream]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return false;
    std::unique_ptr<AVCodecContext, CodecCloser> ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0) return false;
    ctx->thread_count = 1;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return false;
    if (!conv->Init(ctx.get())) return false;

    std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    auto drain = [&] {
        while (avcodec_receive_frame(ctx.get(), frame.get()) == 0) {
            onFrame(frame.get());
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(fmt.get(), pkt.get()) >= 0) {
        if (pkt->stream_index == stream && avcodec_send_packet(ctx.get(), pkt.get()) >= 0) drain();
        av_packet_unref(pkt.get());
    }
    avcodec_send_packet(ctx.get(), nullptr);
    drain();
    onFrame(nullptr);
    return true;
}

}  // namespace

std::optional<std::vector<float>> DecodeSoundFile(const std::string &path, const char *container) {
    AudioConverter conv;
    std::vector<float> pcm;
    if (!DecodeSoundFrames(path, container, &conv, [&](const AVFrame *frame) { conv.Convert(frame, &pcm); }))
        return std::nullopt;
    if (pcm.empty()) return std::nullopt;
    return pcm;
}

bool SoundFileDecodes(const std::string &path, const char *container) {
    AudioConverter conv;
    bool sound = false;
    return DecodeSoundFrames(path, container, &conv,
                             [&](const AVFrame *frame) { sound = sound || (frame && frame->nb_samples > 0); }) &&
           sound;
}

}  // namespace plat
