// Procedural motifs: cottages, trees, gardens and rooms, from which the
// screens, previews, slides and games are composed.
#pragma once
#include "raster.h"

namespace disc {

enum class Roof { Gable, Hip, Chalet, Flat, Mansard };
enum class Walls { Plaster, Logs, Timber, Brick, Stone, Glass };

struct HouseStyle {
    Rgb wall{226, 208, 170};
    Rgb roof{150, 60, 40};
    Rgb trim{250, 245, 235};
    Rgb glass{140, 190, 220};
    Roof roof_kind = Roof::Gable;
    Walls walls = Walls::Plaster;
    int windows = 3;
    bool chimney = true;
    bool porch = false;
    bool second_floor = false;
};

struct Landscape {
    Rgb sky_top{90, 150, 215};
    Rgb sky_bottom{200, 225, 240};
    Rgb ground_far{120, 170, 90};
    Rgb ground_near{70, 125, 60};
    bool sun = true;
    bool winter = false;
};

void DrawLandscape(Image &img, int x, int y, int w, int h, const Landscape &land, int horizon, uint32_t seed);
void DrawCloud(Image &img, double cx, double cy, double size, Rgb colour);
void DrawHouse(Image &img, int x, int ground, int w, int h, const HouseStyle &style, uint32_t seed);
void DrawSpruce(Image &img, double x, double ground, double h, Rgb colour);
void DrawRoundTree(Image &img, double x, double ground, double h, Rgb crown, uint32_t seed);
void DrawFence(Image &img, int x, int ground, int w, int h, Rgb colour);
void DrawPond(Image &img, double cx, double cy, double rx, double ry);
void DrawFlowerBed(Image &img, int x, int y, int w, int h, uint32_t seed);
void DrawPath(Image &img, double x0, double y0, double x1, double y1, double width, Rgb colour);

struct RoomStyle {
    Rgb floor{170, 120, 80};
    Rgb wall{235, 225, 205};
    Rgb ceiling{245, 240, 232};
    Rgb accent{160, 60, 50};
    bool window = true;
};
// A room seen from the front: back wall, side walls in perspective, floor and ceiling.
void DrawRoom(Image &img, int x, int y, int w, int h, const RoomStyle &style, uint32_t seed);
// A cut-away drawing (section of a wall, a foundation, a roof) on drafting paper.
void DrawBlueprint(Image &img, int x, int y, int w, int h, Rgb paper, Rgb ink, int kind, uint32_t seed);

}  // namespace disc
