/*
 * Turns a standard MIDI file, bare or wrapped in RIFF, into one list of channel messages with
 * times in microseconds. ParseMidiFile checks the header and has ReadTrack append each track's
 * events in ticks to a shared list, with a running order number across tracks. The list is then
 * sorted by tick and walked once, with tempo changes altering the conversion for what follows.
 * Malformed or truncated input gives no song at all, not a partial one.
 */
#include "winmm/midi_file.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

constexpr size_t kMaxEvents = 4'000'000;  // far beyond any song; bounds memory on hostile files
constexpr double kMaxUs = 1e13;           // about four months

uint32_t Be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Be16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Le32(const uint8_t *p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

struct TickEvent {
    uint64_t tick;
    uint32_t order;  // keeps file order among equal ticks
    uint32_t tempo;  // non-zero: a tempo change (microseconds per quarter note)
    uint8_t status, data1, data2;
};

// A cursor that never passes the end: i_ stays at or below n_, and a read that would go beyond
// returns false.
class Reader {
  public:
    Reader(const uint8_t *p, size_t n) : p_(p), n_(n) {}
    bool Byte(uint8_t *out) {
        if (i_ >= n_) return false;
        *out = p_[i_++];
        return true;
    }
    // Seven bits a byte, highest first, with the top bit set on all but the last: 0x81 0x48 gives
    // 1 * 128 + 72 = 200.
    bool VarLen(uint32_t *out) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            uint8_t b;
            if (!Byte(&b)) return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) {
                *out = v;
                return true;
            }
        }
        return false;  // longer than the format allows
    }
    bool Skip(uint32_t n) {
        // Compared with what is left, not by adding to i_, so a huge length cannot overflow.
        if (n > n_ - i_) return false;
        i_ += n;
        return true;
    }
    const uint8_t *Here() const { return p_ + i_; }
    bool AtEnd() const { return i_ >= n_; }

  private:
    const uint8_t *p_;
    size_t n_;
    size_t i_ = 0;
};

// One MTrk chunk; false when it breaks off or is malformed.
bool ReadTrack(const uint8_t *p, size_t n, std::vector<TickEvent> *events, uint64_t *endTick, uint32_t *order) {
    Reader r(p, n);
    uint64_t tick = 0;
    // The last channel status byte, which following messages may leave out; zero when there is
    // none to reuse.
    uint8_t running = 0;
    while (!r.AtEnd()) {
        uint32_t delta;
        if (!r.VarLen(&delta)) return false;
        // Deltas add up to an absolute tick, which is what lets the tracks be merged later.
        tick += delta;
        uint8_t b;
        if (!r.Byte(&b)) return false;
        if (b == 0xFF) {
            uint8_t type;
            uint32_t len;
            if (!r.Byte(&type) || !r.VarLen(&len)) return false;
            const uint8_t *data = r.Here();
            if (!r.Skip(len)) return false;
            // End of track: its own delta counts towards the length, and any bytes after it are
            // ignored.
            if (type == 0x2F) {
                *endTick = tick;
                return true;
            }
            if (type == 0x51 && len == 3) {
                const uint32_t tempo = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
                // A tempo of zero is dropped, as zero in that field marks a channel message.
                if (tempo) events->push_back({tick, (*order)++, tempo, 0, 0, 0});
            }
            running = 0;
            continue;
        }
        if (b == 0xF0 || b == 0xF7) {
            // System exclusive messages could reset the shared synthesizer; skip them.
            uint32_t len;
            if (!r.VarLen(&len) || !r.Skip(len)) return false;
            running = 0;
            continue;
        }
        uint8_t status = b, d1 = 0, d2 = 0;
        if (b < 0x80) {
            // A data byte with no status to reuse has no meaning.
            if (!running) return false;
            status = running;
            d1 = b;
        } else {
            if (b >= 0xF0) return false;  // no other system messages belong in a file
            running = status;
            if (!r.Byte(&d1)) return false;
        }
        const uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
        // messages two.
        if (kind != 0xC0 && kind != 0xD0 && !r.Byte(&d2)) return false;
        if ((d1 | d2) & 0x80) return false;
        if (events->size() >= kMaxEvents) return false;
        events->push_back({tick, (*order)++, 0, status, d1, d2});
    }
    *endTick = tick;  // a track without its end marker ends at its last event
    return true;
}

}  // namespace

std::optional<MidiSong> ParseMidiFile(const uint8_t *data, size_t size) {
    // RIFF RMID: the standard file sits in the "data" chunk.
    if (size >= 12 && !std::memcmp(data, "RIFF", 4) && !std::memcmp(data + 8, "RMID", 4)) {
        size_t pos = 12;
        bool found = false;
        while (pos + 8 <= size) {
            const uint32_t len = Le32(data + pos + 4);
            if (!std::memcmp(data + pos, "data", 4)) {
                if (len > size - pos - 8) return std::nullopt;
                data += pos + 8;
                size = len;
                found = true;
                break;
            }
            // RIFF chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14. The
            // sum is 64 bits wide so that it cannot wrap.
            const uint64_t next = uint64_t(pos) + 8 + len + (len & 1);
            if (next > size) return std::nullopt;
            pos = size_t(next);
        }
        if (!found) return std::nullopt;
    }
    if (size < 14 || std::memcmp(data, "MThd", 4)) return std::nullopt;
    const uint32_t headerLen = Be32(data + 4);
    if (headerLen < 6 || headerLen > size - 8) return std::nullopt;
    const uint16_t format = Be16(data + 8);
    const uint16_t tracks = Be16(data + 10);
    const uint16_t division = Be16(data + 12);
    if (format > 2 || tracks == 0 || division == 0) return std::nullopt;

    double usPerTickFixed = 0;  // SMPTE time: ticks have a fixed length
    if (division & 0x8000) {
        // The high byte is the negative frame rate: for 0xE728, 0xE7 is -25, so 25 frames of 40
        // ticks, 1000 microseconds a tick.
        const int fps = -int(int8_t(division >> 8));
        const int perFrame = division & 0xFF;
        if (fps <= 0 || perFrame == 0) return std::nullopt;
        usPerTickFixed = 1e6 / (double(fps) * perFrame);
    }

    std::vector<TickEvent> events;
    uint64_t endTick = 0;
    uint32_t order = 0;
    size_t pos = 8 + headerLen;
    int read = 0;
    // Chunks other than MTrk are stepped over and do not count as tracks.
    while (read < tracks && pos + 8 <= size) {
        const uint32_t len = Be32(data + pos + 4);
        if (len > size - pos - 8) return std::nullopt;  // truncated
        if (!std::memcmp(data + pos, "MTrk", 4)) {
            uint64_t trackEnd = 0;
            if (!ReadTrack(data + pos + 8, len, &events, &trackEnd, &order)) return std::nullopt;
            endTick = std::max(endTick, trackEnd);
            ++read;
        }
        pos += 8 + size_t(len);
    }
    if (read < tracks) return std::nullopt;

    // Order numbers are unique, so the result is fully determined without a stable sort, and a
    // tempo change keeps its place among events on the same tick.
    std::sort(events.begin(), events.end(), [](const TickEvent &a, const TickEvent &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    MidiSong song;
    song.events.reserve(events.size());
    double tempo = 500000;  // 120 beats a minute until the file says otherwise
    uint64_t lastTick = 0;
    double lastUs = 0;
    // Counts from the last tempo change. With 480 ticks a quarter, tick 960 is at 1,000,000; if
    // the tempo becomes 250000 there, tick 1440 is at 1,000,000 + 480 * 250000 / 480 = 1,250,000.
    // With SMPTE time the tempo plays no part.
    auto toUs = [&](uint64_t tick) {
        if (usPerTickFixed > 0) return double(tick) * usPerTickFixed;
        return lastUs + double(tick - lastTick) * tempo / division;
    };
    for (const TickEvent &e : events) {
        const double us = toUs(e.tick);
        // Written as a negation so that a NaN fails too; the limit also keeps the conversion to an
        // integer in range.
        if (!(us < kMaxUs)) return std::nullopt;
        if (e.tempo) {
            lastUs = us;
            lastTick = e.tick;
            tempo = e.tempo;
            continue;
        }
        song.events.push_back({uint64_t(us), e.status, e.data1, e.data2});
    }
    // The tick difference in toUs is unsigned, so the end must not lie before lastTick. Silence
    // after the last note counts towards the length.
    const double endUs = toUs(std::max(endTick, lastTick));
    if (!(endUs < kMaxUs)) return std::nullopt;
    song.lengthUs = uint64_t(std::max(endUs, 0.0));
    if (!song.events.empty()) song.lengthUs = std::max(song.lengthUs, song.events.back().us);
    return song;
}

}  // namespace plat
