#include "internal/process_state.h"

#include "internal/world_lock.h"
#include "testing/hooks.h"

namespace plat {

ProcessState &Process() {
    static ProcessState *state = new ProcessState;
    return *state;
}

bool ResetProcessStateForTests() {
    ProcessState &s = Process();
    if (s.programThreads.load() != 0) return false;
    // Devices first, without WorldLock: closing one joins its thread, which may
    // be waiting for the lock to paint a frame.
    s.mciDevices.Renew();
    s.playSound.Renew();
    s.movieExit.Renew();
    s.synthHub.Renew();  // the mixer still holds it as a voice until renewed
    s.mixer.Renew();
    s.hostMenu.Renew();
    {
        WorldGuard g(WorldLock());
        s.messageBoxes.Renew();
        s.caret.Renew();
        s.cursors.Renew();
        s.keys.Renew();
        s.queue.Renew();
        s.windows.Renew();
        s.bitmapFiles.Renew();
        s.stockObjects.Renew();
        s.gdiObjects.Renew();  // frees the bitmaps' pixels into the pool
        s.pixelPool.Renew();
        s.damage.Renew();
        s.display.Renew();
    }
    s.descriptors.Renew();
    s.kernelHandles.Renew();
    s.contentBacking.Renew();
    s.trace.Renew();
    s.clockListeners.Renew();
    s.clock.Renew();
    return true;
}

}  // namespace plat
