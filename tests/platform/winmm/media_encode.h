// Test files made with FFmpeg's encoders: ADPCM WAV and small AVI movies.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace media_test {

// One encoder feeding one stream of a muxer.
struct EncodedStream {
    // Belongs to the AVFormatContext that created it, so the destructor frees the encoder context
    // alone.
    AVStream *stream = nullptr;
    AVCodecContext *ctx = nullptr;
    // A context that was never opened is still null here, which FFmpeg accepts; a movie without
    // sound relies on that.
    ~EncodedStream() { avcodec_free_context(&ctx); }
    // Feeds one frame and writes whatever packets come out, which may be none or several. A null
    // frame flushes the encoder: it hands over the packets it held back and takes no more frames
    // afterwards.
    bool Send(AVFormatContext *oc, AVFrame *frame) {
        if (avcodec_send_frame(ctx, frame) < 0) return false;
        AVPacket *pkt = av_packet_alloc();
        // The loop normally ends because the encoder wants more input or, after a flush, has
        // nothing left; neither counts as a failure.
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            // Writing the header may change the stream's time base, so timestamps must be
            // converted from the encoder's units or the packets would play at the wrong time.
            av_packet_rescale_ts(pkt, ctx->time_base, stream->time_base);
            // Without this, the sound packets of a movie would carry index 0, which is the picture
            // stream.
            pkt->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, so the same one
            // can be filled again; the packet itself still has to be freed.
            if (av_interleaved_write_frame(oc, pkt) < 0) {
                av_packet_free(&pkt);
                return false;
            }
        }
        av_packet_free(&pkt);
        return true;
    }
};

// Must run before the header is written, because the header describes the streams. After a failure
// the caller's EncodedStream still cleans up what was allocated.
inline bool OpenAudio(AVFormatContext *oc, EncodedStream *s, AVCodecID id, int rate) {
    const AVCodec *codec = avcodec_find_encoder(id);
    if (!codec) return false;
    s->stream = avformat_new_stream(oc, nullptr);
    s->ctx = avcodec_alloc_context3(codec);
    // WriteTone stores int16_t samples in the first plane, so a codec whose first listed format is
    // not 16-bit would need changes there too.
    s->ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    s->ctx->sample_rate = rate;
    s->ctx->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    s->ctx->time_base = {1, rate};
    // Has to be set before the encoder opens, as that is when it decides where its global headers
    // go.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) s->ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(s->ctx, codec, nullptr) < 0) return false;
    // Copied after opening, since the encoder may fill in values such as the block size and extra
    // data only then.
    avcodec_parameters_from_context(s->stream->codecpar, s->ctx);
    s->stream->time_base = s->ctx->time_base;
    return true;
}

// Writes `ms` of a 440 Hz tone (amplitude 0.5) in frames of the encoder's size.
inline bool WriteTone(AVFormatContext *oc, EncodedStream *s, int ms, int64_t *pts) {
    const int total = s->ctx->sample_rate * ms / 1000;
    // A frame_size of 0 means the encoder takes any length, as PCM does. 2205 samples then go out
    // as 1024, 1024 and 157.
    const int chunk = s->ctx->frame_size > 0 ? s->ctx->frame_size : 1024;
    for (int done = 0; done < total;) {
        const int n = std::min(chunk, total - done);
        AVFrame *f = av_frame_alloc();
        // A fixed-size encoder gets full frames, the last one padded with silence: with a
        // frame_size of 1000, 2205 samples end in a frame of 205 tone samples and 795 zeros.
        f->nb_samples = s->ctx->frame_size > 0 ? chunk : n;
        f->format = s->ctx->sample_fmt;
        av_channel_layout_copy(&f->ch_layout, &s->ctx->ch_layout);
        f->sample_rate = s->ctx->sample_rate;
        av_frame_get_buffer(f, 0);
        auto *dst = reinterpret_cast<int16_t *>(f->data[0]);
        // The phase runs on from done, so the tone has no jump between frames. Each call starts it
        // again at zero, which fits 100 ms pieces because they hold exactly 44 periods.
        for (int i = 0; i < f->nb_samples; ++i)
            dst[i] = int16_t(i < n ? 16383 * std::sin(2 * M_PI * 440.0 * (done + i) / s->ctx->sample_rate) : 0);
        // Counted in samples, padding included, and kept by the caller so that successive calls
        // continue one timeline.
        f->pts = *pts;
        *pts += f->nb_samples;
        const bool ok = s->Send(oc, f);
        // The encoder keeps its own reference, so the frame is freed before the result is looked
        // at and a failure leaks nothing.
        av_frame_free(&f);
        if (!ok) return false;
        done += n;
    }
    return true;
}

// A mono 22050 Hz Microsoft ADPCM WAV of `ms`; the path, or empty on failure.
inline std::string WriteAdpcmWav(const std::string &path, int ms) {
    AVFormatContext *oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "wav", path.c_str()) < 0) return {};
    bool ok = false;
    {
        // The inner block destroys the encoder before the format context that owns its stream is
        // freed.
        EncodedStream a;
        int64_t pts = 0;
        // The order matters: stream, file, header, tone, flush, trailer. The chain stops at the
        // first failure, which may leave a partial file on disk.
        ok = OpenAudio(oc, &a, AV_CODEC_ID_ADPCM_MS, 22050) && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(oc, nullptr) >= 0 && WriteTone(oc, &a, ms, &pts) && a.Send(oc, nullptr) &&
             av_write_trailer(oc) == 0;
        // Freeing the format context does not close the file, so it is closed here on failure too.
        if (oc->pb) avio_closep(&oc->pb);
    }
    avformat_free_context(oc);
    return ok ? path : std::string();
}

// The defaults make one second of picture: 10 frames at 10 a second.
struct TestMovie {
    AVCodecID codec = AV_CODEC_ID_MJPEG;
    int width = 64, height = 48, fps = 10, frames = 10;
    bool sound = false;  // a PCM tone along the whole movie
    // 0x00RRGGBB of pixel (x, y) in frame n; a solid red by default.
    std::function<uint32_t(int n, int x, int y)> color = [](int, int, int) { return 0xFF0000u; };
};

// The encoder refuses to open with a pixel format it does not support, so a codec that cannot take
// the default needs its own case.
inline AVPixelFormat EncoderFormat(AVCodecID id) {
    switch (id) {
        case AV_CODEC_ID_CINEPAK:
            return AV_PIX_FMT_RGB24;
        case AV_CODEC_ID_MSVIDEO1:
            return AV_PIX_FMT_RGB555LE;
        case AV_CODEC_ID_RAWVIDEO:
            return AV_PIX_FMT_BGR24;
        default:
            return AV_PIX_FMT_YUVJ420P;
    }
}

// Writes the AVI movie described; the path, or empty on failure.
inline std::string WriteMovie(const std::string &path, const TestMovie &movie) {
    AVFormatContext *oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "avi", path.c_str()) < 0) return {};
    bool ok = true;
    {
        EncodedStream v, a;
        const AVCodec *codec = avcodec_find_encoder(movie.codec);
        ok = codec != nullptr;
        if (ok) {
            v.stream = avformat_new_stream(oc, nullptr);
            v.ctx = avcodec_alloc_context3(codec);
            v.ctx->width = movie.width;
            v.ctx->height = movie.height;
            v.ctx->pix_fmt = EncoderFormat(movie.codec);
            // One tick is one frame, which lets the frame number serve as the timestamp.
            v.ctx->time_base = {1, movie.fps};
            v.ctx->framerate = {movie.fps, 1};
            v.ctx->gop_size = 5;
            v.ctx->color_range = AVCOL_RANGE_JPEG;
            if (movie.codec == AV_CODEC_ID_MJPEG) {
                // Asks for a fixed, fine quantiser instead of a bit rate, so decoded colors stay
                // close to those requested.
                v.ctx->flags |= AV_CODEC_FLAG_QSCALE;
                v.ctx->global_quality = FF_QP2LAMBDA * 2;
            }
            ok = avcodec_open2(v.ctx, codec, nullptr) >= 0;
            if (ok) {
                avcodec_parameters_from_context(v.stream->codecpar, v.ctx);
                v.stream->time_base = v.ctx->time_base;
            }
        }
        // Added second, so sound is stream 1, and before the header, which must list both streams.
        if (ok && movie.sound) ok = OpenAudio(oc, &a, AV_CODEC_ID_PCM_S16LE, 22050);
        ok = ok && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
        // Source and target sizes are equal, so this converts the pixel format without scaling.
        SwsContext *sws = ok ? sws_getContext(movie.width, movie.height, AV_PIX_FMT_RGB24, movie.width, movie.height,
                                              v.ctx->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr)
                             : nullptr;
        std::vector<uint8_t> rgb(size_t(movie.width) * movie.height * 3);
        int64_t audioPts = 0;
        const int audioMsPerFrame = 1000 / movie.fps;
        for (int n = 0; ok && n < movie.frames; ++n) {
            for (int y = 0; y < movie.height; ++y)
                for (int x = 0; x < movie.width; ++x) {
                    const uint32_t c = movie.color(n, x, y);
                    // Rows are packed without padding: at width 64, pixel (1, 2) starts at byte (2
                    // * 64 + 1) * 3 = 387.
                    uint8_t *p = &rgb[(size_t(y) * movie.width + x) * 3];
                    p[0] = uint8_t(c >> 16);
                    p[1] = uint8_t(c >> 8);
                    p[2] = uint8_t(c);
                }
            AVFrame *f = av_frame_alloc();
            f->format = v.ctx->pix_fmt;
            f->width = movie.width;
            f->height = movie.height;
            av_frame_get_buffer(f, 0);
            const uint8_t *src[1] = {rgb.data()};
            const int srcStride[1] = {movie.width * 3};
            // The target rows may be padded, so their strides come from the frame and not from the
            // width.
            sws_scale(sws, src, srcStride, 0, movie.height, f->data, f->linesize);
            f->pts = n;
            ok = v.Send(oc, f);
            av_frame_free(&f);
            // Each picture is followed by its share of sound, 100 ms or 2205 samples at 10 frames
            // a second, so both streams advance together.
            if (ok && movie.sound) ok = WriteTone(oc, &a, audioMsPerFrame, &audioPts);
        }
        sws_freeContext(sws);
        // Both encoders are flushed before the trailer completes the file. Without sound the
        // second has no context, so it is skipped.
        ok = ok && v.Send(oc, nullptr) && (!movie.sound || a.Send(oc, nullptr)) && av_write_trailer(oc) == 0;
        if (oc->pb) avio_closep(&oc->pb);
    }
    avformat_free_context(oc);
    return ok ? path : std::string();
}

}  // namespace media_test
