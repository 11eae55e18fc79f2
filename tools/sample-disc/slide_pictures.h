// The slides of the shows: one picture of its own for each frame that shows a new one.
#pragma once
#include <cstdint>

#include "raster.h"

namespace disc {

// Section and topic as in Sections(), page the frame's index within its topic.
Image SlidePicture(int section, int topic, int page, uint32_t seed);

}  // namespace disc
