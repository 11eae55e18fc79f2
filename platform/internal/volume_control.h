// The volume control the program starts as "SndVol32.Exe": the host's own (its
// menu at the volume page), set by the host before the program runs.
#pragma once
#include <functional>

namespace plat {

// `open` shows the control and returns whether it could; an empty function
// leaves the program without one (WinExec then fails as for a missing file).
// Thread: host thread, before the program starts.
void SetVolumeControl(std::function<bool()> open);

}  // namespace plat
