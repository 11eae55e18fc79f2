// The layer's process-wide state in one record.
//
// Every table the layer keeps for the whole process (windows, queues, GDI
// objects, kernel handles, open files, devices, the clock...) is a part of
// this record, reached through its own file's accessor as a field of
// Process(). The record is made on first use and never destroyed: detached
// program threads, movie threads and the display thread may still reach it
// while static destructors run at exit.
//
// Each part is made on first use by the file that owns it, as a value of a type
// only that file knows, and ResetProcessStateForTests() (testing/hooks.h)
// replaces every part made so far by a fresh one, so that tests can run one
// after another in one process.
//
// Who touches what (W = the window thread, P = program threads made by
// CreateThread, M = movie and voice threads, A = the audio callback or the
// headless mixer thread, D = the display thread, S = the script runner; "any"
// = all of them):
//   windows                      W, P, D (paint order, title)    WorldLock
//   queue                        any: post, send, wake           its mutex
//   keys                         W, D (input)                    atomics
//   caret                        W                               WorldLock
//   cursors                      W, D (the shape to show)        its mutex
//   messageBoxes                 W, S (answers)                  its mutex
//   gdiObjects, stockObjects     W, P, M (movie frames)          WorldLock
//   pixelPool                    any that frees a bitmap         its mutex
//   bitmapFiles                  W, P                            its mutex
//   display                      W, P, M, D (present)            WorldLock
//   damage                       W, P, M, D                      its mutex
//   kernelHandles                any                             its mutex
//   descriptors                  W, P                            its mutex
//   contentBacking               any that opens a content file   its mutex
//   trace                        any                             its mutex
//   clock, clockListeners        any                             their mutexes
//   mciDevices, movieExit        W, P; M at exit                 their mutexes
//   mixer                        W, P, A                         its mutexes
//   synthHub                     W, P, A                         its mutexes
//   playSound                    W, P                            its mutex
//   hostMenu                     D, S                            its mutex
// Lock order: WorldLock before any part's own mutex; no part's mutex is held
// while another part's is taken, except the mixer's (mix, then meters).
#pragma once
#include <atomic>
#include <mutex>
#include <utility>

namespace plat {

// One part of the record: an object made on first use, of the type the owning
// file asks for. A part is always asked for with the same type.
class ProcessPart {
  public:
    template <typename T>
    T &Get() {
        if (void *p = object_.load(std::memory_order_acquire)) return *static_cast<T *>(p);
        std::lock_guard lock(makeMutex_);
        if (!object_.load(std::memory_order_relaxed)) {
            renew_ = [](ProcessPart &part) {
                // The old object goes after the new one is in place: its
                // destructor may reach the part again.
                delete static_cast<T *>(part.object_.exchange(new T, std::memory_order_acq_rel));
            };
            object_.store(new T, std::memory_order_release);
        }
        return *static_cast<T *>(object_.load(std::memory_order_acquire));
    }

    // Replaces the object with a fresh one; nothing when it was never made.
    void Renew() {
        void (*renew)(ProcessPart &) = nullptr;
        {
            std::lock_guard lock(makeMutex_);
            renew = renew_;
        }
        if (renew) renew(*this);
    }

  private:
    std::atomic<void *> object_{nullptr};
    std::mutex makeMutex_;
    void (*renew_)(ProcessPart &) = nullptr;
};

struct ProcessState {
    // USER (platform/user)
    ProcessPart windows;  // windows, classes, focus, capture, activation
    ProcessPart queue;    // posted, sent and input messages, timers, the window thread
    ProcessPart keys;     // key and button state
    ProcessPart caret;
    ProcessPart cursors;
    ProcessPart messageBoxes;  // open boxes, their log, the automatic answer

    // GDI and the display (platform/gdi, platform/display)
    ProcessPart gdiObjects;    // the handle table
    ProcessPart stockObjects;  // handles of the stock objects, made on first use
    ProcessPart pixelPool;     // freed picture-sized pixel blocks kept for reuse
    ProcessPart bitmapFiles;   // decoded bitmap files of LoadImageA
    ProcessPart display;       // the framebuffer
    ProcessPart damage;        // what changed in it since the last present

    // Kernel (platform/kernel)
    ProcessPart kernelHandles;
    ProcessPart descriptors;     // _open descriptors onto content files
    ProcessPart contentBacking;  // the disc image or folder content is read from
    ProcessPart trace;
    ProcessPart clock;
    ProcessPart clockListeners;

    // Multimedia (platform/winmm)
    ProcessPart mciDevices;  // open MCI devices by alias
    ProcessPart movieExit;   // stops movie painting before exit-time teardown
    ProcessPart mixer;       // voices, meters, levels and the sink
    ProcessPart synthHub;    // the synthesizer that plays every song
    ProcessPart playSound;   // the sound PlaySoundA plays

    // The host (platform/host), in programs that have one.
    ProcessPart hostMenu;

    // Threads made by CreateThread that have not returned. Not a part: a
    // reset keeps it.
    std::atomic<int> programThreads{0};
};

// The record, made on first use and never destroyed.
// Thread: any thread; each part is guarded as the table above says.
ProcessState &Process();

}  // namespace plat
