/*
 * Looks up a sound output by exact name in a constant table of names and factories; nothing is
 * made here.
 */
#include "host/audio_backends.h"

#include "audio/sdl/sdl_sink.h"

namespace plat {
namespace {

constexpr AudioBackend kBackends[] = {
    {"headless", MakeHeadlessAudioSink},
    {"sdl", MakeSdlAudioSink},
};

}  // namespace

const AudioBackend *FindAudioBackend(std::string_view name) {
    for (const AudioBackend &b : kBackends)
        if (name == b.name) return &b;
    return nullptr;
}

}  // namespace plat
