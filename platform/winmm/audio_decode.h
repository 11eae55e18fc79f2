// Sound files and streams decoded by FFmpeg into the mixer's format.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct SwrContext;

namespace plat {

// FFmpeg's own messages go to the trace (channel "ffmpeg"), errors only.
void RouteFfmpegLog();

// A whole sound file of the given container ("wav") as interleaved stereo
// float at the mix rate; nothing when the file cannot be read or holds no sound.
std::optional<std::vector<float>> DecodeSoundFile(const std::string &path, const char *container);

// Whether DecodeSoundFile would give sound, without resampling it: every
// packet is decoded, nothing is kept.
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

}  // namespace plat
