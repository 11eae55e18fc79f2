// The one FluidSynth synthesizer of the process, shared by every open
// sequencer device. Each device gets its own group of 16 synth channels and
// its own stereo output, so its notes, resets and meter stay apart.
//
// Timing: a device's song position advances with the mixed frames times the
// platform clock's speed, and due events go to the synth between blocks of 64
// frames. So songs keep pace with the platform clock (at speed 20 a song ends
// 20 times sooner), with no timer thread and no drift against the sound.
#pragma once
#include <memory>
#include <string>

#include "winmm/mci_device.h"
#include "winmm/midi_file.h"

namespace plat {

// The host's SoundFont option; empty picks the system's default one.
void SetSoundFontPath(const std::string &path);

namespace synth {

constexpr int kMaxSongs = 4;  // devices open at once

// A slot for a song, or -1 when every slot is taken. The first call loads the
// SoundFont; without one the songs keep their timing and states, silently.
int Open(std::shared_ptr<const MidiSong> song, const std::string &name);
void Close(int slot);
// fromUs / toUs < 0: from the current position / to the end.
void Play(int slot, int64_t fromUs, int64_t toUs, bool repeat);
void Stop(int slot, mci::Mode mode);  // Stopped or Paused
void Seek(int slot, int64_t us);
mci::Mode GetMode(int slot);
int64_t PositionUs(int slot);
void WaitWhilePlaying(int slot);
// True when a SoundFont is loaded (tests of audible output need one).
bool HasSoundFont();

}  // namespace synth
}  // namespace plat
