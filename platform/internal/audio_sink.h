// Where the mixed stream goes: a sink pulls blocks from the mixer at a sound
// card's pace on a thread of its own. The headless sink (in the core, for
// tests and runs without a window) keeps real time and plays nothing; the
// host installs the SDL output for a real run.
#pragma once
#include <cstddef>
#include <memory>

namespace plat {

// The mixer a sink pulls from, handed to the sink when it starts.
struct MixerState;

// A sink stops pulling blocks while every voice is silent: MixForSink tells it
// when, and the mixer calls Wake once a voice may sound again.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    // Starts pulling blocks from `mixer` (MixForSink); false when it cannot
    // (no sound device), and then nothing runs.
    // Thread: the thread that changes the mixer's sink, control lock held.
    virtual bool Start(MixerState &mixer) = 0;
    // Stops pulling for good: once it returns no block is being mixed for this
    // sink and none will be.
    // Thread: the thread that changes the mixer's sink, control lock held.
    virtual void Stop() = 0;
    // The sink sleeps since MixForSink told it to: pull blocks again.
    // Thread: any thread (WakeMixer), the mixer's control lock held.
    virtual void Wake() = 0;
};

// Mixes the next block of `frames` interleaved stereo frames into out. True
// when the sink is to sleep after it: every voice is silent and no voice woke
// during the block. Until Wake is called, the meters then count the time as
// silence.
// Thread: the sink's thread, one block at a time.
bool MixForSink(MixerState &mixer, float *out, size_t frames);

// A block every 10 ms of real time, thrown away.
std::unique_ptr<AudioSink> MakeHeadlessAudioSink();

}  // namespace plat
