// The ways the mixed stream reaches the user, chosen by name from one table.
#pragma once
#include <memory>
#include <string_view>

#include "internal/audio_sink.h"

namespace plat {

struct AudioBackend {
    const char *name;
    // Makes the sink for StartAudio (AudioOptions::makeSink).
    std::unique_ptr<AudioSink> (*make)();
};

// "headless" (real time, nothing heard) or "sdl" (the desktop's sound
// output); null for another name.
// Thread: any thread.
const AudioBackend *FindAudioBackend(std::string_view name);

}  // namespace plat
