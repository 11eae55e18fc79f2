// Small media files written by the tests themselves: WAV, MIDI and AVI.
#pragma once
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace media_test {

inline void Put16(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t> &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutBe32(std::vector<uint8_t> &b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void PutTag(std::vector<uint8_t> &b, const char *tag) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// A PCM WAV of a 440 Hz tone: 8 or 16 bits, mono or stereo.
inline std::vector<uint8_t> ToneWav(int ms, int rate = 22050, int bits = 16, int channels = 1, double amp = 0.5) {
    const uint32_t frames = uint32_t(int64_t(rate) * ms / 1000);
    const uint32_t blockAlign = uint32_t(channels * bits / 8);
    std::vector<uint8_t> data;
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = amp * std::sin(2 * M_PI * 440.0 * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                data.push_back(uint8_t(128 + int(v * 127)));
            else
                Put16(data, uint16_t(int16_t(v * 32767)));
        }
    }
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, uint32_t(36 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, uint32_t(channels));
    Put32(b, uint32_t(rate));
    Put32(b, uint32_t(rate) * blockAlign);
    Put16(b, blockAlign);
    Put16(b, uint32_t(bits));
    PutTag(b, "data");
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline void PutVarLen(std::vector<uint8_t> &b, uint32_t v) {
    uint8_t tmp[4];
    int n = 0;
    do {
        tmp[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--) b.push_back(uint8_t(tmp[n] | (n ? 0x80 : 0)));
}

// A format 0 MIDI file at 120 beats a minute (480 ticks a beat): a piano
// plays `notes` notes of `noteMs` each, back to back, on channel `channel`.
// A format 0 file of one track's events (its end is added), 480 ticks a beat.
inline std::vector<uint8_t> SingleTrackMidi(std::vector<uint8_t> t) {
    PutVarLen(t, 0);
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> b;
    PutTag(b, "MThd");
    PutBe32(b, 6);
    b.insert(b.end(), {0, 0, 0, 1, 0x01, 0xE0});
    PutTag(b, "MTrk");
    PutBe32(b, uint32_t(t.size()));
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

inline std::vector<uint8_t> MelodyMidi(int notes, int noteMs, int channel = 0) {
    const uint32_t ticks = uint32_t(noteMs * 480 / 500);
    std::vector<uint8_t> t;
    PutVarLen(t, 0);
    t.insert(t.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 us a beat
    PutVarLen(t, 0);
    t.insert(t.end(), {uint8_t(0xC0 | channel), 0});
    for (int i = 0; i < notes; ++i) {
        PutVarLen(t, 0);
        t.insert(t.end(), {uint8_t(0x90 | channel), uint8_t(60 + i % 12), 110});
        PutVarLen(t, ticks);
        t.insert(t.end(), {uint8_t(0x80 | channel), uint8_t(60 + i % 12), 0});
    }
    return SingleTrackMidi(std::move(t));
}

// A scratch folder per test, removed at the end.
// Makes the file `size` bytes long without writing the rest: a sparse tail
// of zeros, as a careless copy or a hostile disc has.
inline void Extend(const std::string &path, uint64_t size) { std::filesystem::resize_file(path, size); }

// The peak resident size of this process, in megabytes.
inline long PeakMegabytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

class TempDir {
  public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("media_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Write(const std::string &name, const std::vector<uint8_t> &bytes) const {
        const auto p = path_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    std::string Path(const std::string &name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
    static inline int counter_ = 0;
};

}  // namespace media_test
