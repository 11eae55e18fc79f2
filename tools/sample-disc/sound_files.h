// Synthesised sounds and tunes: WAV (PCM 16-bit) and Standard MIDI Files.
#pragma once
#include <cstdint>
#include <vector>

namespace disc {

std::vector<uint8_t> EncodeWav(const std::vector<int16_t> &samples, int rate, int channels);
std::vector<int16_t> ToneSequence(const std::vector<double> &freqs, double noteSeconds, int rate, double decay);
std::vector<int16_t> NoiseBurst(double seconds, int rate, double lowpass, uint32_t seed);

struct TuneStyle {
    int root = 60;    // MIDI note of the key's tonic (major key)
    int tempo = 100;  // beats per minute
    int bars = 8;
    int melodyProgram = 0;  // General MIDI programs
    int chordProgram = 48;
    int bassProgram = 32;
    bool minor = false;
};
// A Standard MIDI File, format 1: tempo track, melody, chords and bass.
std::vector<uint8_t> ComposeTune(const TuneStyle &style, uint32_t seed);

}  // namespace disc
