// The waveaudio device: a WAV file (PCM or ADPCM) decoded as it plays.
#include <mmsystem.h>

#include "winmm/mci_devices.h"
#include "winmm/pcm_voice.h"

namespace plat::mci {
namespace {

// Both conversions multiply before dividing and then truncate, so a round trip can lose a
// millisecond: at 22050 frames a second, 1 ms becomes 22 frames and 22 frames become 0 ms.
int64_t MsToFrame(int64_t ms) { return ms * kMixRate / 1000; }
int64_t FrameToMs(int64_t frame) { return frame * 1000 / kMixRate; }

class WaveDevice : public Device {
  public:
    // AddVoice has to take the member, because the parameter has already been moved from.
    explicit WaveDevice(std::shared_ptr<PcmVoice> voice) : voice_(std::move(voice)) { AddVoice(voice_); }

    uint32_t Play(bool hasFrom, int64_t from, bool hasTo, int64_t to, bool repeat) override {
        // A start exactly at the length passes; only a later one is refused.
        if (hasFrom && from > LengthMs()) return MCIERR_OUTOFRANGE;
        // -1 stands for a bound the caller did not give.
        if (!voice_->Play(hasFrom ? MsToFrame(from) : -1, hasTo ? MsToFrame(to) : -1, repeat))
            return MCIERR_INVALID_DEVICE_NAME;  // closed by another thread meanwhile
        return 0;
    }
    uint32_t Stop() override {
        voice_->Stop(Mode::Stopped);
        return 0;
    }
    uint32_t Pause() override {
        voice_->Stop(Mode::Paused);
        return 0;
    }
    uint32_t Resume() override {
        // Acts only on a paused voice; in any other mode nothing changes and the call still
        // returns 0.
        if (voice_->GetMode() == Mode::Paused) voice_->Play(-1, -1, false);
        return 0;
    }
    uint32_t Seek(SeekTarget target, int64_t ms) override {
        // Start and End ignore ms, so only Position is checked against the length.
        if (target == SeekTarget::Position && ms > LengthMs()) return MCIERR_OUTOFRANGE;
        voice_->SeekFrame(target == SeekTarget::Start ? 0
                          : target == SeekTarget::End ? voice_->Frames()
                                                      : size_t(MsToFrame(ms)));
        return 0;
    }
    Mode GetMode() override { return voice_->GetMode(); }
    int64_t LengthMs() override { return FrameToMs(int64_t(voice_->Frames())); }
    int64_t PositionMs() override { return FrameToMs(int64_t(voice_->PositionFrame())); }
    void WaitWhilePlaying() override { voice_->WaitWhilePlaying(); }
    void Close() override {
        // voice_ keeps its reference through both calls, so the pointer given to RemoveVoice is
        // still valid after the voice is closed.
        voice_->Close();
        RemoveVoice(voice_.get());
    }

  private:
    std::shared_ptr<PcmVoice> voice_;
};

}  // namespace

uint32_t OpenWaveDevice(const OpenArgs &args, std::unique_ptr<Device> *out) {
    auto voice = PcmVoice::Open(args.alias, args.path, "wav");
    // On failure *out stays as the caller had it.
    if (!voice) return MCIERR_INVALID_FILE;
    *out = std::make_unique<WaveDevice>(std::move(voice));
    return 0;
}

}  // namespace plat::mci
