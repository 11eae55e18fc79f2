// The desktop presenter: one display thread owns SDL's video side (window,
// window surface or renderer, events, cursors). It sleeps in SDL's event wait until something
// it shows changes: every write into the framebuffer, a cursor, a window's
// title or the host menu wakes it with an event of its own, so any thread
// that draws is shown without the window thread's help, and nothing wakes
// while nothing changes. It presents at most once per monitor refresh. Only
// what was written since the last frame is copied and uploaded (the host menu
// drawn over it takes the whole frame while it shows), and the frame is
// scaled to the window as the scaling plan of the current mode says
// (PlanScaling decides). The window's own surface takes it where it can:
// pixman scales only the changed rectangles into it and only those go to the
// X server (PresentToSurface). A renderer is the way where the window has no
// surface of a usable format (Upload and Render): from a texture of the
// display's size, or for sharp scaling off a whole factor from a stage
// enlarged by whole pixels, which the renderer then filters down.
#include "display/sdl/sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "display/sdl/event_translator.h"
#include "display/sdl/frame_scaler.h"
#include "display/sdl/letterbox.h"
#include "display/sdl/window_icon.h"
#include "display/sdl/x11_connection.h"
#include "host/host_menu.h"
#include "internal/backend.h"
#include "internal/display.h"
#include "internal/world_lock.h"

namespace plat {
namespace {

using Clock = std::chrono::steady_clock;

struct SdlWindowDeleter {
    void operator()(SDL_Window *w) const { SDL_DestroyWindow(w); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer *r) const { SDL_DestroyRenderer(r); }
};
struct SdlTextureDeleter {
    void operator()(SDL_Texture *t) const { SDL_DestroyTexture(t); }
};
struct SdlCursorDeleter {
    void operator()(SDL_Cursor *c) const { SDL_FreeCursor(c); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using CursorPtr = std::unique_ptr<SDL_Cursor, SdlCursorDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
struct PixmanImageDeleter {
    void operator()(pixman_image_t *i) const { pixman_image_unref(i); }
};

// One line; the host puts the program's name in front of it.
std::string OpenFailure(std::string what) {
    while (!what.empty() && (what.back() == '\n' || what.back() == '.')) what.pop_back();
    for (char &c : what)
        if (c == '\n' || c == '\r') c = ' ';
    return "cannot open a display (SDL: " + what + "); use --headless to run without one";
}

// Input sink shared between the display thread and whoever replaces it.
std::mutex g_sinkMutex;
std::function<void(const InputEvent &)> g_sink;

void Deliver(const InputEvent &ev) {
    std::lock_guard lock(g_sinkMutex);
    if (g_sink)
        g_sink(ev);
    else
        PostInput(ev);
}

// What the display thread has shown, for waiters on other threads.
struct PresentState {
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    SdlPresentStats stats;
    // Frame capture requests: the display thread fills these on its next render.
    bool captureWanted = false;
    bool captureDone = false;
    std::vector<uint32_t> capture;
    int captureW = 0, captureH = 0;
};
PresentState g_present;

// The display thread's wake-up, one outstanding at most. Under X it waits
// on the X connection and on an eventfd of its own, and a wake is a write
// there; elsewhere it waits in SDL, and a wake is an event of its own in
// SDL's queue (which SDL's X driver would route through the X server).
std::atomic<Uint32> g_wakeEvent{0};
std::atomic<bool> g_wakeByFd{false};
std::atomic<bool> g_wakePending{false};

// The eventfd, made once and kept for the process: a thread that wakes
// the display as a backend stops never writes to a closed descriptor.
int WakeFd() {
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

void PushWake() {
    const bool byFd = g_wakeByFd.load(std::memory_order_acquire);
    const Uint32 type = g_wakeEvent.load(std::memory_order_acquire);
    if ((!byFd && type == 0) || g_wakePending.exchange(true)) return;
    if (byFd) {
        const uint64_t one = 1;
        if (write(WakeFd(), &one, sizeof one) != ssize_t(sizeof one)) g_wakePending = false;
        return;
    }
    SDL_Event ev{};
    ev.type = type;
    if (SDL_PushEvent(&ev) != 1) g_wakePending = false;
}

// The display thread while it waits on the X connection: an event another
// thread puts in SDL's queue wakes it, as SDL's own wait would have.
std::atomic<SDL_threadID> g_displayThread{0};

int WakeForQueuedEvent(void *, SDL_Event *) {
    if (SDL_ThreadID() != g_displayThread.load(std::memory_order_relaxed)) PushWake();
    return 0;
}

// Takes the wakes written so far; cleared before the state is read, a later
// change wakes again.
void TakeWakes() {
    uint64_t count = 0;
    if (read(WakeFd(), &count, sizeof count) < 0) count = 0;  // none were written
    g_wakePending = false;
}

// A rectangle of the display, as SDL takes it.
SDL_Rect ToSdl(const IntRect &r) { return SDL_Rect{r.left, r.top, r.Width(), r.Height()}; }

class DisplayThread {
  public:
    explicit DisplayThread(const SdlOptions &options) : options_(options), mode_(options.mode) {}
    ~DisplayThread() { Stop(); }

    void SetMode(ScaleMode mode) {
        mode_ = mode;
        wake_ = true;
        PushWake();
    }
    ScaleMode Mode() const { return mode_; }
    void RequestFullscreen(bool on) {
        fullscreenWanted_ = on ? 1 : 0;
        wake_ = true;
        PushWake();
    }
    bool Fullscreen() const { return fullscreenNow_; }
    const std::string &Warning() const { return warning_; }

    bool Start(std::string *error) {
        std::promise<std::string> opened;
        auto result = opened.get_future();
        thread_ = std::thread([this, &opened] { Run(opened); });
        std::string failure = result.get();
        if (!failure.empty()) {
            thread_.join();
            if (error) *error = failure;
            return false;
        }
        return true;
    }

    void Stop() {
        stop_ = true;
        PushWake();
        if (thread_.joinable()) thread_.join();
    }

  private:
    void Run(std::promise<std::string> &opened) {
        std::string failure = Open();
        if (!failure.empty()) {
            Close();
            opened.set_value(failure);
            return;
        }
        {
            std::lock_guard lock(g_present.mutex);
            g_present.running = true;
            g_present.stats = SdlPresentStats{};
            g_present.stats.refreshMs = refreshMs_;
            g_present.stats.vsync = vsync_;
        }
        opened.set_value({});
        Loop();
        {
            std::lock_guard lock(g_present.mutex);
            g_present.running = false;
        }
        g_present.changed.notify_all();
        Close();
    }

    std::string Open() {
        // The host keeps its own signal handling: Ctrl+C must still end a
        // program that no longer reads its messages.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window manager's close is the program's close path, not SDL's quit.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // A full-screen guide should not be minimised when it loses focus.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // The desktop matches the window to the guide's menu entry and icon by
        // its class, whatever the binary running the host is called.
        SDL_SetHint(SDL_HINT_APP_NAME, "rovengal");
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", "rovengal", 0);
        // The window surface is the window's own pixels handed to the X
        // server (shared memory where it can), not a texture of a renderer
        // made behind our back: only the changed rectangles then travel.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        std::string failure = InitVideo();
        if (!failure.empty()) return OpenFailure(failure);
        videoInit_ = true;

        displayW_ = DisplayWidth();
        displayH_ = DisplayHeight();
        if (displayW_ <= 0 || displayH_ <= 0) return OpenFailure("no display framebuffer was created");

        SDL_Rect usable{0, 0, displayW_, displayH_};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        if (SDL_GetDisplayBounds(0, &screen_) != 0) screen_ = usable;
        const int fits = FittingScale(usable.w, usable.h, displayW_, displayH_);
        scale_ = options_.scale > 0 ? options_.scale : fits;
        if (scale_ > fits) {
            warning_ = "a window at scale " + std::to_string(scale_) + " (" + std::to_string(displayW_ * scale_) + "x" +
                       std::to_string(displayH_ * scale_) + ") does not fit the screen (" + std::to_string(usable.w) +
                       "x" + std::to_string(usable.h) + "); using scale " + std::to_string(fits);
            scale_ = fits;
        }

        // A full-screen window is made at the screen's own place and size:
        // without a window manager nobody else would give it that, and SDL
        // would draw for a size the window never got.
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        SDL_Rect place{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), displayW_ * scale_,
                       displayH_ * scale_};
        if (!options_.window) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
            place = screen_;
        }
        window_.reset(SDL_CreateWindow("rovengal", place.x, place.y, place.w, place.h, flags));
        if (!window_) return OpenFailure(SDL_GetError());
        SDL_SetWindowMinimumSize(window_.get(), std::min(displayW_, 320), std::min(displayH_, 240));
        SetProgramIcon(window_.get());
        fullscreenNow_ = IsFullscreen();

        if (options_.renderer || !UsableSurface()) {
            std::string failure = OpenRenderer();
            if (!failure.empty()) return failure;
        }

        SDL_DisplayMode mode{};
        int index = SDL_GetWindowDisplayIndex(window_.get());
        if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0)
            refreshMs_ = 1000.0 / mode.refresh_rate;
        else
            refreshMs_ = 1000.0 / 60;

        const Uint32 wake = SDL_RegisterEvents(1);
        if (wake == Uint32(-1)) return OpenFailure("no user event is left for the display thread");
        g_wakePending = false;
        g_wakeEvent = wake;
        xFd_ = XConnectionFd(window_.get());
        if (xFd_ >= 0 && WakeFd() >= 0) {
            TakeWakes();
            g_displayThread = SDL_ThreadID();
            g_wakeByFd = true;
            SDL_AddEventWatch(&WakeForQueuedEvent, nullptr);
        } else {
            xFd_ = -1;
        }
        SetPresenterWake(&PushWake);

        SDL_StartTextInput();
        return {};
    }

    // The window's surface when the picture can go there: 32 bits a pixel
    // with the framebuffer's channel order. Null (and the renderer is the
    // way from then on) when the window has none such.
    SDL_Surface *UsableSurface() {
        if (renderer_) return nullptr;
        SDL_Surface *s = SDL_GetWindowSurface(window_.get());
        if (!s || !s->pixels || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000 ||
            s->format->Gmask != 0xFF00 || s->format->Bmask != 0xFF || s->pitch % 4 != 0)
            return nullptr;
        return s;
    }

    std::string OpenRenderer() {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer_) return OpenFailure(SDL_GetError());
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         displayW_, displayH_));
        if (!texture_) return OpenFailure(SDL_GetError());
        {
            std::lock_guard lock(g_present.mutex);
            g_present.stats.vsync = vsync_;
        }
        return {};
    }

    // SDL falls back to drivers that show nothing (offscreen, dummy) when no
    // real display answers; the program would then run unseen. Those are
    // taken only when asked for by name in SDL_VIDEODRIVER.
    static std::string InitVideo() {
        const char *asked = SDL_getenv("SDL_VIDEODRIVER");
        if (asked && *asked) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
            return {};
        }
        std::string errors;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            std::string name = SDL_GetVideoDriver(i);
            if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
            SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return {};
            if (!errors.empty()) errors += "; ";
            errors += name + ": " + SDL_GetError();
        }
        return errors.empty() ? std::string("no video driver") : errors;
    }

    // Waits up to `ms` milliseconds (-1: without limit) for input, a window
    // system event or a wake; what came waits in SDL's queue.
    void Wait(int ms) {
        if (xFd_ < 0) {
            if (ms < 0)
                SDL_WaitEvent(nullptr);
            else
                SDL_WaitEventTimeout(nullptr, ms);
            return;
        }
        // Everything the X connection had read is turned into SDL events
        // first: the poll then sees only what has not arrived yet.
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            TakeWakes();
            return;
        }
        pollfd fds[2] = {{xFd_, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
        if (poll(fds, 2, ms) > 0 && (fds[1].revents & POLLIN)) TakeWakes();
    }

    void Close() {
        SetPresenterWake(nullptr);
        if (g_wakeByFd.exchange(false)) SDL_DelEventWatch(&WakeForQueuedEvent, nullptr);
        g_wakeEvent = 0;
        cursors_.clear();
        customCursor_.reset();
        stage_.reset();
        texture_.reset();
        renderer_.reset();
        window_.reset();
        if (videoInit_) {
            SDL_StopTextInput();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoInit_ = false;
        }
    }

    void Loop() {
        const auto interval =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(refreshMs_));
        bool redraw = true;
        uint64_t shownGeneration = 0, shownMenu = 0;
        bool shownAny = false;
        uint64_t cursorGeneration = ~uint64_t(0);
        Clock::time_point lastPresent = Clock::now() - interval;
        // Milliseconds the next wait may last; -1: until an event comes.
        int waitMs = 0;

        while (!stop_) {
            Wait(waitMs);
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                if (ev.type == g_wakeEvent.load(std::memory_order_relaxed))
                    g_wakePending = false;  // before the state is read: a later change wakes again
                else if (Handle(ev))
                    redraw = true;
            }
            waitMs = -1;
            if (stop_) break;
            {
                std::lock_guard lock(g_present.mutex);
                g_present.stats.wakeups++;
            }

            if (CursorGeneration() != cursorGeneration) {
                cursorGeneration = CursorGeneration();
                ApplyCursor();
            }
            UpdateTitle();
            if (int want = fullscreenWanted_.exchange(-1); want >= 0 && (want == 1) != IsFullscreen()) {
                ToggleFullscreen();
                redraw = true;
            }
            if (wake_.exchange(false)) redraw = true;

            HostMenu &menu = TheHostMenu();
            const uint64_t generation = DisplayGeneration();
            const uint64_t menuGeneration = menu.Generation();
            // A passing notice goes at its time, with no event to say so.
            if (int left = menu.NoticeLeftMs(); left >= 0) waitMs = left + 1;
            bool changed = !shownAny || generation != shownGeneration || menuGeneration != shownMenu;
            bool capture;
            {
                std::lock_guard lock(g_present.mutex);
                capture = g_present.captureWanted;
            }
            if (!changed && !redraw && !capture) continue;

            // Pace frames to the refresh interval ourselves too: a renderer
            // may claim vsync and not wait (virtual X servers do). The frame
            // waits, the events do not.
            Clock::time_point now = Clock::now();
            if (now < lastPresent + interval) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastPresent + interval - now);
                const int frameMs = std::max<int>(1, int(left.count()));
                waitMs = waitMs < 0 ? frameMs : std::min(waitMs, frameMs);
                continue;
            }
            const Clock::time_point workStart = Clock::now();
            const ScalePlan plan = CurrentPlan();
            size_t uploaded = 0, presented = 0;
            SDL_Surface *surface = UsableSurface();
            if (!surface && !renderer_) {
                // The window lost its usable surface: the renderer takes over.
                if (!OpenRenderer().empty()) break;
                surface_ = nullptr;
            }
            // The menu over the picture takes the whole frame while it shows,
            // and once more when it went.
            const bool menuWhole = !shownAny || menuGeneration != shownMenu || menu.Showing();
            if (surface) {
                // A new surface (the window's size changed) or another plan
                // starts from a black window and the whole picture.
                const bool fresh = !shownAny || surface != surface_ || surface->w != surfaceW_ ||
                                   surface->h != surfaceH_ || !SamePlan(plan, scaler_.Plan());
                if (changed || fresh) {
                    shownMenu = menuGeneration;
                    std::vector<IntRect> rects;
                    shownGeneration = TakeFrame(menuWhole || fresh, &rects);
                    shownAny = true;
                    for (const IntRect &r : rects) uploaded += size_t(r.Width()) * size_t(r.Height());
                    lastPresent = Clock::now();
                    presented = PresentToSurface(surface, plan, fresh, redraw, rects, capture);
                } else {
                    lastPresent = Clock::now();
                    presented = PresentToSurface(surface, plan, false, redraw, {}, capture);
                }
            } else {
                // A stage of another size holds another enlargement: fill it anew.
                const bool restage = plan.stageW != stagedW_ || plan.stageH != stagedH_;
                if (changed || restage) {
                    const bool whole = menuWhole || restage;
                    shownMenu = menuGeneration;
                    shownGeneration = Upload(plan, whole, &uploaded);
                    shownAny = true;
                }
                lastPresent = Clock::now();
                Render(plan, capture);
                int outW = 0, outH = 0;
                OutputSize(&outW, &outH);
                presented = size_t(outW) * size_t(outH);
            }
            redraw = false;
            const double workMs = std::chrono::duration<double, std::milli>(Clock::now() - workStart).count();
            {
                std::lock_guard lock(g_present.mutex);
                g_present.stats.frames++;
                g_present.stats.generation = shownGeneration;
                g_present.stats.lastPresent = Clock::now();
                g_present.stats.fullscreen = fullscreenNow_ = IsFullscreen();
                g_present.stats.mode = mode_;
                g_present.stats.workMs = workMs;
                g_present.stats.uploadedPixels = uploaded;
                g_present.stats.presentedPixels = presented;
                g_present.stats.windowSurface = surface != nullptr;
                OutputSize(&g_present.stats.outputW, &g_present.stats.outputH);
            }
            g_present.changed.notify_all();
        }
    }

    // The output's size in pixels: the renderer's, or the window's surface's.
    void OutputSize(int *w, int *h) {
        *w = *h = 0;
        if (renderer_)
            SDL_GetRendererOutputSize(renderer_.get(), w, h);
        else
            SDL_GetWindowSizeInPixels(window_.get(), w, h);
    }

    // How this frame reaches the window: the output's size and the mode.
    ScalePlan CurrentPlan() {
        int outW = 0, outH = 0;
        OutputSize(&outW, &outH);
        return PlanScaling(outW, outH, displayW_, displayH_, mode_);
    }

    static bool SamePlan(const ScalePlan &a, const ScalePlan &b) {
        return a.box.x == b.box.x && a.box.y == b.box.y && a.box.w == b.box.w && a.box.h == b.box.h &&
               a.stageW == b.stageW && a.stageH == b.stageH && a.linear == b.linear;
    }

    // What changed in the framebuffer (all of it when `whole`, with the host
    // menu painted over it) into frame_; returns the generation copied.
    uint64_t TakeFrame(bool whole, std::vector<IntRect> *rects) {
        uint64_t generation = CopyFrame(whole, rects);
        // The host menu over the picture, in display pixels like the picture.
        if (whole) TheHostMenu().Paint(frame_.data(), displayW_ * 4, displayW_, displayH_);
        return generation;
    }

    // Scales the display rectangles `rects` of frame_ into the window's
    // surface and hands the X server what they changed (the whole window
    // when `fresh` or `redraw`: a new surface, or the server lost what it
    // showed); returns the output pixels handed over.
    size_t PresentToSurface(SDL_Surface *s, const ScalePlan &plan, bool fresh, bool redraw,
                            const std::vector<IntRect> &rects, bool capture) {
        if (fresh) {
            surface_ = s;
            surfaceW_ = s->w;
            surfaceH_ = s->h;
            SDL_FillRect(s, nullptr, 0);
            scaler_.Configure(plan, displayW_, displayH_);
        }
        std::unique_ptr<pixman_image_t, PixmanImageDeleter> out(
            pixman_image_create_bits(PIXMAN_x8r8g8b8, s->w, s->h, static_cast<uint32_t *>(s->pixels), s->pitch));
        std::vector<SDL_Rect> sent;
        if (out && frameImage_) {
            for (const IntRect &r : rects) {
                const IntRect area = scaler_.OutputArea(r);
                if (area.Empty()) continue;
                scaler_.Scale(frameImage_.get(), area, out.get());
                sent.push_back(ToSdl(area));
            }
        }
        if (fresh || redraw) sent = {SDL_Rect{0, 0, s->w, s->h}};
        if (capture) {
            std::vector<uint32_t> pixels(size_t(s->w) * size_t(s->h));
            for (int y = 0; y < s->h; ++y) {
                const auto *row = reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(s->pixels) +
                                                                     size_t(y) * size_t(s->pitch));
                for (int x = 0; x < s->w; ++x) pixels[size_t(y) * size_t(s->w) + size_t(x)] = row[x] & 0x00FFFFFF;
            }
            FinishCapture(std::move(pixels), s->w, s->h);
        }
        size_t pixels = 0;
        for (const SDL_Rect &r : sent) pixels += size_t(r.w) * size_t(r.h);
        if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_.get(), sent.data(), int(sent.size()));
        return pixels;
    }

    void FinishCapture(std::vector<uint32_t> pixels, int w, int h) {
        std::lock_guard lock(g_present.mutex);
        g_present.captureWanted = false;
        g_present.captureDone = true;
        const bool ok = w > 0 && h > 0 && !pixels.empty();
        g_present.capture = ok ? std::move(pixels) : std::vector<uint32_t>{};
        g_present.captureW = ok ? w : 0;
        g_present.captureH = ok ? h : 0;
    }

    // Copies what changed in the framebuffer (all of it when `whole`), with
    // the host menu over it, into the texture the frame is drawn from;
    // returns the generation copied and adds the display pixels uploaded to
    // *uploaded.
    uint64_t Upload(const ScalePlan &plan, bool whole, size_t *uploaded) {
        std::vector<IntRect> rects;
        uint64_t generation = TakeFrame(whole, &rects);
        for (const IntRect &r : rects) *uploaded += size_t(r.Width()) * size_t(r.Height());
        if (plan.stageW > 0 && Stage(plan.stageW, plan.stageH)) {
            const int n = plan.stageW / displayW_;
            for (const IntRect &r : rects) FillStage(n, r);
            stagedW_ = plan.stageW;
            stagedH_ = plan.stageH;
            return generation;
        }
        stagedW_ = stagedH_ = 0;
        for (const IntRect &r : rects) {
            const SDL_Rect area = ToSdl(r);
            SDL_UpdateTexture(texture_.get(), &area, frame_.data() + size_t(r.top) * displayW_ + size_t(r.left),
                              displayW_ * 4);
        }
        return generation;
    }

    // What changed in the framebuffer (all of it when `whole`) as 0x00RRGGBB
    // rows in frame_; the rectangles copied go to *rects.
    uint64_t CopyFrame(bool whole, std::vector<IntRect> *rects) {
        frame_.resize(size_t(displayW_) * displayH_);
        WorldGuard guard(WorldLock());
        // Read the generation and take the record of what changed first: a
        // write that lands after the copy bumps it again and brings another
        // frame.
        const uint64_t generation = DisplayGeneration();
        *rects = TakeDisplayDamage();
        const IntRect all{0, 0, displayW_, displayH_};
        if (whole) *rects = {all};
        pixman_image_t *image = DisplayImage();
        if (!image) return generation;
        std::vector<IntRect> kept;
        for (IntRect r : *rects) {
            r = IntRect{std::max(r.left, 0), std::max(r.top, 0),
                        std::min(r.right, std::min(displayW_, pixman_image_get_width(image))),
                        std::min(r.bottom, std::min(displayH_, pixman_image_get_height(image)))};
            if (r.Empty()) continue;
            kept.push_back(r);
        }
        *rects = std::move(kept);
        if (!frameImage_ || pixman_image_get_data(frameImage_.get()) != frame_.data())
            frameImage_.reset(
                pixman_image_create_bits(PIXMAN_x8r8g8b8, displayW_, displayH_, frame_.data(), displayW_ * 4));
        const pixman_format_code_t format = DisplayFormat();
        if (format == PIXMAN_x8r8g8b8 || format == PIXMAN_a8r8g8b8) {
            const auto *src = reinterpret_cast<const uint8_t *>(pixman_image_get_data(image));
            const int stride = pixman_image_get_stride(image);
            for (const IntRect &r : *rects)
                for (int y = r.top; y < r.bottom; ++y)
                    std::memcpy(frame_.data() + size_t(y) * displayW_ + size_t(r.left),
                                src + size_t(y) * stride + size_t(r.left) * 4, size_t(r.Width()) * 4);
        } else {
            // Other depths: pixman's expansion to 8 bits a channel, as the
            // display's own reads make it.
            for (const IntRect &r : *rects)
                pixman_image_composite32(PIXMAN_OP_SRC, image, nullptr, frameImage_.get(), r.left, r.top, 0, 0, r.left,
                                         r.top, r.Width(), r.Height());
        }
        return generation;
    }

    // Sharp scaling's whole-pixel enlargement of one rectangle of the frame,
    // made here rather than by the renderer: a pass into a target texture
    // costs software GL more than the whole rest of the frame.
    void FillStage(int n, const IntRect &r) {
        const SDL_Rect area{r.left * n, r.top * n, r.Width() * n, r.Height() * n};
        void *pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(stage_.get(), &area, &pixels, &pitch) != 0) return;
        wide_.resize(size_t(r.Width()) * n);
        for (int y = r.top; y < r.bottom; ++y) {
            const uint32_t *src = frame_.data() + size_t(y) * displayW_ + size_t(r.left);
            uint32_t *w = wide_.data();
            for (int x = 0; x < r.Width(); ++x)
                for (int k = 0; k < n; ++k) *w++ = src[x];
            for (int k = 0; k < n; ++k)
                std::memcpy(static_cast<uint8_t *>(pixels) + size_t((y - r.top) * n + k) * pitch, wide_.data(),
                            wide_.size() * 4);
        }
        SDL_UnlockTexture(stage_.get());
    }

    void Render(const ScalePlan &plan, bool capture) {
        SDL_Renderer *r = renderer_.get();
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(r, &outW, &outH);
        SDL_Texture *source = stagedW_ > 0 ? stage_.get() : texture_.get();
        SDL_SetTextureScaleMode(source, plan.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_Rect dst{plan.box.x, plan.box.y, plan.box.w, plan.box.h};
        SDL_RenderCopy(r, source, nullptr, &dst);
        if (capture) {
            std::vector<uint32_t> pixels(size_t(outW) * outH);
            bool ok = outW > 0 && outH > 0 &&
                      SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), outW * 4) == 0;
            for (auto &p : pixels) p &= 0x00FFFFFF;
            if (!ok) pixels.clear();
            FinishCapture(std::move(pixels), outW, outH);
        }
        SDL_RenderPresent(r);
    }

    // The whole-pixel stage of sharp scaling, kept while its size holds;
    // null (the frame then filters straight from the display) when the
    // renderer cannot make a texture that large.
    SDL_Texture *Stage(int w, int h) {
        if (!stage_ || stageW_ != w || stageH_ != h) {
            stage_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h));
            stageW_ = w;
            stageH_ = h;
        }
        return stage_.get();
    }

    // The desktop shows the program's own title once it has one; a change
    // of the window tree or of a window's text wakes the thread.
    void UpdateTitle() {
        std::string title = ProgramTitle();
        if (title.empty() || title == title_) return;
        title_ = title;
        SDL_SetWindowTitle(window_.get(), title_.c_str());
    }

    PointerMap CurrentPointerMap() {
        PointerMap map;
        SDL_GetWindowSize(window_.get(), &map.windowW, &map.windowH);
        OutputSize(&map.outputW, &map.outputH);
        map.box = PlanScaling(map.outputW, map.outputH, displayW_, displayH_, mode_).box;
        map.displayW = displayW_;
        map.displayH = displayH_;
        return map;
    }

    bool IsFullscreen() {
        return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    }

    void ToggleFullscreen() {
        if (IsFullscreen()) {
            SDL_SetWindowFullscreen(window_.get(), 0);
            SDL_SetWindowBordered(window_.get(), SDL_TRUE);
            SDL_SetWindowSize(window_.get(), displayW_ * scale_, displayH_ * scale_);
            SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        } else {
            // Cover the screen ourselves first: a window manager then makes it
            // full screen, and without one this is what full screen is.
            SDL_SetWindowBordered(window_.get(), SDL_FALSE);
            SDL_SetWindowPosition(window_.get(), screen_.x, screen_.y);
            SDL_SetWindowSize(window_.get(), screen_.w, screen_.h);
            SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        fullscreenNow_ = IsFullscreen();
    }

    // Returns true when the window needs the frame drawn again.
    bool Handle(const SDL_Event &ev) {
        TranslatedEvent t = TranslateSdlEvent(ev, CurrentPointerMap());
        HostMenu &menu = TheHostMenu();
        for (const InputEvent &input : t.inputs) {
            // The host's own keys and, while the menu is open, all input stay
            // with the host; the program gets the rest.
            if (menu.HandleInput(input)) continue;
            Deliver(input);
        }
        if (t.toggleFullscreen) {
            ToggleFullscreen();
            return true;
        }
        return t.redraw;
    }

    SDL_Cursor *SystemCursor(SDL_SystemCursor id) {
        auto it = cursors_.find(id);
        if (it == cursors_.end()) it = cursors_.emplace(id, CursorPtr(SDL_CreateSystemCursor(id))).first;
        return it->second.get();
    }

    void ApplyCursor() {
        CursorShape shown = ShowCursorFor(CurrentCursorShape());
        std::lock_guard lock(g_present.mutex);
        g_present.stats.cursor = shown;
    }

    // Sets the SDL cursor for a shape; returns the shape it shows (a custom
    // cursor that cannot be made falls back to the arrow).
    CursorShape ShowCursorFor(CursorShape shape) {
        if (shape == CursorShape::Hidden) {
            SDL_ShowCursor(SDL_DISABLE);
            return shape;
        }
        if (shape == CursorShape::Custom) {
            CursorImage image;
            if (CurrentCursorImage(&image) && image.width > 0 && image.height > 0 &&
                image.argb.size() >= size_t(image.width) * image.height) {
                SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(image.argb.data(), image.width, image.height, 32,
                                                                      image.width * 4, SDL_PIXELFORMAT_ARGB8888));
                CursorPtr made(surface ? SDL_CreateColorCursor(surface.get(), image.hotX, image.hotY) : nullptr);
                if (made) {
                    SDL_SetCursor(made.get());
                    // The old custom cursor may go only once it is no longer set.
                    customCursor_ = std::move(made);
                    SDL_ShowCursor(SDL_ENABLE);
                    return shape;
                }
            }
            shape = CursorShape::Arrow;
        }
        if (SDL_Cursor *cursor = SystemCursor(SystemCursorFor(shape))) SDL_SetCursor(cursor);
        SDL_ShowCursor(SDL_ENABLE);
        return shape;
    }

    static SDL_SystemCursor SystemCursorFor(CursorShape shape) {
        switch (shape) {
            case CursorShape::Wait:
                return SDL_SYSTEM_CURSOR_WAIT;
            case CursorShape::IBeam:
                return SDL_SYSTEM_CURSOR_IBEAM;
            case CursorShape::Hand:
                return SDL_SYSTEM_CURSOR_HAND;
            case CursorShape::Cross:
                return SDL_SYSTEM_CURSOR_CROSSHAIR;
            case CursorShape::AppStarting:
                return SDL_SYSTEM_CURSOR_WAITARROW;
            case CursorShape::No:
                return SDL_SYSTEM_CURSOR_NO;
            case CursorShape::SizeAll:
                return SDL_SYSTEM_CURSOR_SIZEALL;
            default:
                return SDL_SYSTEM_CURSOR_ARROW;  // UpArrow has no system cursor of its own
        }
    }

    SdlOptions options_;
    std::atomic<ScaleMode> mode_;
    std::atomic<int> fullscreenWanted_{-1};  // -1: no request
    std::atomic<bool> fullscreenNow_{false};
    std::atomic<bool> wake_{false};
    std::string warning_;
    SDL_Rect screen_{0, 0, 0, 0};
    std::vector<uint32_t> frame_;                                     // the framebuffer with the menu, as uploaded
    std::unique_ptr<pixman_image_t, PixmanImageDeleter> frameImage_;  // over frame_
    std::vector<uint32_t> wide_;                                      // one enlarged row of the stage
    TexturePtr stage_;
    FrameScaler scaler_;              // the window surface's scaling
    SDL_Surface *surface_ = nullptr;  // the window surface the last frame went to
    int surfaceW_ = 0, surfaceH_ = 0;
    int stageW_ = 0, stageH_ = 0;    // the stage texture's size
    int stagedW_ = 0, stagedH_ = 0;  // the stage the last upload filled (0: none)
    std::string title_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool videoInit_ = false;
    int displayW_ = 0, displayH_ = 0, scale_ = 1;
    int xFd_ = -1;  // the X connection the thread waits on, or -1: it waits in SDL
    double refreshMs_ = 1000.0 / 60;
    bool vsync_ = false;
    WindowPtr window_;
    RendererPtr renderer_;
    TexturePtr texture_;
    std::map<SDL_SystemCursor, CursorPtr> cursors_;
    CursorPtr customCursor_;
};

std::mutex g_backendMutex;
std::unique_ptr<DisplayThread> g_backend;

}  // namespace

bool StartSdlBackend(const SdlOptions &options, std::string *error, std::string *warning) {
    std::lock_guard lock(g_backendMutex);
    if (g_backend) return true;
    auto backend = std::make_unique<DisplayThread>(options);
    if (!backend->Start(error)) return false;
    if (warning) *warning = backend->Warning();
    g_backend = std::move(backend);
    return true;
}

void SetSdlScaleMode(ScaleMode mode) {
    std::lock_guard lock(g_backendMutex);
    if (g_backend) g_backend->SetMode(mode);
}

ScaleMode SdlScaleMode() {
    std::lock_guard lock(g_backendMutex);
    return g_backend ? g_backend->Mode() : ScaleMode::Sharp;
}

void SetSdlFullscreen(bool fullscreen) {
    std::lock_guard lock(g_backendMutex);
    if (g_backend) g_backend->RequestFullscreen(fullscreen);
}

bool SdlFullscreen() {
    std::lock_guard lock(g_backendMutex);
    return g_backend && g_backend->Fullscreen();
}

void StopSdlBackend() {
    std::unique_ptr<DisplayThread> backend;
    {
        std::lock_guard lock(g_backendMutex);
        backend = std::move(g_backend);
    }
    backend.reset();
}

void SetSdlInputSink(std::function<void(const InputEvent &)> sink) {
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

SdlPresentStats CurrentSdlPresentStats() {
    std::lock_guard lock(g_present.mutex);
    return g_present.stats;
}

bool WaitSdlPresented(uint64_t generation, int timeoutMs) {
    std::unique_lock lock(g_present.mutex);
    return g_present.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return !g_present.running || (g_present.stats.frames > 0 && g_present.stats.generation >= generation);
    }) && g_present.running;
}

bool CaptureSdlFrame(std::vector<uint32_t> *rgb, int *width, int *height, int timeoutMs) {
    std::unique_lock lock(g_present.mutex);
    if (!g_present.running) return false;
    g_present.captureWanted = true;
    g_present.captureDone = false;
    PushWake();
    bool done = g_present.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                           [] { return g_present.captureDone || !g_present.running; });
    g_present.captureWanted = false;
    if (!done || !g_present.captureDone || g_present.captureW == 0) return false;
    *rgb = std::move(g_present.capture);
    *width = g_present.captureW;
    *height = g_present.captureH;
    return true;
}

}  // namespace plat
