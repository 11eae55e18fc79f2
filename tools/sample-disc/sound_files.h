// Synthesised sounds and tunes: WAV (PCM 16-bit) and Standard MIDI Files.
#pragma once
#include <cstdint>
#include <vector>

namespace disc {

std::vector<uint8_t> EncodeWav(const std::vector<int16_t> &samples, int rate, int channels);
std::vector<int16_t> ToneSequence(const std::vector<double> &freqs, double noteSeconds, int rate, double decay);
std::vector<int16_t> NoiseBurst(double seconds, int rate, double lowpass, uint32_t seed);

struct TuneStyle {
    int root = 60;          // MIDI note of the key's tonic
    int tempo = 100;        // beats per minute
    int melodyProgram = 0;  // General MIDI programs
    int chordProgram = 48;
    int bassProgram = 32;
    bool minor = false;
    int answerProgram = 73;   // takes the tune over in the middle part
    int counterProgram = 46;  // broken chords under the variation and the return
    bool drums = false;       // a light kit on channel 10 after the first part
};
// A Standard MIDI File, format 1: tempo track, melody, chords, bass, a
// counter-voice and an answering voice, in four eight-bar parts (theme, its
// variation, a middle part in another voice, the theme's return), repeated
// until it lasts at least a minute before it ends and the player loops it.
std::vector<uint8_t> ComposeTune(const TuneStyle &style, uint32_t seed);
constexpr double kMinimumTuneSeconds = 60;

}  // namespace disc
