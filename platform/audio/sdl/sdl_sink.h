// The mixed stream on the desktop's sound output, through SDL's audio device.
#pragma once
#include <memory>

#include "internal/audio_sink.h"

namespace plat {

// The sink's Start fails without a usable audio device.
std::unique_ptr<AudioSink> MakeSdlAudioSink();

}  // namespace plat
