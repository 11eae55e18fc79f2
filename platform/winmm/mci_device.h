// One open MCI device: the sequencer, waveaudio or avivideo driver behind an
// alias. Every method may be called from any thread.
#pragma once
#include <mmsystem.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "winmm/mci_command.h"

namespace plat::mci {

enum class Mode { NotReady, Stopped, Playing, Paused };
const char *ModeName(Mode mode);
// Calls the procedure given to mciSetModeChangeProc, if any: a device's mode
// may have changed.
void ReportModeChange();

struct OpenArgs {
    std::string path;  // the resolved host path
    std::string alias;
    bool hasParent = false;
    HWND parent = nullptr;
    int64_t style = 0;
};

class Device {
  public:
    virtual ~Device() = default;
    // Positions are milliseconds; hasFrom false plays on from the current position.
    virtual uint32_t Play(bool hasFrom, int64_t from, bool hasTo, int64_t to, bool repeat) = 0;
    virtual uint32_t Stop() = 0;
    virtual uint32_t Pause() = 0;
    virtual uint32_t Resume() = 0;
    virtual uint32_t Seek(SeekTarget target, int64_t ms) = 0;
    virtual Mode GetMode() = 0;
    virtual int64_t LengthMs() = 0;
    virtual int64_t PositionMs() = 0;
    virtual uint32_t Put(PutTarget, bool hasRect, const int rect[4]) {
        (void)hasRect;
        (void)rect;
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
    // The window the device draws into; null when it has none.
    virtual HWND Window() { return nullptr; }
    // Blocks until the device is no longer playing (end, stop, pause or close).
    virtual void WaitWhilePlaying() = 0;
    // Stops everything and releases the device's voice; called once, before destruction.
    virtual void Close() = 0;
};

}  // namespace plat::mci
