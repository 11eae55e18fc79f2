// Standard MIDI files (format 0 and 1, or wrapped in a RIFF RMID file) read
// into one time-ordered list of channel events.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

struct MidiEvent {
    uint64_t us = 0;  // from the start of the song
    uint8_t status = 0, data1 = 0, data2 = 0;
};

struct MidiSong {
    std::vector<MidiEvent> events;  // channel messages only, in time order
    uint64_t lengthUs = 0;          // the last track's end
};

// Nothing for a truncated or malformed file.
std::optional<MidiSong> ParseMidiFile(const uint8_t *data, size_t size);

}  // namespace plat
