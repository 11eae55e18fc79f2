/*
 * Renders a movie plan into an AVI file with FFmpeg's libavformat and libavcodec. Each frame is
 * drawn as an RGB image, converted to the encoder's pixel format, encoded and written, followed by
 * an equally long slice of mono 16-bit sound if the plan has any. Both encoders are opened before
 * the header is written, because the streams take their parameters from them, and both are flushed
 * before the trailer. Failures reported by checked library calls become exceptions, and the owning
 * pointers then release what was built so far.
 */
#include "avi_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace disc {

namespace {

void Check(int rc, const char *what) {
    if (rc < 0) {
        char buf[128];
        av_strerror(rc, buf, sizeof buf);
        throw std::runtime_error(std::string(what) + ": " + buf);
    }
}

struct CodecDeleter {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
// Freeing the context does not close its output, so the file is closed first. The pointer is still
// null when setup fails before the file is opened.
struct FormatDeleter {
    void operator()(AVFormatContext *f) const {
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Sends one frame and writes whatever packets are ready, which may be none. EAGAIN means the
// encoder wants more input. A null frame starts the flush, after which the loop runs until EOF and
// the encoder takes no more frames.
void Drain(AVFormatContext *oc, AVCodecContext *enc, AVStream *st, AVFrame *frame) {
    Check(avcodec_send_frame(enc, frame), "encode");
    std::unique_ptr<AVPacket, PacketDeleter> pkt(av_packet_alloc());
    for (;;) {
        int rc = avcodec_receive_packet(enc, pkt.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
        Check(rc, "encode");
        // Writing the header may change the stream's time base, so times are converted from the
        // encoder's units. The write call takes over the packet's data and leaves it blank for the
        // next round.
        av_packet_rescale_ts(pkt.get(), enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        Check(av_interleaved_write_frame(oc, pkt.get()), "write packet");
    }
}

// JPEG's own colour space: full-range BT.601, chroma averaged over 2 x 2 pixels.
void ToFullRangeYuv420(const Image &img, AVFrame *frame) {
    // The three weights add up to 1, so luma stays within 0 to 255 without a clamp. Rows are found
    // through linesize because they may be padded.
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            Rgb c = img.At(x, y);
            frame->data[0][size_t(y) * frame->linesize[0] + x] =
                uint8_t(std::lround(0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
        }
    // Halves are rounded up: an image 5 pixels wide has 3 chroma columns.
    for (int y = 0; y < (img.Height() + 1) / 2; ++y)
        for (int x = 0; x < (img.Width() + 1) / 2; ++x) {
            double r = 0, g = 0, b = 0;
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // At an odd right or bottom edge the average covers just the pixels that
                    // exist. The block's top-left pixel is inside the image, so n is at least 1.
                    if (2 * x + dx >= img.Width() || 2 * y + dy >= img.Height()) continue;
                    Rgb c = img.At(2 * x + dx, 2 * y + dy);
                    r += c.r, g += c.g, b += c.b, ++n;
                }
            r /= n, g /= n, b /= n;
            // Pure blue gives 128 + 127.5, which rounds to 256 and would wrap to 0 without the
            // clamp. Pure red does the same in the other plane.
            frame->data[1][size_t(y) * frame->linesize[1] + x] =
                uint8_t(std::clamp(std::lround(128 - 0.168736 * r - 0.331264 * g + 0.5 * b), 0L, 255L));
            frame->data[2][size_t(y) * frame->linesize[2] + x] =
                uint8_t(std::clamp(std::lround(128 + 0.5 * r - 0.418688 * g - 0.081312 * b), 0L, 255L));
        }
}

void FillRgbFrame(const Image &img, AVFrame *frame) {
    for (int y = 0; y < img.Height(); ++y) {
        uint8_t *row = frame->data[0] + size_t(y) * frame->linesize[0];
        for (int x = 0; x < img.Width(); ++x) {
            Rgb c = img.At(x, y);
            if (frame->format == AV_PIX_FMT_RGB24) {
                row[x * 3] = c.r, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.b;
            } else {
                // Five bits per channel with the top bit clear, low byte first: (255, 128, 0)
                // packs to 0x7E00 and is stored as 00 7E.
                uint16_t v = uint16_t(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
                row[x * 2] = uint8_t(v), row[x * 2 + 1] = uint8_t(v >> 8);
            }
        }
    }
}

}  // namespace

void WriteAvi(const std::filesystem::path &file, const MoviePlan &plan) {
    std::filesystem::create_directories(file.parent_path());
    AVFormatContext *raw = nullptr;
    Check(avformat_alloc_output_context2(&raw, nullptr, "avi", file.string().c_str()), "avi muxer");
    std::unique_ptr<AVFormatContext, FormatDeleter> oc(raw);
    oc->flags |= AVFMT_FLAG_BITEXACT;  // no library version in the file: the same bytes every run

    const AVCodec *vcodec = avcodec_find_encoder_by_name(plan.codec.c_str());
    if (!vcodec) throw std::runtime_error("no encoder " + plan.codec);
    AVStream *vs = avformat_new_stream(oc.get(), nullptr);
    CodecPtr venc(avcodec_alloc_context3(vcodec));
    venc->width = plan.width;
    venc->height = plan.height;
    venc->time_base = {1, plan.fps};
    venc->framerate = {plan.fps, 1};
    venc->gop_size = plan.fps;  // a key frame every second keeps seeking and looping cheap
    // This choice also selects the conversion in the frame loop. A codec other than the two named
    // here must accept packed RGB24.
    venc->pix_fmt = plan.codec == "msvideo1" ? AV_PIX_FMT_RGB555LE : plan.codec == "mjpeg" ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_RGB24;
    venc->thread_count = 1;
    if (plan.codec == "mjpeg") {
        // Encodes at a fixed quantiser of 4 instead of aiming at a bit rate; the factor converts
        // it to the library's lambda units.
        venc->flags |= AV_CODEC_FLAG_QSCALE;
        venc->global_quality = FF_QP2LAMBDA * 4;
    }
    venc->flags |= AV_CODEC_FLAG_BITEXACT;
    // Has to be set before the encoder is opened, since that is when its headers are produced.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(venc.get(), vcodec, nullptr), "open video encoder");
    Check(avcodec_parameters_from_context(vs->codecpar, venc.get()), "video parameters");
    vs->time_base = venc->time_base;

    // Stays null for a plan without sound, which is what the later audio steps test.
    CodecPtr aenc;
    AVStream *as = nullptr;
    if (!plan.sound.empty()) {
        const AVCodec *acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        as = avformat_new_stream(oc.get(), nullptr);
        aenc.reset(avcodec_alloc_context3(acodec));
        aenc->sample_fmt = AV_SAMPLE_FMT_S16;
        aenc->sample_rate = plan.soundRate;
        av_channel_layout_default(&aenc->ch_layout, 1);
        aenc->time_base = {1, plan.soundRate};
        aenc->flags |= AV_CODEC_FLAG_BITEXACT;
        Check(avcodec_open2(aenc.get(), acodec, nullptr), "open audio encoder");
        Check(avcodec_parameters_from_context(as->codecpar, aenc.get()), "audio parameters");
        as->time_base = aenc->time_base;
    }

    // Opened only after the encoders are set up, so a missing encoder does not leave an empty
    // movie behind.
    Check(avio_open(&oc->pb, file.string().c_str(), AVIO_FLAG_WRITE), "open output");
    Check(avformat_write_header(oc.get(), nullptr), "write header");

    FramePtr frame(av_frame_alloc());
    frame->format = venc->pix_fmt;
    frame->width = plan.width;
    frame->height = plan.height;
    // Needs the format and size set above. Alignment 0 lets the library choose the row padding.
    Check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
    FramePtr aframe;
    // Computed for silent plans too, so fps must not be zero. At 22050 samples and 25 frames a
    // second a chunk is 882 samples.
    const int chunk = plan.soundRate / plan.fps;  // one video frame's worth of sound
    if (aenc) {
        aframe.reset(av_frame_alloc());
        aframe->format = AV_SAMPLE_FMT_S16;
        aframe->sample_rate = plan.soundRate;
        av_channel_layout_default(&aframe->ch_layout, 1);
        aframe->nb_samples = chunk;
        Check(av_frame_get_buffer(aframe.get(), 0), "audio buffer");
    }

    Image img(plan.width, plan.height);
    size_t soundPos = 0;
    for (int f = 0; f < plan.frames; ++f) {
        // One image serves the whole movie, so it is reset to keep the previous frame from showing
        // through the next drawing.
        img.Fill({});
        plan.draw(img, f);
        // The encoder may still hold a reference to the last buffer; this call then gives the
        // frame a fresh one instead of overwriting it.
        Check(av_frame_make_writable(frame.get()), "frame writable");
        if (venc->pix_fmt == AV_PIX_FMT_YUVJ420P)
            ToFullRangeYuv420(img, frame.get());
        else
            FillRgbFrame(img, frame.get());
        frame->pts = f;
        Drain(oc.get(), venc.get(), vs, frame.get());
        if (aenc) {
            Check(av_frame_make_writable(aframe.get()), "audio writable");
            auto *dst = reinterpret_cast<int16_t *>(aframe->data[0]);
            // The position runs on across frames. Sound that ends early is padded with silence,
            // and samples beyond the last frame are not written.
            for (int i = 0; i < chunk; ++i, ++soundPos) dst[i] = soundPos < plan.sound.size() ? plan.sound[soundPos] : 0;
            // Counted in samples, the audio time base: with chunks of 882, frame 2 starts at 1764.
            aframe->pts = int64_t(f) * chunk;
            Drain(oc.get(), aenc.get(), as, aframe.get());
        }
    }
    // Packets still held by the encoders must reach the file before the trailer completes it.
    Drain(oc.get(), venc.get(), vs, nullptr);
    if (aenc) Drain(oc.get(), aenc.get(), as, nullptr);
    Check(av_write_trailer(oc.get()), "write trailer");
}

}  // namespace disc
