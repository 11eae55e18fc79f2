/*
 * Looks up the files a content tree names, tests whether they can be opened and decoded, and
 * collects the problems without repeats. Check does the cheap part at once: it resolves the name,
 * tests file type and size, and remembers the outcome under that name. Pictures, icons, MIDI
 * files, sounds and movies that pass are queued, and DecodeAll, to be called once the names are
 * in, shares that queue among threads. The decoding helpers return their finding as text, empty
 * for success, and leave the Report alone, which has no lock. DecodeAll adds the findings after
 * its threads have ended.
 */
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "disc_check.h"
#include "features/slideshow/scenario_parser.h"
#include "internal/content_files.h"
#include "internal/content_path.h"
#include "internal/image_decode.h"
#include "jpeg/jpeg_decoder.h"
#include "winmm/audio_decode.h"
#include "winmm/content_media.h"
#include "winmm/midi_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace check {

void Report::Add(std::string path, long line, std::string message, Severity severity) {
    // The key leaves the severity out, so the same path, line and message added again as a warning
    // is dropped and the first severity stays. It must be built before the strings are moved from
    // below.
    std::string key = path + '\n' + std::to_string(line) + '\n' + message;
    if (!seen_.insert(key).second) return;
    problems_.push_back(Problem{std::move(path), line, severity, std::move(message)});
}

int Report::Errors() const {
    return int(std::count_if(problems_.begin(), problems_.end(),
                             [](const Problem &p) { return p.severity == Severity::Error; }));
}

// With two severities, whatever is not an error is a warning; a third severity would be counted
// here too.
int Report::Warnings() const { return int(problems_.size()) - Errors(); }

namespace {

// Reduces a name to its plain parts, so that two spellings of one path compare equal: "a\.\b/../c"
// gives "a", "c". Letter case is kept.
std::vector<std::string> Components(const std::string &name) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound is <= so that an empty last part is passed over like the others; after it start is
    // size + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        std::string comp = name.substr(start, end - start);
        start = end + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            // A ".." at the top has nothing to remove and is dropped.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(comp);
    }
    return parts;
}

std::string Join(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts) out += (out.empty() ? "" : "\\") + p;
    return out;
}

// A short read counts as failure, just like an error, so callers may use the whole buffer after
// true.
bool ReadAt(plat::ContentFile &file, uint64_t at, void *buffer, size_t size) {
    return file.ReadAt(at, buffer, size) == int64_t(size);
}

// What keeps the program from opening a found file of that limit; empty when
// nothing does.
std::string OpenProblem(const std::string &path, uint64_t limit) {
    // Type and size are tested before the open, so a folder, FIFO or oversized file gets its own
    // message and never reaches OpenContentFile.
    const std::optional<plat::ContentEntry> entry = plat::StatContentFile(path);
    if (!entry) return "cannot be read";
    if (entry->directory) return "a folder, not a file";
    if (entry->special) return "not a regular file";
    if (entry->size > limit) return plat::LargerThan(limit);
    if (!plat::OpenContentFile(path)) return "cannot be read";
    return {};
}

std::string Lower(std::string s) {
    // Names may hold code page bytes above 0x7F; where char is signed these are negative, which
    // tolower does not accept without the cast.
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only the name is lowered, so the suffix must be given in lower case.
bool EndsWith(const std::string &s, const char *suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && Lower(s.substr(s.size() - n)) == suffix;
}

// The program's own JPEG decoder: a picture that ends early fails as well.
std::string JpegProblem(const std::vector<uint8_t> &d) {
    std::optional<plat::JpegSize> size = plat::ReadJpegSize(d.data(), d.size());
    if (!size) return "not a JPEG picture";
    // Three bytes a pixel, with each row rounded up to a multiple of four: a width of 5 needs 15
    // bytes and gets 16.
    int pitch = (size->width * 3 + 3) & ~3;
    std::vector<uint8_t> pixels(size_t(pitch) * size_t(size->height));
    if (!plat::DecodeJpegBgrBottomUp(d.data(), d.size(), pixels.data(), size->width, size->height, pitch))
        return "JPEG picture does not decode";
    return {};
}

// A movie opens when its container is read and one video stream has a decoder
// that gives a first picture. The container is read as AVI, as the player
// reads it: a file that only some other demuxer takes would not play.
std::string MovieProblem(const std::string &path) {
    AVFormatContext *format = nullptr;
    if (plat::OpenContentInput(&format, path, av_find_input_format("avi")) != 0)
        return "movie container cannot be read";
    std::string problem;
    AVCodecContext *codec = nullptr;
    // From here on every branch runs down to the frees at the end, so a failure sets problem and
    // does not return. The frees accept a codec that is still null.
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    const AVCodec *decoder = nullptr;
    int stream = -1;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        problem = "movie streams cannot be read";
    } else if ((stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0 || !decoder) {
        problem = "movie has no video stream with a decoder";
    } else if (!(codec = avcodec_alloc_context3(decoder)) ||
               avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
               avcodec_open2(codec, decoder, nullptr) < 0) {
        problem = "movie's video decoder cannot be opened";
    } else {
        bool decoded = false;
        // Packets of other streams count towards the 64 as well. The read comes last in the
        // condition, so no packet is fetched that the unref below would miss.
        for (int packets = 0; !decoded && packets < 64 && av_read_frame(format, packet) >= 0; ++packets) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                decoded = avcodec_receive_frame(codec, frame) >= 0;
            av_packet_unref(packet);
        }
        if (!decoded) {
            // A decoder may hold pictures back until it sees more input. The null packet marks the
            // end of input, so a very short movie still hands out its first picture.
            avcodec_send_packet(codec, nullptr);
            decoded = avcodec_receive_frame(codec, frame) >= 0;
        }
        if (!decoded) problem = "movie gives no picture";
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    plat::CloseContentInput(format);
    return problem;
}

// Lowest byte first: 10 27 00 00 in hex gives 10000. The top byte is made unsigned before the
// shift, as a value of 0x80 or more would not fit an int.
uint32_t Le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// RIFF chunks first, so that the line says what is wrong, then the program's
// decoder. Only the chunk headers are read: sounds play as they are read, so
// a WAV file may be of any size.
std::string WaveProblem(const std::string &path) {
    const std::unique_ptr<plat::ContentFile> file = plat::OpenContentFile(path);
    if (!file) return "cannot be read";
    const uint64_t size = file->Size();
    uint8_t head[12];
    if (size < 12 || !ReadAt(*file, 0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    bool format = false, data = false;
    // Fewer than 8 bytes left over at the end cannot hold a chunk header and are ignored.
    for (uint64_t at = 12; at + 8 <= size;) {
        uint8_t chunk[8];
        if (!ReadAt(*file, at, chunk, sizeof chunk)) return "cannot be read";
        const uint32_t length = Le32(chunk + 4);
        // The loop condition keeps this subtraction from wrapping. In a file of 100 bytes the
        // chunk at 12 may hold at most 80.
        if (length > size - at - 8) return "WAV chunk runs past the end of the file";
        if (!std::memcmp(chunk, "fmt ", 4)) {
            if (length < 16) return "WAV format chunk too short";
            format = true;
        } else if (!std::memcmp(chunk, "data", 4)) {
            if (!format) return "WAV data chunk before its format chunk";
            data = length > 0;
        }
        // Chunks start at even offsets, so an odd length is followed by a pad byte: length 5 moves
        // on by 14. The 64-bit sum cannot wrap for a length near 4 GB.
        at += 8 + uint64_t(length) + (length & 1);
    }
    if (!format) return "WAV has no format chunk";
    if (!data) return "WAV has no sound data";
    if (!plat::SoundFileDecodes(path, "wav")) return "WAV sound does not decode";
    return {};
}

}  // namespace

uint64_t SizeLimit(FileKind kind) {
    switch (kind) {
        case FileKind::Picture:
            return plat::kPictureFileLimit;
        case FileKind::Icon:
            return plat::kIconFileLimit;
        case FileKind::Midi:
            return plat::kMidiFileLimit;
        case FileKind::Text:
            return plat::kTextFileLimit;
        case FileKind::Scenario:
            return kMaxScenarioFileSize;
        case FileKind::Any:
        case FileKind::Movie:
        case FileKind::Wave:
            break;
    }
    // No file size is greater than this, so the size test in OpenProblem never fails for these
    // kinds. A kind added without a case of its own would end here too.
    return UINT64_MAX;
}

std::string DecodeProblem(const std::string &hostPath, FileKind kind) {
    // These kinds have no decoder here, so an empty result says nothing about their content.
    if (kind == FileKind::Any || kind == FileKind::Text || kind == FileKind::Scenario) return {};
    if (kind == FileKind::Movie) return MovieProblem(hostPath);
    if (kind == FileKind::Wave) return WaveProblem(hostPath);
    std::vector<uint8_t> d;
    const uint64_t limit = SizeLimit(kind);
    // Movies and sounds have left by now, so only kinds with a size limit are read whole into
    // memory.
    if (std::string problem = OpenProblem(hostPath, limit); !problem.empty()) return problem;
    if (!plat::ReadContentFile(hostPath, &d, limit)) return "cannot be read";
    switch (kind) {
        case FileKind::Picture:
            // The file's extension picks the decoder: .bmp in any letter case goes to the BMP
            // decoder, every other picture must be a JPEG.
            if (EndsWith(hostPath, ".bmp"))
                return plat::DecodeBmp(d.data(), d.size()) ? "" : "BMP picture does not decode";
            return JpegProblem(d);
        case FileKind::Icon:
            return plat::DecodeIco(d.data(), d.size(), 0, 0) ? "" : "icon does not decode";
        case FileKind::Midi:
            return plat::ParseMidiFile(d.data(), d.size()) ? "" : "MIDI file does not parse";
        default:
            return {};
    }
}

bool FileChecker::Check(const std::string &name, FileKind kind, const std::string &from, long line) {
    // The key is the name as spelled, and the first call's kind decides which limit and decoder
    // apply. Later calls with that name return the stored state.
    auto known = done_.find(name);
    if (known == done_.end()) {
        const plat::ContentLookup found = plat::LookupContentPath(name.c_str());
        Known state = Known::Missing;
        if (found.status == plat::ContentStatus::Outside) state = Known::Outside;
        if (found.status == plat::ContentStatus::Special) {
            state = Known::Damaged;
            report_.Add(name, 0, "not a regular file; the program reads it as damaged");
        }
        if (found.status == plat::ContentStatus::Found) {
            ++report_.filesChecked;
            // Compared part by part, so a different slash or an extra "." is not taken for a
            // difference in letter case.
            std::vector<std::string> asked = Components(name), fileAt = Components(found.path);
            // Letter case matters only to a folder copied elsewhere: a disc
            // image is always read through this resolver.
            if (asked != fileAt && plat::CurrentContentBacking() == plat::FolderBacking())
                report_.Add(name, 0, "found only as " + Join(fileAt) + " (other letter case)", Severity::Warning);
            state = Known::Usable;
            if (kind != FileKind::Any) {
                // Opened as the program opens it: a folder, FIFO or oversized file stops here.
                const uint64_t limit = SizeLimit(kind);
                const std::string problem = OpenProblem(found.path, limit);
                if (!problem.empty()) {
                    state = Known::Damaged;
                    report_.Add(name, 0, problem + "; the program reads it as damaged");
                } else if (kind != FileKind::Text && kind != FileKind::Scenario) {
                    // The state stays Usable whatever the decoder finds later, so true from Check
                    // does not mean that the content decodes.
                    pending_.push_back(Pending{name, found.path, kind, {}});
                }
            }
        }
        known = done_.emplace(name, state).first;
    }
    // Outside the lookup block on purpose: a missing file is reported for each place that names
    // it, while damage was reported once above.
    if (known->second == Known::Missing || known->second == Known::Outside) {
        const std::string why = known->second == Known::Outside ? " (its link leads out of the disc)" : "";
        if (from.empty())
            report_.Add(name, 0, "missing" + why);
        else
            report_.Add(from, line, "missing " + name + why);
    }
    return known->second == Known::Usable;
}

void FileChecker::DecodeAll() {
    // The log level holds for the whole process, so it is set before any thread starts.
    av_log_set_level(AV_LOG_QUIET);
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each index is handed out once, so a thread writes only to its own entry and needs no
        // lock. The queue must not grow or shrink meanwhile.
        for (size_t i; (i = next++) < pending_.size();)
            pending_[i].problem = DecodeProblem(pending_[i].hostPath, pending_[i].kind);
    };
    // hardware_concurrency may return 0, which becomes 1. The calling thread works too: 16 cores
    // give a count of 8, that is 7 workers and the caller.
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < count; ++t) workers.emplace_back(work);
    work();
    // All results must be complete before they are read below; going through the queue in order
    // keeps the report the same however the threads ran.
    for (std::thread &w : workers) w.join();
    for (const Pending &p : pending_)
        if (!p.problem.empty()) report_.Add(p.name, 0, p.problem);
    // A second call then decodes only files queued since this one.
    pending_.clear();
}

}  // namespace check
