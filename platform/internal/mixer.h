// The inside of the one audio mixer: voices pulled block by block by the
// installed sink (internal/audio_sink.h), with a level meter per named voice.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace plat {

constexpr int kMixRate = 44100;  // frames per second of the mixed stream
constexpr int kMixChannels = 2;  // interleaved stereo, 32-bit float

// Takes note of what a voice contributed to a block, for its meter.
class MeterSink {
  public:
    virtual ~MeterSink() = default;
    virtual void Measure(const std::string &name, const float *samples, size_t frames) = 0;
};

// A source of sound. Mix runs on the mixing thread and adds `frames` stereo
// frames into out. `rate` is how many frames of content pass per output frame:
// the platform clock's speed, so media keep pace with the clock (at speed 20 a
// song ends 20 times sooner). A voice meters what it adds under its own name(s).
class MixVoice {
  public:
    virtual ~MixVoice() = default;
    // Thread: mixing thread (the sink's, or a RenderAudio caller), mixer lock held.
    virtual void Mix(float *out, size_t frames, double rate, MeterSink &meter) = 0;
    // Music (the MIDI synthesizer) follows the music volume; every other
    // voice (wave devices, PlaySound, the sound of movies) the speech volume.
    virtual bool IsMusic() const { return false; }
    // True while Mix would add nothing and move nothing on (stopped, paused,
    // nothing queued). While every voice is silent the sink stops
    // pulling blocks; a voice that may sound again calls WakeMixer after the
    // change. The default is a voice that always wants its blocks.
    // Thread: mixing thread, mixer lock held.
    virtual bool Silent() { return false; }
};

// A voice has started (or has sound queued): the sink, when it sleeps for
// want of sound, goes on pulling blocks.
// Thread: any thread.
void WakeMixer();

// The listener's levels, set from the host menu: amplitude factors from 0 to 1
// for the whole mix, for music and for speech, and mute. While the clock is
// held, the mixer plays silence and the voices stay where they are.
struct MixLevels {
    float master = 1.0f, music = 1.0f, speech = 1.0f;
    bool muted = false;
    bool operator==(const MixLevels &) const = default;
};
// Thread: any thread (the host menu).
void SetMixLevels(const MixLevels &levels);
// Thread: any thread.
MixLevels CurrentMixLevels();
// The RMS level of the mixed output (after the levels) over the last `ms`
// milliseconds.
// Thread: any thread.
float OutputLevel(int ms = 100);

// Voices join and leave at any time. Once RemoveVoice returns, the voice is not
// being mixed and never will be again. Adding the first voice starts the
// headless sink when no output was started. The meters count the time the
// sink sleeps as silence.
// Thread: any thread; not from a voice's Mix.
void AddVoice(std::shared_ptr<MixVoice> voice);
// Thread: any thread; not from a voice's Mix.
void RemoveVoice(const MixVoice *voice);

// The RMS level (1.0 is full scale) that the named voice contributed over the
// last `ms` milliseconds of mixed output; 0 for a voice that is silent, stopped
// or unknown.
// Thread: any thread.
float VoiceLevel(const std::string &name, int ms = 100);
// Names metered during the last second.
// Thread: any thread.
std::vector<std::string> MeteredVoices();

// Taking the mixer off its sink, so that only RenderAudio advances it:
// SetAudioManual in testing/hooks.h.
// Mixes `frames` frames and returns them interleaved.
// Thread: any thread, while the mixer has no sink (manual).
std::vector<float> RenderAudio(size_t frames);
// Frames mixed since the process started.
// Thread: any thread.
uint64_t MixedFrames();

}  // namespace plat
