/*
 * Synthesises sounds and tunes in memory and returns them as sample or byte vectors. The sample
 * makers compute doubles and pass them through Normalise, which yields the 16-bit samples
 * EncodeWav wraps in a RIFF header. ComposeTune takes another path: it collects notes per voice at
 * absolute ticks, NotesTrack turns them into delta-timed events, and the finished tracks are
 * joined behind one header. WAV numbers are little-endian through Put16 and Put32, while the MIDI
 * numbers are big-endian, so the two sets of helpers must not be mixed.
 */
#include "sound_files.h"

#include <algorithm>
#include <cmath>

#include "raster.h"

namespace disc {

namespace {

void Put16(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t> &v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
void Tag(std::vector<uint8_t> &v, const char *t) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(t[i]));
}

constexpr double kPi = 3.14159265358979323846;

// Two-pole resonator, the building block of the formant voice.
struct Resonator {
    double a = 0, b = 0, c = 0, y1 = 0, y2 = 0;
    void Tune(double freq, double bandwidth, double rate) {
        // A positive bandwidth keeps r below 1, so the ringing dies away; at zero bandwidth it
        // would go on for ever.
        double r = std::exp(-kPi * bandwidth / rate);
        b = 2 * r * std::cos(2 * kPi * freq / rate);
        c = -r * r;
        // This choice of a gives a constant input a gain of exactly 1, whatever the tuning.
        a = 1 - b - c;
    }
    double Run(double x) {
        double y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The loudest sample lands on peak times full scale: with peak 0.6 it becomes 19660. A peak above
// 1 would not fit in int16_t.
std::vector<int16_t> Normalise(const std::vector<double> &s, double peak) {
    // The tiny floor avoids dividing by zero, so silent input stays silent.
    double m = 1e-9;
    for (double v : s) m = std::max(m, std::fabs(v));
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = int16_t(std::lround(s[i] / m * peak * 32767));
    return out;
}

}  // namespace

// For several channels the samples must already be interleaved, since the data size counts them
// all together.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t> &samples, int rate, int channels) {
    std::vector<uint8_t> v;
    uint32_t data = uint32_t(samples.size() * 2);
    Tag(v, "RIFF");
    // The RIFF size leaves out its own eight bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data header make 36.
    Put32(v, 36 + data);
    Tag(v, "WAVE");
    Tag(v, "fmt ");
    Put32(v, 16);
    Put16(v, 1);  // PCM
    Put16(v, uint32_t(channels));
    Put32(v, uint32_t(rate));
    Put32(v, uint32_t(rate * channels * 2));
    Put16(v, uint32_t(channels * 2));
    Put16(v, 16);
    Tag(v, "data");
    Put32(v, data);
    for (int16_t s : samples) Put16(v, uint16_t(s));
    return v;
}

// Time restarts at zero for each note, so the notes do not overlap or ring into one another. A
// fractional length is cut: 0.25 s at 22050 Hz gives 5512 samples.
std::vector<int16_t> ToneSequence(const std::vector<double> &freqs, double noteSeconds, int rate, double decay) {
    std::vector<double> out;
    for (double f : freqs) {
        size_t n = size_t(noteSeconds * rate);
        for (size_t i = 0; i < n; ++i) {
            double t = double(i) / rate;
            // The second factor ramps up over the first 5 ms, so a note starts from zero without a
            // click.
            double env = std::exp(-t * decay) * std::min(1.0, t * 200);
            out.push_back(env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t)));
        }
    }
    return Normalise(out, 0.6);
}

std::vector<int16_t> NoiseBurst(double seconds, int rate, double lowpass, uint32_t seed) {
    Random rnd(seed);
    Resonator f;
    // A bandwidth as wide as the centre frequency flattens the resonance, leaving a soft low-pass.
    f.Tune(lowpass, lowpass, rate);
    std::vector<double> out;
    size_t n = size_t(seconds * rate);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / double(n);
        // The cubic fade is down to an eighth halfway through. The filter carries state from
        // sample to sample, so they must run in order.
        out.push_back(f.Run(rnd.Unit() * 2 - 1) * std::pow(1 - t, 3));
    }
    return Normalise(out, 0.6);
}

namespace {

struct Track {
    std::vector<uint8_t> bytes;
    uint32_t lastTick = 0;
    // Writes the time since the previous event in groups of seven bits, high group first, with the
    // top bit set on all but the last byte: 480 becomes 0x83 0x60. Ticks must not go backwards, or
    // the unsigned difference wraps to a huge delay.
    void Delta(uint32_t tick) {
        uint32_t d = tick - lastTick;
        lastTick = tick;
        // Five groups of seven bits are enough for any 32-bit value.
        uint8_t buf[5];
        int n = 0;
        buf[n++] = d & 0x7F;
        while (d >>= 7) buf[n++] = uint8_t(0x80 | (d & 0x7F));
        while (n) bytes.push_back(buf[--n]);
    }
    void Event(uint32_t tick, std::initializer_list<uint8_t> e) {
        Delta(tick);
        bytes.insert(bytes.end(), e);
    }
};

struct Note {
    uint32_t on, off;
    uint8_t channel, key, velocity;
};

Track NotesTrack(std::vector<Note> notes, uint8_t channel, int program) {
    Track t;
    t.Event(0, {uint8_t(0xC0 | channel), uint8_t(program)});
    struct Ev {
        uint32_t tick;
        bool on;
        uint8_t key, vel;
    };
    std::vector<Ev> evs;
    for (const Note &n : notes) {
        evs.push_back({n.on, true, n.key, n.velocity});
        evs.push_back({n.off, false, n.key, 0});
    }
    // Delta needs ascending ticks, and the notes arrive in pairs of on and off. Were a note-on
    // sorted before the note-off of the same key, the new note would be silenced at once.
    std::stable_sort(evs.begin(), evs.end(), [](const Ev &a, const Ev &b) {
        return a.tick != b.tick ? a.tick < b.tick : (!a.on && b.on);  // note-offs first at the same tick
    });
    for (const Ev &e : evs) t.Event(e.tick, {uint8_t((e.on ? 0x90 : 0x80) | channel), e.key, e.vel});
    t.Event(t.lastTick, {0xFF, 0x2F, 0x00});
    return t;
}

}  // namespace

std::vector<uint8_t> ComposeTune(const TuneStyle &style, uint32_t seed) {
    Random rnd(seed);
    const uint32_t q = 480;  // ticks per quarter note
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
    const int *scale = style.minor ? minor : major;
    // Chord degrees, one chord per bar: the theme's progression and the middle part's.
    static const int theme[] = {0, 4, 5, 3, 0, 3, 4, 0};
    static const int middle[] = {3, 4, 2, 5, 3, 0, 1, 4};
    // Whole four-part rounds until the tune lasts a minute.
    const int barsNeeded = int(std::ceil(kMinimumTuneSeconds * style.tempo / 4 / 60.0));
    // Rounds up to a multiple of 32 bars: tempo 100 needs 25 and gets 32, tempo 130 needs 33 and
    // gets 64.
    const int bars = (barsNeeded + 31) / 32 * 32;
    std::vector<Note> melody, answer, chords, bass, counter, drums;
    // The theme's rhythm and steps, made once and varied where it comes back.
    std::vector<std::vector<std::pair<uint32_t, int>>> motif(8);
    for (auto &barMotif : motif) {
        uint32_t t = 0;
        while (t < 4 * q) {
            uint32_t len = rnd.Range(0, 3) == 0 ? 2 * q : q / (rnd.Range(0, 2) == 0 ? 2 : 1);
            // Cutting the last note makes each motif bar add up to exactly 1920 ticks: a half note
            // drawn at tick 1440 shrinks to 480.
            if (t + len > 4 * q) len = 4 * q - t;
            barMotif.push_back({len, rnd.Range(0, 1) ? 1 : -1});
            t += len;
        }
    }
    int degree = 2;  // the melody walks the scale from the third
    for (int bar = 0; bar < bars; ++bar) {
        const int part = bar / 8 % 4;  // 0 theme, 1 variation, 2 middle, 3 return
        const bool inMiddle = part == 2;
        const int chord = (inMiddle ? middle : theme)[bar % 8];
        const uint32_t barStart = uint32_t(bar) * 4 * q;
        const bool lastBar = bar == bars - 1;
        // In the counter-voice tone 0 takes eighths 0, 3 and 6, tone 1 takes 1, 4 and 7, and tone
        // 2 takes 2 and 5, so the bar is filled one note at a time.
        for (int k = 0; k < 3; ++k) {
            int d = chord + 2 * k;
            // Degrees past 6 wrap into the next octave: with root 60 in major, chord 5 has degrees
            // 5, 7 and 9, giving keys 57, 60 and 64.
            int key = style.root - 12 + scale[d % 7] + 12 * (d / 7);
            chords.push_back({barStart, barStart + 4 * q - 10, 1, uint8_t(key), uint8_t(inMiddle ? 50 : 58)});
            // The counter-voice breaks the chord in eighths on the variation and the return.
            if (part == 1 || part == 3)
                for (int e = k; e < 8; e += 3)
                    counter.push_back({barStart + uint32_t(e) * q / 2, barStart + uint32_t(e + 1) * q / 2 - 10, 3,
                                       uint8_t(key + 12), 52});
        }
        const int bassKey = style.root - 24 + scale[chord % 7];
        bass.push_back({barStart, barStart + 2 * q - 10, 2, uint8_t(bassKey), 80});
        // The second half of the bar moves up a fifth, or an octave in the variation.
        bass.push_back({barStart + 2 * q, barStart + 4 * q - 10, 2, uint8_t(bassKey + (part == 1 ? 12 : 7)), 72});
        if (style.drums && part != 0)
            for (int beat = 0; beat < 4; ++beat) {
                uint32_t at = barStart + uint32_t(beat) * q;
                // Channel 9 counts from zero and is General MIDI's drum channel 10.
                drums.push_back({at, at + q / 4, 9, uint8_t(beat % 2 ? 38 : 36), uint8_t(beat % 2 ? 60 : 72)});
                drums.push_back({at + q / 2, at + q / 2 + q / 4, 9, 42, 44});
            }
        uint32_t t = barStart;
        for (const auto &[motifLen, step] : motif[size_t(bar % 8)]) {
            const uint32_t len = lastBar ? barStart + 4 * q - t : motifLen;
            // On strong beats land on a chord tone; elsewhere step up or down as the motif does.
            if ((t - barStart) % (2 * q) == 0) {
                // Picks the chord tone nearest to the current degree, over two octaves. On a tie
                // the first found stays: from degree 5 over chord 4, both 4 and 6 are one away and
                // 4 wins.
                int best = degree, bestDist = 99;
                for (int k = 0; k < 3; ++k)
                    for (int oct = 0; oct < 2; ++oct) {
                        int d = chord + 2 * k + 7 * oct;
                        if (std::abs(d - degree) < bestDist) bestDist = std::abs(d - degree), best = d;
                    }
                degree = best;
            } else {
                degree += part == 1 ? -step : step;  // the variation turns the motif upside down
            }
            // Degree 7 is the tonic an octave up, so the tune closes on its home note, held for
            // the whole bar.
            if (lastBar) degree = 7;
            // A step down from 0 would otherwise give a negative index into the scale.
            degree = std::clamp(degree, 0, 11);
            const int key = style.root + scale[degree % 7] + 12 * (degree / 7) - (inMiddle ? 12 : 0);
            // Lengths are at least 240 ticks, so taking off 20 cannot wrap. The velocity draws
            // from the same generator as the motif, so an added or removed draw changes what
            // follows.
            const Note n{t, t + len - 20, uint8_t(inMiddle ? 4 : 0), uint8_t(key), uint8_t(84 + rnd.Range(0, 12))};
            (inMiddle ? answer : melody).push_back(n);
            t += len;
            if (lastBar) break;
        }
    }
    Track tempo;
    // Microseconds per quarter note, stored in three bytes: tempo 100 gives 600000, or 09 27 C0.
    // Tempos below 4 would not fit.
    uint32_t us = uint32_t(60000000 / style.tempo);
    tempo.Event(0, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
    // The denominator is a power of two, so 4 and 2 mean 4/4 time.
    tempo.Event(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});
    tempo.Event(0, {0xFF, 0x2F, 0x00});
    std::vector<Track> tracks = {tempo,
                                 NotesTrack(melody, 0, style.melodyProgram),
                                 NotesTrack(chords, 1, style.chordProgram),
                                 NotesTrack(bass, 2, style.bassProgram),
                                 NotesTrack(counter, 3, style.counterProgram),
                                 NotesTrack(answer, 4, style.answerProgram)};
    if (style.drums) tracks.push_back(NotesTrack(drums, 9, 0));
    std::vector<uint8_t> smf;
    Tag(smf, "MThd");
    auto be32 = [&](uint32_t x) {
        for (int s = 24; s >= 0; s -= 8) smf.push_back(uint8_t(x >> s));
    };
    be32(6);
    // Format 1, then the track count, then 480 ticks per quarter note. The count includes the drum
    // track when there is one, so the list must be complete by now.
    smf.insert(smf.end(), {0, 1, 0, uint8_t(tracks.size()), uint8_t(q >> 8), uint8_t(q & 0xFF)});
    for (const Track &t : tracks) {
        Tag(smf, "MTrk");
        be32(uint32_t(t.bytes.size()));
        smf.insert(smf.end(), t.bytes.begin(), t.bytes.end());
    }
    return smf;
}

}  // namespace disc
