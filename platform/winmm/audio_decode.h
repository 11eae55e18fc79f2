// Sound files and streams decoded by FFmpeg into the mixer's format.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace plat {

// FFmpeg's own messages go to the trace (channel "ffmpeg"), errors only.
void RouteFfmpegLog();

// Whether a sound file of the given container ("wav") gives sound: packets
// are decoded up to the first sound, nothing is kept.
bool SoundFileDecodes(const std::string &path, const char *container);

// Converts decoded frames of one stream to the mixer's format.
class AudioConverter {
  public:
    AudioConverter() = default;
    ~AudioConverter();
    AudioConverter(const AudioConverter &) = delete;
    AudioConverter &operator=(const AudioConverter &) = delete;
    bool Init(const AVCodecContext *codec);
    // Appends the frame's samples (or, with null, what the resampler still holds).
    void Convert(const AVFrame *frame, std::vector<float> *out);

  private:
    SwrContext *swr_ = nullptr;
};

class MediaInput;

// A sound file decoded piece by piece, as it plays, into interleaved stereo
// float at the mix rate. Frame numbers count frames at the mix rate from the
// start of the sound. Used by one thread at a time, except Cancel.
class SoundDecoder {
  public:
    SoundDecoder();
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder &) = delete;
    SoundDecoder &operator=(const SoundDecoder &) = delete;

    // False when the file cannot be read or holds no sound stream the mixer takes.
    bool Open(const std::string &path, const char *container);
    // The length the file's header gives, in frames; 0 when it gives none.
    int64_t LengthFrames() const { return length_; }
    // Appends the next decoded piece to *out and sets *first to its first
    // frame's number. False at the end of the sound, with nothing appended.
    bool Next(std::vector<float> *out, int64_t *first);
    // The next piece starts at or before `frame`.
    void Seek(int64_t frame);
    // From any thread: the decoder reaches its end at once.
    void Cancel();

  private:
    bool Receive(std::vector<float> *out, int64_t *first);

    std::unique_ptr<MediaInput> input_;
    AVCodecContext *codec_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    AudioConverter converter_;
    int stream_ = -1;
    int64_t length_ = 0;
    int64_t next_ = 0;          // number of the next frame out
    bool timeFromPts_ = false;  // after a seek: the next piece's number comes from its time
    bool draining_ = false, ended_ = false;
};

}  // namespace plat
