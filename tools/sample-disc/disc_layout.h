// The fixed names and places of the content tree that several generators share.
#pragma once
#include <string>
#include <vector>

#include "probe_points.h"
#include "raster.h"

namespace disc {

struct TopicButton {
    std::string name;  // button picture name
    int x, y, w, h;
    std::string scenario;  // file name within the section folder
    std::string caption;   // Russian, UTF-8
};

struct Section {
    std::string key;         // "Traditions"
    std::string folder;      // "Traditions_Window\"
    std::string background;  // "Traditions.jpg"
    int movieX, movieY;      // back movie rectangle, 220 x 165
    std::string caption;     // Russian title
    Rgb dark, light, accent;
    bool buttonsOnRight;
    std::vector<TopicButton> topics;
};

const std::vector<Section> &Sections();

inline Rgb ToRgb(probe::Colour c) { return {c.r, c.g, c.b}; }

// The screen-corner probe block, in the top-right corner of a picture; only on the test disc.
void PutProbeBlock(const struct Context &ctx, class Image &img, probe::Colour c, int blockX = -1, int blockY = 0);

}  // namespace disc
