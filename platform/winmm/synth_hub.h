// The one FluidSynth synthesizer of the process, shared by every open
// sequencer device. Each device gets its own group of 16 synth channels and
// its own stereo output, so its notes, resets and meter stay apart.
//
// Timing: a device's song position advances with the mixed frames times the
// platform clock's speed, and due events go to the synth between blocks of 64
// frames. So songs keep pace with the platform clock (at speed 20 a song ends
// 20 times sooner), with no timer thread and no drift against the sound.
//
// At the user's clock speed with one song sounding, the synth renders a
// stretch of about 200 ms ahead of the mixer at a time, on the mixing thread;
// otherwise only as much as the mixer takes. Everything a device reports (its
// mode, its position, the end of its song) follows what the mixer has taken
// so far, not what the synth has rendered; a stop, pause, seek or close drops
// the part rendered ahead, so nothing of the song is heard after it. A song
// that starts while another's stretch is still being heard is heard from the
// next stretch on, and its position stays where it starts until then.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "winmm/mci_device.h"
#include "winmm/midi_file.h"

namespace plat {

// The host's SoundFont option; empty picks the system's default one.
void SetSoundFontPath(const std::string &path);

namespace synth {

constexpr int kMaxSongs = 4;  // devices open at once
// The stretch rendered ahead at a time: 138 synth blocks, about 200 ms. One
// long stretch costs the synth about half what rendering in step with each
// 10 ms output block does (its voices and samples stay in the cache).
constexpr size_t kAheadFrames = 138 * 64;

// One open song: its slot and a number that no later song in that slot has,
// so a command that races with a close can never reach the next song.
struct Song {
    int slot = -1;
    uint64_t id = 0;
};

// The commands below may come from any thread. They wait for the mixing
// thread at most for one call to the synth (up to 16 blocks of 64 frames,
// well under a millisecond), not for a whole stretch.

// A slot for a song (slot -1 when every slot is taken). The first call loads
// the SoundFont; without one the songs keep their timing and states, silently.
// Thread: any thread; not from a voice's Mix.
Song Open(std::shared_ptr<const MidiSong> song, const std::string &name);
void Close(Song song);
// fromUs / toUs < 0: from the current position / to the end. False when closed.
bool Play(Song song, int64_t fromUs, int64_t toUs, bool repeat);
void Stop(Song song, mci::Mode mode);  // Stopped or Paused
void Seek(Song song, int64_t us);
mci::Mode GetMode(Song song);  // NotReady once closed
int64_t PositionUs(Song song);
void WaitWhilePlaying(Song song);
// True when a SoundFont is loaded (tests of audible output need one).
// Thread: any thread; not from a voice's Mix.
bool HasSoundFont();

}  // namespace synth
}  // namespace plat
