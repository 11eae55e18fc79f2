// The one audio mixer. Every voice (MIDI, wave devices, PlaySoundA, movie
// sound) mixes into it; the SDL audio device or the headless sink pulls it.
#pragma once
#include <string>

namespace plat {

enum class AudioOutput { Sdl, Headless };

struct AudioOptions {
    AudioOutput output = AudioOutput::Sdl;
    std::string soundFont;  // empty: the system's default General MIDI SoundFont
};

// Called once by the host before the program starts. Without a usable audio
// device the mixer still runs on the headless sink, silently; the result is
// then false (for AudioOutput::Sdl), so the host can say that sound is off.
// Thread: host thread, before the program starts.
bool StartAudio(const AudioOptions &options);
// Thread: host thread, after the program has ended.
void StopAudio();

}  // namespace plat
