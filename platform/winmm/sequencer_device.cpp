// The sequencer device: a MIDI file played on the shared synthesizer.
#include <mmsystem.h>

#include <iterator>
#include <memory>
#include <vector>

#include "internal/content_files.h"
#include "winmm/mci_devices.h"
#include "winmm/media_input.h"
#include "winmm/synth_hub.h"

namespace plat::mci {
namespace {

// Checked before the buffer is allocated, since the file is read into memory whole.
constexpr uint64_t kMaxMidiBytes = 16 << 20;

// Holds only the song's handle and length; mode and position are asked of the synthesizer each
// time. Callers speak milliseconds and the synthesizer microseconds, so each method converts.
class SequencerDevice : public Device {
  public:
    SequencerDevice(synth::Song song, int64_t lengthUs) : song_(song), lengthUs_(lengthUs) {}

    uint32_t Play(bool hasFrom, int64_t from, bool hasTo, int64_t to, bool repeat) override {
        // A start exactly at the length is accepted. Below, -1 stands for a value not given, which
        // keeps 0 usable as a real start.
        if (hasFrom && from > LengthMs()) return MCIERR_OUTOFRANGE;
        if (!synth::Play(song_, hasFrom ? from * 1000 : -1, hasTo ? to * 1000 : -1, repeat))
            return MCIERR_INVALID_DEVICE_NAME;  // closed by another thread meanwhile
        return 0;
    }
    uint32_t Stop() override {
        synth::Stop(song_, Mode::Stopped);
        return 0;
    }
    uint32_t Pause() override {
        synth::Stop(song_, Mode::Paused);
        return 0;
    }
    uint32_t Resume() override {
        // A song that is stopped or already playing is left as it is, and the call still succeeds.
        if (synth::GetMode(song_) == Mode::Paused) synth::Play(song_, -1, -1, false);
        return 0;
    }
    uint32_t Seek(SeekTarget target, int64_t ms) override {
        if (target == SeekTarget::Position && ms > LengthMs()) return MCIERR_OUTOFRANGE;
        // End uses the exact length, not the rounded one: at 1234567 us LengthMs gives 1234, and
        // seeking there lands on 1234000, short of the end.
        synth::Seek(song_, target == SeekTarget::Start ? 0 : target == SeekTarget::End ? lengthUs_ : ms * 1000);
        return 0;
    }
    Mode GetMode() override { return synth::GetMode(song_); }
    int64_t LengthMs() override { return lengthUs_ / 1000; }
    int64_t PositionMs() override { return synth::PositionUs(song_) / 1000; }
    void WaitWhilePlaying() override { synth::WaitWhilePlaying(song_); }
    void Close() override { synth::Close(song_); }

  private:
    const synth::Song song_;
    const int64_t lengthUs_;
};

}  // namespace

// Each check returns its own error before *out is touched, so the caller gets a device only on
// success.
uint32_t OpenSequencerDevice(const OpenArgs &args, std::unique_ptr<Device> *out) {
    // A FIFO or a device would hold the open (or give no end): regular files only.
    if (!RegularContentFile(args.path)) return MCIERR_INVALID_FILE;
    const std::unique_ptr<ContentFile> file = OpenContentFile(args.path);
    if (!file) return MCIERR_FILE_NOT_FOUND;
    const uint64_t size = file->Size();
    if (size == 0 || size > kMaxMidiBytes) return MCIERR_INVALID_FILE;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    // A short read counts as a failure, so the parser never sees a partly filled buffer.
    if (file->ReadAt(0, data.data(), data.size()) != int64_t(size)) return MCIERR_INVALID_FILE;
    auto song = ParseMidiFile(data.data(), data.size());
    if (!song) return MCIERR_INVALID_FILE;
    const int64_t length = int64_t(song->lengthUs);
    const synth::Song opened = synth::Open(std::make_shared<const MidiSong>(std::move(*song)), args.alias);
    if (opened.slot < 0) return MCIERR_DEVICE_NOT_READY;  // every slot of the synthesizer is in use
    *out = std::make_unique<SequencerDevice>(opened, length);
    return 0;
}

}  // namespace plat::mci
