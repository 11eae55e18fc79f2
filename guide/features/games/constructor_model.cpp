#include "features/games/constructor_model.h"

const ConstructorRoom kConstructorRooms[kConstructorRoomCount] = {
    {{{"kit1-pol.bmp", "kit2-pol.bmp", "kit3-pol.bmp", "kit4-pol.bmp", "kit5-pol.bmp"},
      {"kit1-wal.bmp", "kit2-wal.bmp", "kit3-wal.bmp", "kit4-wal.bmp", "kit5-wal.bmp"},
      {"kit1-pot.bmp", "kit2-pot.bmp", "kit3-pot.bmp", "kit4-pot.bmp", "kit5-pot.bmp"},
      {"kit1-kit.bmp", "kit2-kit.bmp", "kit3-kit.bmp", "kit4-kit.bmp", "kit5-kit.bmp"},
      {"kit1-sto.bmp", "kit2-sto.bmp", "kit3-sto.bmp", "kit4-sto.bmp", "kit5-sto.bmp"}},
     {"kit-pol-5.jpg", "kit-wall-5.jpg", "kit-pot-5.jpg", "kit-mebl-5.jpg", "kit-sto-5.jpg"},
     {kFloor, kWalls, kCeiling, kFurniture, kTables}},
    {{{"spl1-pol.bmp", "spl2-pol.bmp", "spl3-pol.bmp", "spl4-pol.bmp", "spl5-pol.bmp"},
      {"spl1-wal.bmp", "spl2-wal.bmp", "spl3-wal.bmp", "spl4-wal.bmp", "spl5-wal.bmp"},
      {"spl1-pot.bmp", "spl2-pot.bmp", "spl3-pot.bmp", "spl4-pot.bmp", "spl5-pot.bmp"},
      {"spl1-bed.bmp", "spl2-bed.bmp", "spl3-bed.bmp", "spl4-bed.bmp", "spl5-bed.bmp"},
      {"spl1-obs.bmp", "spl2-obs.bmp", "spl3-obs.bmp", "spl4-obs.bmp", "spl5-obs.bmp"}},
     {"spal-pol-5.jpg", "spal-wall-5.jpg", "spal-pot-5.jpg", "spal-mebl-5.jpg", "spal-obst-5.jpg"},
     // The furnishings go down before the bed, so that the bed covers them.
     {kFloor, kWalls, kCeiling, kTables, kFurniture}},
};

namespace {

constexpr RECT kKitchenRect = kConstructorButtonRects[kKitchenButton];
constexpr RECT kBedroomRect = kConstructorButtonRects[kBedroomButton];

}  // namespace

const char *LayerFile(const RoomChoice &choice, int category) {
    return kConstructorRooms[choice.room].layerFiles[category][choice.variant[category]];
}

void ComposeLayers(BYTE *out, const BYTE *const layers[kConstructorCategories],
                   const int order[kConstructorCategories]) {
    for (int i = 0; i < kConstructorCategories; ++i) {
        const BYTE *layer = layers[order[i]];
        if (!layer) continue;
        for (int row = 0; row < kRoomHeight; ++row) {
            const BYTE *from = layer + static_cast<size_t>(row) * kRoomStride;
            BYTE *to = out + static_cast<size_t>(row) * kRoomStride;
            for (int x = 0; x < kRoomWidth * 3; x += 3)
                if (from[x] | from[x + 1] | from[x + 2]) {
                    to[x] = from[x];
                    to[x + 1] = from[x + 1];
                    to[x + 2] = from[x + 2];
                }
        }
    }
}

bool PointInArea(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

int VariantAt(POINT p) {
    if (!PointInArea(kVariantStripRect, p)) return -1;
    const int v = (p.y - kVariantStripTop) / kVariantHeight;
    return v < kConstructorVariants ? v : kConstructorVariants - 1;
}

int CategoryAt(POINT p) {
    for (int c = 0; c < kConstructorCategories; ++c)
        if (PointInArea(kCategorySquares[c], p)) return c;
    return -1;
}

int RoomAt(POINT p) {
    if (PointInArea(kKitchenRect, p)) return kKitchen;
    if (PointInArea(kBedroomRect, p)) return kBedroom;
    return -1;
}

bool ButtonHovered(int button, POINT p) {
    return PointInArea(button < kConstructorCategories ? kCategorySquares[button] : kConstructorButtonRects[button], p);
}
