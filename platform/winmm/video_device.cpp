// The avivideo device: FFmpeg demuxes and decodes the movie on a thread of
// the device's own, which shows each frame when the platform clock reaches its
// time and sends the sound track into the mixer.
//
// With a parent, the device makes the movie's own child window there, hidden
// until the first play and placed by "put"; frames are drawn into it. It is a
// transparent, mouse-transparent static control: clicks go to the parent
// under it, and its painting is the frames alone. The window is made and
// destroyed on the thread that opens and closes the movie (the intro thread
// as well as the window thread): the layer sends a window's own notifications
// on the calling thread, and the control's procedure needs no other.
#include <mmsystem.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "internal/clock.h"
#include "internal/display.h"
#include "internal/gdi_objects.h"
#include "internal/process_state.h"
#include "winmm/audio_decode.h"
#include "winmm/mci_devices.h"
#include "winmm/media_input.h"
#include "winmm/stream_voice.h"

namespace plat::mci {
namespace {

struct CodecCloser {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct SwsFree {
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};

using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;

Codec OpenDecoder(const AVStream *stream) {
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    Codec ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), stream->codecpar) < 0) return nullptr;
    ctx->thread_count = 1;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
    return ctx;
}

class VideoDevice;

// At process exit the layer's GDI state is torn down while movie threads may
// still run (a program thread can sit in "play ... wait"). A handler that runs
// before that teardown stops all painting, then joins the movie threads of the
// devices still open, which end at the flag.
struct ExitGuard {
    std::mutex paint;  // held around every GDI call of a movie thread
    bool exiting = false;
    std::mutex devicesMutex;
    std::set<VideoDevice *> devices;  // open devices, whose threads the handler joins
};

// In the process record: threads may outlive static teardown.
ExitGuard &Guard() { return Process().movieExit.Get<ExitGuard>(); }

void StopMoviesAtExit();

// Registered at the first open: after GDI's own state exists, so it runs
// before that state is destroyed.
void HookExit() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(StopMoviesAtExit); });
}

bool Exiting() {
    std::lock_guard lock(Guard().paint);
    return Guard().exiting;
}

// The pixman format of a frame GDI can take straight from the decoder's
// buffer, or 0. Red-first 24-bit pixels (Cinepak's) have no DIB of their own.
pixman_format_code_t DirectFormat(const AVFrame *frame) {
    if constexpr (std::endian::native != std::endian::little) return pixman_format_code_t(0);
    if (frame->linesize[0] <= 0 || frame->linesize[0] % 4) return pixman_format_code_t(0);
    switch (frame->format) {
        case AV_PIX_FMT_RGB24:
            return PIXMAN_b8g8r8;
        case AV_PIX_FMT_BGR24:
            return PIXMAN_r8g8b8;
        case AV_PIX_FMT_BGR0:
        case AV_PIX_FMT_BGRA:
            return PIXMAN_x8r8g8b8;
        case AV_PIX_FMT_RGB565LE:
            return PIXMAN_r5g6b5;
        case AV_PIX_FMT_RGB555LE:
            return PIXMAN_x1r5g5b5;
        default:
            return pixman_format_code_t(0);
    }
}

// A DIB in the display's own format and the scaler's name for it, so that the
// blit into the display is a row copy. An 8-bit display has no such DIB: its
// frames go as 24-bit pixels.
struct DibFormat {
    AVPixelFormat pixels;
    int bits;
    DWORD compression;
    DWORD masks[3];
    pixman_format_code_t display;  // the display format of the same pixels, or 0
};

DibFormat DisplayDibFormat() {
    switch (DisplayBits()) {
        case 32:  // the scaler's paletted path writes an alpha byte faster than none
            return {AV_PIX_FMT_BGRA, 32, BI_RGB, {}, PIXMAN_x8r8g8b8};
        case 16:
            return {AV_PIX_FMT_RGB565LE, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, PIXMAN_r5g6b5};
        case 15:
            return {AV_PIX_FMT_RGB555LE, 16, BI_RGB, {}, PIXMAN_x1r5g5b5};
        case 24:
            return {AV_PIX_FMT_BGR24, 24, BI_RGB, {}, PIXMAN_r8g8b8};
        default:
            return {AV_PIX_FMT_BGR24, 24, BI_RGB, {}, pixman_format_code_t(0)};
    }
}

// The scaler's vector converters write rows in whole blocks of pixels: this
// many pixels past a row's end may be written.
constexpr int kScalerOverrun = 16;

// Where the decoded pictures go. A frame in packed RGB at its own size is
// drawn from the decoder's buffer: GDI converts it into the display in one
// pass. Any other frame (scaled, YUV, paletted) goes through swscale: straight
// into the display's memory when all of the window shows, else into a DIB
// section in the display's format, from which the blit is a row copy. The
// window's DC is kept from frame to frame.
class FramePainter {
  public:
    ~FramePainter() {
        std::lock_guard guard(Guard().paint);
        if (Guard().exiting) return;  // at exit GDI may be gone; the process ends anyway
        Release();
        if (dc_) ReleaseDC(dcWindow_, dc_);
    }
    // True when the frame went to the window.
    bool Paint(const AVFrame *frame, HWND window) {
        std::lock_guard guard(Guard().paint);
        if (Guard().exiting) return false;
        RECT client{};
        if (!window || !IsWindowVisible(window) || !GetClientRect(window, &client)) return false;
        const int w = client.right, h = client.bottom;
        if (w <= 0 || h <= 0) return false;
        const pixman_format_code_t direct = DirectFormat(frame);
        const bool unscaled = frame->width == w && frame->height == h;
        if (!(direct && unscaled) && !Prepare(frame, w, h)) return false;
        HDC dc = WindowDc(window);
        if (!dc) return false;
        if (direct && unscaled) return DrawPixels(dc, 0, 0, w, h, direct, frame->data[0], frame->linesize[0]);
        if (displayFormat_ && displayFormat_ == DisplayFormat() &&
            WriteWindowPixels(dc, 0, 0, w, h, kScalerOverrun,
                              [&](const BitmapPixels &px) { Convert(frame, px.top, px.stride); }))
            return true;
        if (!MakeDib()) return false;
        Convert(frame, bits_, rowBytes_);
        return BitBlt(dc, 0, 0, w, h, memDc_, 0, 0, SRCCOPY);
    }

  private:
    bool Prepare(const AVFrame *frame, int w, int h) {
        const int bits = DisplayBits();
        if (sws_ && frame->width == srcW_ && frame->height == srcH_ && frame->format == srcFormat_ && w == dstW_ &&
            h == dstH_ && bits == displayBits_)
            return true;
        Release();
        const DibFormat f = DisplayDibFormat();
        const auto format = AVPixelFormat(frame->format);
        const int mainRows = SplitsLastRow(frame, w, h) ? h - 1 : h;
        sws_.reset(sws_getContext(frame->width, mainRows == h ? frame->height : mainRows, format, w, mainRows, f.pixels,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!sws_) return false;
        if (mainRows != h && !PrepareLastRow(format, w, f)) {
            Release();
            return false;
        }
        format_ = f;
        rowPixelBytes_ = w * f.bits / 8;
        displayFormat_ = f.display;
        srcW_ = frame->width;
        srcH_ = frame->height;
        srcFormat_ = frame->format;
        dstW_ = w;
        dstH_ = h;
        displayBits_ = bits;
        return true;
    }
    HDC WindowDc(HWND window) {
        if (dc_ && dcWindow_ == window) return dc_;
        if (dc_) ReleaseDC(dcWindow_, dc_);
        dc_ = GetDC(window);
        dcWindow_ = dc_ ? window : nullptr;
        return dc_;
    }
    // The DIB the frames go through while part of the window is hidden.
    // Its rows are wider than the window by the scaler's overrun, which the
    // last row would otherwise write past the end of the bitmap.
    bool MakeDib() {
        if (memDc_) return true;
        const DibFormat &f = format_;
        const int w = dstW_, h = dstH_;
        struct {
            BITMAPINFOHEADER header;
            DWORD masks[3];
        } bmi{};
        bmi.header.biSize = sizeof(BITMAPINFOHEADER);
        bmi.header.biWidth = w + kScalerOverrun;  // room for what the scaler writes past a row; blitted: w
        bmi.header.biHeight = -h;                 // top-down: rows in the order the scaler writes them
        bmi.header.biPlanes = 1;
        bmi.header.biBitCount = WORD(f.bits);
        bmi.header.biCompression = f.compression;
        std::copy(f.masks, f.masks + 3, bmi.masks);
        void *mem = nullptr;
        dib_ = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO *>(&bmi), DIB_RGB_COLORS, &mem, nullptr, 0);
        memDc_ = CreateCompatibleDC(nullptr);
        if (!dib_ || !memDc_ || !mem) {
            ReleaseDib();
            return false;
        }
        oldBitmap_ = SelectObject(memDc_, dib_);
        bits_ = static_cast<uint8_t *>(mem);
        rowBytes_ = ((w + kScalerOverrun) * f.bits / 8 + 3) & ~3;
        return true;
    }
    void ReleaseDib() {
        if (memDc_) {
            if (oldBitmap_) SelectObject(memDc_, oldBitmap_);
            DeleteDC(memDc_);
        }
        if (dib_) DeleteObject(dib_);
        memDc_ = nullptr;
        dib_ = nullptr;
        oldBitmap_ = nullptr;
        bits_ = nullptr;
        rowBytes_ = 0;
    }
    // swscale converts unscaled YUV with vertically halved chroma to RGB on a
    // fast path only for an even number of rows; an odd height (the 165 rows
    // of a 220 x 165 film) takes the general scaler, several times slower.
    // Such a frame goes through the fast path but for its last row, which a
    // two-row context of its own converts from a copy of that row, doubled.
    static bool SplitsLastRow(const AVFrame *frame, int w, int h) {
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        return desc && !(desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) && desc->log2_chroma_h == 1 &&
               frame->width == w && frame->height == h && h % 2 == 1 && h >= 3;
    }
    bool PrepareLastRow(AVPixelFormat format, int w, const DibFormat &f) {
        lastRowSws_.reset(sws_getContext(w, 2, format, w, 2, f.pixels, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!lastRowSws_) return false;
        // Two rows of the picture (one of halved chroma), and two of output of which the first is kept.
        if (av_image_alloc(rowIn_, rowInStride_, w, 2, format, 32) < 0) return false;
        if (av_image_alloc(rowOut_, rowOutStride_, w, 2, f.pixels, 32) < 0) return false;
        return true;
    }
    // Into rows of the display's format at `to`, `stride` bytes apart.
    void Convert(const AVFrame *frame, uint8_t *to, int stride) {
        uint8_t *dst[1] = {to};
        const int dstStride[1] = {stride};
        if (!lastRowSws_) {
            sws_scale(sws_.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            return;
        }
        const int last = frame->height - 1;
        sws_scale(sws_.get(), frame->data, frame->linesize, 0, last, dst, dstStride);
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        for (int plane = 0; plane < 4 && rowIn_[plane]; ++plane) {
            const bool chroma = plane == 1 || plane == 2;
            const int row = chroma ? last >> desc->log2_chroma_h : last;
            const int bytes = std::min(rowInStride_[plane], std::abs(frame->linesize[plane]));
            const uint8_t *from = frame->data[plane] + ptrdiff_t(row) * frame->linesize[plane];
            std::memcpy(rowIn_[plane], from, size_t(bytes));
            if (!chroma)
                std::memcpy(rowIn_[plane] + rowInStride_[plane], from, size_t(bytes));  // one chroma row serves two
        }
        sws_scale(lastRowSws_.get(), rowIn_, rowInStride_, 0, 2, rowOut_, rowOutStride_);
        std::memcpy(to + ptrdiff_t(last) * stride, rowOut_[0], size_t(std::min(rowPixelBytes_, rowOutStride_[0])));
    }
    void Release() {
        sws_.reset();
        lastRowSws_.reset();
        av_freep(&rowIn_[0]);
        av_freep(&rowOut_[0]);
        for (int i = 0; i < 4; ++i) {
            rowIn_[i] = rowOut_[i] = nullptr;
            rowInStride_[i] = rowOutStride_[i] = 0;
        }
        ReleaseDib();
        displayFormat_ = pixman_format_code_t(0);
        rowPixelBytes_ = 0;
        srcW_ = srcH_ = dstW_ = dstH_ = displayBits_ = 0;
    }

    std::unique_ptr<SwsContext, SwsFree> sws_;
    std::unique_ptr<SwsContext, SwsFree> lastRowSws_;  // with odd-height frames: their last row
    uint8_t *rowIn_[4] = {}, *rowOut_[4] = {};
    int rowInStride_[4] = {}, rowOutStride_[4] = {};
    HDC dc_ = nullptr;  // the window's, kept: GDI follows the window's moves and covers
    HWND dcWindow_ = nullptr;
    DibFormat format_{};
    pixman_format_code_t displayFormat_ = pixman_format_code_t(0);  // 0: no straight writes
    int rowPixelBytes_ = 0;                                         // of a row's pixels alone
    HDC memDc_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    uint8_t *bits_ = nullptr;
    int rowBytes_ = 0;
    int srcW_ = 0, srcH_ = 0, srcFormat_ = -1, dstW_ = 0, dstH_ = 0, displayBits_ = 0;
};

enum class Decoded { Frame, End, Error };

class VideoDevice : public Device {
  public:
    VideoDevice(std::unique_ptr<MediaInput> input, int videoIndex, Codec video, int audioIndex, Codec audio,
                const OpenArgs &args)
        : input_(std::move(input)),
          fmt_(input_->Format()),
          videoIndex_(videoIndex),
          video_(std::move(video)),
          audioIndex_(audioIndex),
          audio_(std::move(audio)),
          window_(MakeWindow(args, video_->width, video_->height)) {
        const AVStream *vs = fmt_->streams[videoIndex_];
        if (vs->duration > 0 && vs->duration != AV_NOPTS_VALUE)
            lengthMs_ = av_rescale_q(vs->duration, vs->time_base, {1, 1000});
        else if (fmt_->duration > 0)
            lengthMs_ = fmt_->duration / 1000;
        if (audio_ && converter_.Init(audio_.get())) {
            voice_ = std::make_shared<StreamVoice>(args.alias);
            AddVoice(voice_);
        }
        const AVCodecDescriptor *codec = avcodec_descriptor_get(video_->codec_id);
        intraOnly_ = codec && (codec->props & AV_CODEC_PROP_INTRA_ONLY);
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        audioFrame_.reset(av_frame_alloc());
        shownFrame_.reset(av_frame_alloc());
        if (window_) {
            // The window repaints the picture it shows when it is exposed.
            SetWindowLongA(window_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
            staticProc_ = reinterpret_cast<WNDPROC>(
                SetWindowLongA(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&VideoDevice::WindowProc)));
        }
        // A change of the clock's speed or hold moves the instant of the frame waited for.
        clockListener_ = AddClockListener([this] {
            { std::lock_guard lock(mutex_); }
            changed_.notify_all();
        });
        std::lock_guard registered(Guard().devicesMutex);
        thread_ = std::thread([this] { Run(); });
        Guard().devices.insert(this);
    }
    ~VideoDevice() override {
        {
            std::lock_guard registered(Guard().devicesMutex);
            Guard().devices.erase(this);
        }
        Close();
    }

    // At exit: the thread ends at the exiting flag; wake it if it waits for a
    // command, and join it.
    void JoinAtExit() {
        input_->Cancel();
        {
            std::lock_guard lock(mutex_);  // the thread either sees the flag or is waiting
        }
        changed_.notify_all();
        JoinThread();
    }

    uint32_t Play(bool hasFrom, int64_t from, bool hasTo, int64_t to, bool repeat) override {
        std::lock_guard lock(mutex_);
        if (quit_) return MCIERR_INVALID_DEVICE_NAME;  // closed by another thread meanwhile
        if (hasFrom && from > lengthMs_) return MCIERR_OUTOFRANGE;
        int64_t start = posMs_;
        if (hasFrom) {
            start = from;
        } else if (posMs_ >= EndMs()) {
            if (!repeat) return 0;  // at the end nothing is left to play
            start = 0;
        }
        if (start != posMs_ || hasFrom) RequestSeek(start);
        endMs_ = hasTo ? std::min(to, lengthMs_) : lengthMs_;
        repeat_ = repeat;
        loopMs_ = hasFrom ? start : 0;
        baseMs_ = int64_t(ClockNowMs()) - start;
        SetMode(Mode::Playing);
        if (window_) ShowWindow(window_, SW_SHOWNA);  // no procedure of the program runs: no lock order to keep
        return 0;
    }
    uint32_t Stop() override {
        std::lock_guard lock(mutex_);
        SetMode(Mode::Stopped);
        return 0;
    }
    uint32_t Pause() override {
        std::lock_guard lock(mutex_);
        if (mode_ == Mode::Playing) SetMode(Mode::Paused);
        return 0;
    }
    uint32_t Resume() override {
        std::lock_guard lock(mutex_);
        if (mode_ == Mode::Paused) {
            baseMs_ = int64_t(ClockNowMs()) - posMs_;
            SetMode(Mode::Playing);
        }
        return 0;
    }
    uint32_t Seek(SeekTarget target, int64_t ms) override {
        std::lock_guard lock(mutex_);
        if (target == SeekTarget::Position && ms > lengthMs_) return MCIERR_OUTOFRANGE;
        const int64_t to = target == SeekTarget::Start ? 0 : target == SeekTarget::End ? lengthMs_ : ms;
        RequestSeek(to);
        posMs_ = to;
        SetMode(Mode::Stopped);
        return 0;
    }
    Mode GetMode() override {
        std::lock_guard lock(mutex_);
        return mode_;
    }
    int64_t LengthMs() override { return lengthMs_; }
    int64_t PositionMs() override {
        std::lock_guard lock(mutex_);
        return posMs_;
    }
    uint32_t Put(PutTarget, bool hasRect, const int rect[4]) override {
        if (!window_) return 0;
        if (hasRect)
            MoveWindow(window_, rect[0], rect[1], rect[2], rect[3], TRUE);
        else
            MoveWindow(window_, 0, 0, video_->width, video_->height, TRUE);
        return 0;
    }
    HWND Window() override { return window_; }
    void WaitWhilePlaying() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return quit_ || mode_ != Mode::Playing; });
    }
    void Close() override {
        {
            std::lock_guard lock(mutex_);
            if (quit_) return;
            quit_ = true;
            mode_ = Mode::Stopped;
            ++epoch_;
        }
        RemoveClockListener(clockListener_);
        // A read in progress ends at once, even one deep in a file's junk.
        input_->Cancel();
        changed_.notify_all();
        JoinThread();
        if (voice_) RemoveVoice(voice_.get());
        // The parent repaints what the window showed. Gone already when the
        // parent was destroyed first.
        if (window_ && IsWindow(window_)) {
            SetWindowLongA(window_, GWL_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

  private:
    int64_t EndMs() const { return std::min(endMs_, lengthMs_); }

    // The film's window: an exposure paints the frame last shown, so that a
    // stopped or paused film keeps its picture; the rest is the static's.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto *device = reinterpret_cast<VideoDevice *>(GetWindowLongA(hwnd, GWL_USERDATA));
        if (msg == WM_PAINT && device) {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            device->PaintShown();
            return 0;
        }
        WNDPROC base = device ? device->staticProc_ : nullptr;
        return base ? CallWindowProcA(base, hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    void PaintShown() {
        std::lock_guard lock(shownMutex_);
        if (shownFrame_ && shownFrame_->data[0]) painter_.Paint(shownFrame_.get(), window_);
    }
    // Device thread: the frame goes to the window and is kept for repaints;
    // frame_ is empty afterwards.
    void PaintFrame() {
        std::lock_guard lock(shownMutex_);
        painter_.Paint(frame_.get(), window_);
        av_frame_unref(shownFrame_.get());
        av_frame_move_ref(shownFrame_.get(), frame_.get());
    }

    // The movie's window in the parent; null without a parent.
    static HWND MakeWindow(const OpenArgs &args, int width, int height) {
        if (!args.hasParent || !args.parent || !IsWindow(args.parent)) return nullptr;
        return CreateWindowExA(WS_EX_TRANSPARENT, "Static", "", WS_CHILD, 0, 0, width, height, args.parent, nullptr,
                               nullptr, nullptr);
    }

    // Close and the exit handler may both join.
    void JoinThread() {
        std::lock_guard lock(joinMutex_);
        if (thread_.joinable()) thread_.join();
    }

    // Caller holds mutex_.
    void SetMode(Mode mode) {
        mode_ = mode;
        ++epoch_;
        if (voice_) voice_->SetRunning(mode == Mode::Playing);
        changed_.notify_all();
    }
    void RequestSeek(int64_t ms) {
        seekPending_ = true;
        seekMs_ = ms;
        ++epoch_;
    }

    // Waits until the platform clock reaches `targetMs`; false when a command
    // changed the device meanwhile.
    bool WaitUntil(std::unique_lock<std::mutex> &lock, int64_t targetMs, uint64_t epoch) {
        for (;;) {
            if (quit_ || epoch != epoch_ || Exiting()) return false;
            if (int64_t(ClockNowMs()) >= targetMs) return true;
            // A change of the clock wakes the wait as a command does.
            changed_.wait_until(lock, RealTimeAt(uint64_t(std::max<int64_t>(targetMs, 0))));
        }
    }

    void DoSeek(int64_t ms) {
        const int64_t ts = av_rescale(ms, AV_TIME_BASE, 1000);
        input_->SeekTo(ts);
        avcodec_flush_buffers(video_.get());
        if (audio_) avcodec_flush_buffers(audio_.get());
        if (voice_) voice_->Clear();
        draining_ = false;
        dropBeforeMs_ = ms;
    }

    void FeedAudio() {
        if (!voice_ || avcodec_send_packet(audio_.get(), packet_.get()) < 0) return;
        std::vector<float> pcm;
        while (avcodec_receive_frame(audio_.get(), audioFrame_.get()) == 0) {
            converter_.Convert(audioFrame_.get(), &pcm);
            av_frame_unref(audioFrame_.get());
        }
        if (!pcm.empty()) voice_->Push(pcm);
    }

    // The next video frame into frame_, feeding sound on the way.
    Decoded DecodeNext() {
        for (;;) {
            const int got = avcodec_receive_frame(video_.get(), frame_.get());
            if (got == 0) return Decoded::Frame;
            if (got == AVERROR_EOF) return Decoded::End;
            if (got != AVERROR(EAGAIN)) return Decoded::Error;
            if (draining_) return Decoded::End;
            // Ends at the file's end, and where a long stretch of junk gives no packet.
            const int read = input_->ReadPacket(packet_.get());
            if (read < 0) {
                draining_ = true;
                avcodec_send_packet(video_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == videoIndex_)
                avcodec_send_packet(video_.get(), packet_.get());  // a broken packet only loses its frame
            else if (packet_->stream_index == audioIndex_)
                FeedAudio();
            av_packet_unref(packet_.get());
        }
    }

    int64_t FrameMs() const {
        const int64_t pts = frame_->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) return lastPtsMs_ + 1;
        return av_rescale_q(pts, fmt_->streams[videoIndex_]->time_base, {1, 1000});
    }

    void Run() {
        // Named by the thread itself: one system call, where naming another
        // thread opens and writes a file of /proc.
        pthread_setname_np(pthread_self(), "movie");  // for profilers and the benchmarks
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (Exiting()) break;
            if (mode_ != Mode::Playing) {
                changed_.wait(lock);
                continue;
            }
            const uint64_t epoch = epoch_;
            if (seekPending_) {
                seekPending_ = false;
                const int64_t to = seekMs_;
                haveFrame_ = false;
                av_frame_unref(frame_.get());
                DropAhead();
                lock.unlock();
                DoSeek(to);
                lock.lock();
                continue;
            }
            if (!haveFrame_) {
                lock.unlock();
                const Decoded d = NextDecoded();
                lock.lock();
                if (epoch != epoch_) {
                    if (d == Decoded::Frame) av_frame_unref(frame_.get());
                    continue;
                }
                if (d == Decoded::Frame) {
                    framePtsMs_ = FrameMs();
                    lastPtsMs_ = framePtsMs_;
                    if (framePtsMs_ < dropBeforeMs_) {  // decoded on the way to a seek target
                        av_frame_unref(frame_.get());
                        continue;
                    }
                    haveFrame_ = true;
                } else {
                    // The end (or an undecodable rest): the last frame keeps its time.
                    if (d == Decoded::End && !WaitUntil(lock, baseMs_ + EndMs(), epoch)) continue;
                    if (repeat_ && d == Decoded::End && EndMs() > loopMs_) {
                        baseMs_ += EndMs() - loopMs_;
                        RequestSeek(loopMs_);
                        continue;
                    }
                    posMs_ = EndMs();
                    SetMode(Mode::Stopped);
                    continue;
                }
            }
            if (framePtsMs_ >= EndMs() && EndMs() > 0) {
                // Past a "play ... to" point: treat as the end.
                haveFrame_ = false;
                av_frame_unref(frame_.get());
                lock.unlock();
                lock.lock();
                if (!WaitUntil(lock, baseMs_ + EndMs(), epoch)) continue;
                if (repeat_ && EndMs() > loopMs_) {
                    baseMs_ += EndMs() - loopMs_;
                    RequestSeek(loopMs_);
                    continue;
                }
                posMs_ = EndMs();
                SetMode(Mode::Stopped);
                continue;
            }
            if (!WaitUntil(lock, baseMs_ + framePtsMs_, epoch)) continue;  // the frame stays pending
            posMs_ = framePtsMs_;
            haveFrame_ = false;
            lock.unlock();
            PaintFrame();
            lock.lock();
            DecodeAhead(lock, epoch);
        }
    }

    // A film of pictures that stand alone (each frame a JPEG) decodes a few
    // frames at once rather than one a wake-up: the decoder's code and tables
    // are then warm for all but the first, which costs a cold decode a
    // frame less. Only while the next frame is not yet due, and a bounded
    // amount of memory. Frames of other codecs build on the decoder's own
    // last picture, which a frame held here would make it copy.
    void DecodeAhead(std::unique_lock<std::mutex> &lock, uint64_t epoch) {
        if (!intraOnly_ || !ahead_.empty() || aheadEnd_) return;
        for (;;) {
            if (quit_ || epoch != epoch_ || mode_ != Mode::Playing || seekPending_) return;
            if (!ahead_.empty()) {
                const AVFrame *next = ahead_.front().get();
                if (int(ahead_.size()) >= maxAhead_ || next->best_effort_timestamp == AV_NOPTS_VALUE) return;
                const int64_t dueMs = baseMs_ + av_rescale_q(next->best_effort_timestamp,
                                                             fmt_->streams[videoIndex_]->time_base, {1, 1000});
                if (RealTimeAt(uint64_t(std::max<int64_t>(dueMs, 0))) <
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(15))
                    return;
            }
            lock.unlock();
            const Decoded d = DecodeNext();
            if (d == Decoded::Frame) {
                if (maxAhead_ < 0) {
                    const int bytes =
                        av_image_get_buffer_size(AVPixelFormat(frame_->format), frame_->width, frame_->height, 1);
                    maxAhead_ = bytes > 0 ? std::clamp(int(kAheadBytes / bytes), 0, kMaxAhead) : 0;
                }
                std::unique_ptr<AVFrame, FrameFree> held(av_frame_alloc());
                if (held) {
                    av_frame_move_ref(held.get(), frame_.get());
                    ahead_.push_back(std::move(held));
                } else {
                    av_frame_unref(frame_.get());
                }
            }
            lock.lock();
            if (d != Decoded::Frame) {
                aheadEnd_ = d;
                return;
            }
        }
    }
    // The next video frame into frame_: one decoded ahead, or a new one.
    Decoded NextDecoded() {
        if (!ahead_.empty()) {
            av_frame_move_ref(frame_.get(), ahead_.front().get());
            ahead_.pop_front();
            return Decoded::Frame;
        }
        if (aheadEnd_) {
            const Decoded d = *aheadEnd_;
            aheadEnd_.reset();
            return d;
        }
        return DecodeNext();
    }
    void DropAhead() {
        ahead_.clear();
        aheadEnd_.reset();
    }

    std::unique_ptr<MediaInput> input_;
    AVFormatContext *const fmt_;  // the input's
    const int videoIndex_;
    Codec video_;
    const int audioIndex_;
    Codec audio_;
    AudioConverter converter_;
    std::shared_ptr<StreamVoice> voice_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    std::unique_ptr<AVFrame, FrameFree> frame_, audioFrame_;
    const HWND window_;  // made before the thread starts
    WNDPROC staticProc_ = nullptr;
    std::mutex shownMutex_;  // the painter and the frame last shown: the device's thread and the window's
    FramePainter painter_;
    std::unique_ptr<AVFrame, FrameFree> shownFrame_;
    bool draining_ = false;
    int64_t lastPtsMs_ = 0;
    static constexpr int kMaxAhead = 8;
    static constexpr int kAheadBytes = 1 << 20;
    bool intraOnly_ = false;
    int maxAhead_ = -1;                                      // known at the first frame decoded
    std::deque<std::unique_ptr<AVFrame, FrameFree>> ahead_;  // decoded, in order, after frame_
    std::optional<Decoded> aheadEnd_;                        // what the decoder gave after them

    std::mutex mutex_;
    std::condition_variable changed_;
    std::mutex joinMutex_;
    int clockListener_ = 0;
    std::thread thread_;
    bool quit_ = false;
    uint64_t epoch_ = 0;  // bumped by every command that changes what plays
    Mode mode_ = Mode::Stopped;
    int64_t lengthMs_ = 0;
    int64_t endMs_ = INT64_MAX;
    int64_t loopMs_ = 0;
    bool repeat_ = false;
    int64_t posMs_ = 0;
    int64_t baseMs_ = 0;  // platform time at which position 0 plays
    bool seekPending_ = false;
    int64_t seekMs_ = 0;
    int64_t dropBeforeMs_ = 0;
    bool haveFrame_ = false;
    int64_t framePtsMs_ = 0;
};

void StopMoviesAtExit() {
    {
        std::lock_guard lock(Guard().paint);
        Guard().exiting = true;
    }
    std::lock_guard registered(Guard().devicesMutex);
    for (VideoDevice *device : Guard().devices) device->JoinAtExit();
}

}  // namespace

uint32_t OpenVideoDevice(const OpenArgs &args, std::unique_ptr<Device> *out) {
    HookExit();
    if (Exiting()) return MCIERR_DEVICE_NOT_READY;
    RouteFfmpegLog();
    auto input = std::make_unique<MediaInput>();
    if (!input->Open(args.path, "avi")) return MCIERR_INVALID_FILE;
    AVFormatContext *fmt = input->Format();
    const int videoIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) return MCIERR_INVALID_FILE;
    Codec video = OpenDecoder(fmt->streams[videoIndex]);
    if (!video || video->width <= 0 || video->height <= 0 || video->width > 8192 || video->height > 8192)
        return MCIERR_INVALID_FILE;
    // A movie whose sound cannot be decoded still plays, silently.
    const int audioIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    Codec audio = audioIndex >= 0 ? OpenDecoder(fmt->streams[audioIndex]) : nullptr;
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (int(i) != videoIndex && int(i) != audioIndex) fmt->streams[i]->discard = AVDISCARD_ALL;
    *out = std::make_unique<VideoDevice>(std::move(input), videoIndex, std::move(video), audio ? audioIndex : -1,
                                         std::move(audio), args);
    return 0;
}

}  // namespace plat::mci
