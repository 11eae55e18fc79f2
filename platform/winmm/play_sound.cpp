// PlaySoundA: one short sound at a time from a WAV file; a new sound, SND_PURGE
// or a null name ends the one that plays.
#include <mmsystem.h>

#include <memory>
#include <mutex>

#include "internal/content_path.h"
#include "internal/process_state.h"
#include "winmm/pcm_voice.h"

namespace plat {
namespace {

struct PlaySoundState {
    std::mutex mutex;
    std::shared_ptr<PcmVoice> current;
};

PlaySoundState &State() { return Process().playSound.Get<PlaySoundState>(); }

// Swaps in the next sound (or none) and ends the previous one.
void Replace(std::shared_ptr<PcmVoice> next) {
    PlaySoundState &s = State();
    std::shared_ptr<PcmVoice> old;
    {
        std::lock_guard lock(s.mutex);
        old = std::move(s.current);
        s.current = next;
    }
    if (old) {
        old->Close();
        RemoveVoice(old.get());
    }
}

}  // namespace
}  // namespace plat

BOOL WINAPI PlaySoundA(LPCSTR pszSound, HMODULE, DWORD fdwSound) {
    using namespace plat;
    if (!pszSound || (fdwSound & SND_PURGE)) {
        Replace(nullptr);
        return TRUE;
    }
    // Resources, sounds in memory and system sound aliases: this platform has none.
    if ((fdwSound & SND_RESOURCE) == SND_RESOURCE || (fdwSound & SND_MEMORY)) return FALSE;
    if ((fdwSound & SND_ALIAS) && !(fdwSound & SND_FILENAME)) return FALSE;
    if (fdwSound & SND_NOSTOP) {
        PlaySoundState &s = State();
        std::lock_guard lock(s.mutex);
        if (s.current && s.current->GetMode() == mci::Mode::Playing) return FALSE;
    }
    const auto path = ResolveContentPath(pszSound);
    if (!path) return FALSE;
    auto voice = PcmVoice::Open("PlaySound", *path, "wav");
    if (!voice) return FALSE;
    const bool async = fdwSound & SND_ASYNC;
    voice->Play(-1, -1, async && (fdwSound & SND_LOOP));
    AddVoice(voice);
    Replace(voice);
    if (!async) {
        voice->WaitWhilePlaying();
        PlaySoundState &s = State();
        bool mine = false;
        {
            std::lock_guard lock(s.mutex);
            mine = s.current == voice;
            if (mine) s.current.reset();
        }
        if (mine) RemoveVoice(voice.get());
    }
    return TRUE;
}
