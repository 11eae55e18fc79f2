// AVI movies in the codecs of old discs, through FFmpeg's encoders.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "raster.h"

namespace disc {

struct MoviePlan {
    int width = 220, height = 165;
    int fps = 10;
    int frames = 30;
    std::string codec = "msvideo1";  // or "cinepak" (slow to encode), "mjpeg"
    std::function<void(Image &, int frame)> draw;
    std::vector<int16_t> sound;  // mono PCM at soundRate, empty for a silent movie
    int soundRate = 11025;
};

void WriteAvi(const std::filesystem::path &file, const MoviePlan &plan);

}  // namespace disc
