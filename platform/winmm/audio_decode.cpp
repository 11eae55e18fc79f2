/*
 * Decodes sound through FFmpeg and resamples it to interleaved stereo float at kMixRate. A
 * one-shot check and a streaming decoder share one opening step, which picks the stream, opens its
 * codec and sets up the converter. Packets then go into the codec, frames come out of it into the
 * converter, and samples are appended to the caller's vector. At the end of the input the codec is
 * emptied first and the resampler after it, since both may hold sound back. SoundDecoder needs a
 * successful Open before Next or Seek.
 */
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
#include "winmm/media_input.h"

namespace plat {
namespace {

void LogToTrace(void *avcl, int level, const char *fmt, va_list args) {
    // FFmpeg's level numbers rise as messages get less severe, so this drops warnings and
    // everything milder.
    if (level > AV_LOG_ERROR) return;
    char line[512];
    // The flag is set afresh for each message, so every line carries the name of the FFmpeg part
    // it came from. Text beyond the buffer is cut off.
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) Trace("ffmpeg", text);
}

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
    // The callback is global to the process; the flag lets several threads call this while it is
    // installed once.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(LogToTrace); });
}

AudioConverter::~AudioConverter() { swr_free(&swr_); }

// Can be called again on the same object, as Seek does, and then starts with a fresh resampler.
// After a failure swr_ is null and Convert does nothing.
bool AudioConverter::Init(const AVCodecContext *codec) {
    swr_free(&swr_);
    AVChannelLayout in{};
    // An unspecified layout gives a channel count without saying which speaker is which. For 1 to
    // 8 channels FFmpeg's default layout is assumed, so 2 becomes left and right; other counts are
    // refused.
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
    // This is an upper bound, so the vector is first grown to it and then cut to what really came
    // out. With two channels, 100 floats present, a bound of 1000 and 940 frames produced, the
    // size goes from 100 to 2100 and back to 1980. An error from the conversion leaves the old
    // contents alone.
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

// The file's first sound stream with a decoder open for it; false when the
// file cannot be read, holds no sound stream or one the mixer cannot take.
bool OpenSound(MediaInput *input, const std::string &path, const char *container, AudioConverter *conv,
               AVCodecContext **out, int *stream) {
    if (!input->Open(path, container)) return false;
    AVFormatContext *fmt = input->Format();
    *stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (*stream < 0) return false;
    // Packets of other streams, such as cover pictures or video, are dropped by the demuxer
    // instead of being handed out.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != *stream) fmt->streams[i]->discard = AVDISCARD_ALL;
    const AVCodecParameters *par = fmt->streams[*stream]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return false;
    // Held here until every step has succeeded, so the early returns free the codec; the caller
    // takes ownership only when the result is true.
    std::unique_ptr<AVCodecContext, CodecCloser> ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0) return false;
    ctx->thread_count = 1;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return false;
    if (!conv->Init(ctx.get())) return false;
    *out = ctx.release();
    return true;
}

}  // namespace

bool SoundFileDecodes(const std::string &path, const char *container) {
    MediaInput input;
    AudioConverter conv;
    AVCodecContext *raw = nullptr;
    int stream = -1;
    if (!OpenSound(&input, path, container, &conv, &raw, &stream)) return false;
    std::unique_ptr<AVCodecContext, CodecCloser> ctx(raw);
    std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    bool sound = false;
    auto drain = [&] {
        while (avcodec_receive_frame(ctx.get(), frame.get()) == 0) {
            sound = sound || frame->nb_samples > 0;
            av_frame_unref(frame.get());
        }
    };
    // Up to the first sound: a header that claims gigabytes is not read to its end.
    while (!sound && input.ReadPacket(pkt.get()) >= 0) {
        // A packet that the codec refuses is passed over, and the next one may still give sound.
        if (pkt->stream_index == stream && avcodec_send_packet(ctx.get(), pkt.get()) >= 0) drain();
        av_packet_unref(pkt.get());
    }
    if (!sound) {
        // A null packet tells the codec that the input has ended. Codecs with a delay may give
        // their first frame only now, which matters for very short files.
        avcodec_send_packet(ctx.get(), nullptr);
        drain();
    }
    return sound;
}

SoundDecoder::SoundDecoder() : input_(std::make_unique<MediaInput>()) {}

// The free functions accept null, so this also cleans up after an Open that stopped half way.
SoundDecoder::~SoundDecoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
}

bool SoundDecoder::Open(const std::string &path, const char *container) {
    if (!OpenSound(input_.get(), path, container, &converter_, &codec_, &stream_)) return false;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) return false;
    const AVFormatContext *fmt = input_->Format();
    const AVStream *st = fmt->streams[stream_];
    // The stream's own duration is preferred to the container's. Each has its own unit: 441000
    // ticks of 1/44100 s are 10 s, thus 10 * kMixRate frames, while the container counts in
    // AV_TIME_BASE units.
    if (st->duration > 0 && st->duration != AV_NOPTS_VALUE)
        length_ = av_rescale_q(st->duration, st->time_base, {1, kMixRate});
    else if (fmt->duration > 0)
        length_ = av_rescale(fmt->duration, kMixRate, AV_TIME_BASE);
    return true;
}

// Touches only input_, which the constructor creates and nothing here replaces, so another thread
// can call it even during Open.
void SoundDecoder::Cancel() { input_->Cancel(); }

// Passes over frames that yield no samples, because the resampler may keep a short one back until
// more arrives.
bool SoundDecoder::Receive(std::vector<float> *out, int64_t *first) {
    while (avcodec_receive_frame(codec_, frame_) == 0) {
        const size_t before = out->size();
        // The timestamp is used once after a seek, to learn where the input really landed. From
        // then on next_ advances by the frames put out, so the pieces join without gaps or
        // overlaps in their numbers.
        if (timeFromPts_ && frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
            next_ = av_rescale_q(frame_->best_effort_timestamp, input_->Format()->streams[stream_]->time_base,
                                 {1, kMixRate});
            timeFromPts_ = false;
        }
        converter_.Convert(frame_, out);
        av_frame_unref(frame_);
        if (out->size() > before) {
            *first = next_;
            next_ += int64_t((out->size() - before) / kMixChannels);
            return true;
        }
    }
    return false;
}

bool SoundDecoder::Next(std::vector<float> *out, int64_t *first) {
    // Frames that are ready are taken before more input is read, so the codec has room for the
    // next packet. Once draining_ is set, Receive must run dry before the resampler is flushed, or
    // the last sounds would come out of order.
    while (!ended_) {
        if (Receive(out, first)) return true;
        if (draining_) {
            // What the resampler still holds.
            const size_t before = out->size();
            converter_.Convert(nullptr, out);
            ended_ = true;
            if (out->size() > before) {
                *first = next_;
                next_ += int64_t((out->size() - before) / kMixChannels);
                return true;
            }
            return false;
        }
        // Any failed read counts as the end of the input. Going round again lets Receive collect
        // the frames the codec still holds.
        if (input_->ReadPacket(packet_) < 0) {
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_)
            avcodec_send_packet(codec_, packet_);  // a broken packet only loses its sound
        av_packet_unref(packet_);
    }
    return false;
}

void SoundDecoder::Seek(int64_t frame) {
    input_->SeekTo(av_rescale(frame, AV_TIME_BASE, kMixRate));
    // Removes sound from before the jump and also ends the draining state; a codec that has been
    // sent a null packet takes no more input until it is flushed.
    avcodec_flush_buffers(codec_);
    converter_.Init(codec_);  // drops what the resampler held
    // Stands as the position if no frame after the seek carries a timestamp.
    next_ = frame;
    timeFromPts_ = true;
    draining_ = ended_ = false;
}

}  // namespace plat
