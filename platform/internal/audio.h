// The one audio mixer. Every voice (MIDI, wave devices, PlaySoundA, movie
// sound) mixes into it; the sink the host chose (the SDL output or the
// headless sink, internal/audio_sink.h) pulls it.
#pragma once
#include <memory>
#include <string>

namespace plat {

class AudioSink;

struct AudioOptions {
    // Makes the sink the mixed stream goes to; null for the headless sink.
    std::unique_ptr<AudioSink> (*makeSink)() = nullptr;
    std::string soundFont;  // empty: the system's default General MIDI SoundFont
};

// Called once by the host before the program starts. When the sink cannot
// start (no usable audio device) the mixer runs on the headless sink,
// silently, and the result is false, so the host can say that sound is off.
// Thread: host thread, before the program starts.
bool StartAudio(const AudioOptions &options);
// Thread: host thread, after the program has ended.
void StopAudio();

}  // namespace plat
