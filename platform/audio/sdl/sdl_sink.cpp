#include "audio/sdl/sdl_sink.h"

#include <SDL.h>
#ifdef ROVENGAL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "internal/mixer.h"

namespace plat {
namespace {

#ifdef ROVENGAL_HAVE_ALSA
// ALSA's library reports every device it probes and cannot open on standard
// error; a machine without a sound card would print a screenful. The host says
// in one line that sound is off instead.
void QuietAlsaErrors(const char *, int, const char *, int, const char *, ...) {}
#endif

class SdlSink : public AudioSink {
  public:
    ~SdlSink() override { Stop(); }

    bool Start(MixerState &mixer) override {
        mixer_ = &mixer;
#ifdef ROVENGAL_HAVE_ALSA
        snd_lib_error_set_handler(QuietAlsaErrors);
#endif
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_F32SYS;
        want.channels = kMixChannels;
        want.samples = 1024;
        want.callback = Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the device really takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Stop() override {
        if (!device_) return;
        // Waits for a callback under way.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Wake() override {
        // Waits for a callback under way, which then sees the mixer's wake.
        if (device_) SDL_PauseAudioDevice(device_, 0);
    }

  private:
    // Thread: SDL's audio thread. With every voice silent it pauses the
    // device from inside the callback (SDL's device lock is recursive), so
    // nothing is mixed until Wake resumes it; SDL then plays its own silence.
    static void Callback(void *self, Uint8 *stream, int len) {
        auto *sink = static_cast<SdlSink *>(self);
        if (MixForSink(*sink->mixer_, reinterpret_cast<float *>(stream), size_t(len) / (sizeof(float) * kMixChannels)))
            SDL_PauseAudioDevice(sink->device_, 1);
    }

    // Set before the device runs.
    MixerState *mixer_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioSink> MakeSdlAudioSink() { return std::make_unique<SdlSink>(); }

}  // namespace plat
