/*
 * Picks layer files, merges layer pixels and turns pointer positions into indexes, keeping no
 * state of its own. The hit tests yield the variant, category or room that later selects a file
 * through LayerFile and an order for ComposeLayers; -1 means a miss and must never be used as an
 * index.
 */
#include "features/games/constructor_model.h"

static_assert(std::size(content::kConstructorRoom) == kConstructorRoomCount);
const ConstructorRoom kConstructorRooms[kConstructorRoomCount] = {
    {content::kConstructorRoom[kKitchen], {kFloor, kWalls, kCeiling, kFurniture, kTables}},
    // The furnishings go down before the bed, so that the bed covers them.
    {content::kConstructorRoom[kBedroom], {kFloor, kWalls, kCeiling, kTables, kFurniture}},
};

namespace {

constexpr RECT kKitchenRect = kConstructorButtonRects[kKitchenButton];
constexpr RECT kBedroomRect = kConstructorButtonRects[kBedroomButton];

}  // namespace

// The indexes are not checked: room must be 0 or 1, category and variant 0 to 4.
const char *LayerFile(const RoomChoice &choice, int category) {
    return kConstructorRooms[choice.room].layerFiles[category][choice.variant[category]];
}

void ComposeLayers(BYTE *out, const BYTE *const layers[kConstructorCategories],
                   const int order[kConstructorCategories]) {
    // Out is not cleared here, so where every layer is black the caller's pixels remain.
    for (int i = 0; i < kConstructorCategories; ++i) {
        const BYTE *layer = layers[order[i]];
        if (!layer) continue;
        for (int row = 0; row < kRoomHeight; ++row) {
            const BYTE *from = layer + static_cast<size_t>(row) * kRoomStride;
            BYTE *to = out + static_cast<size_t>(row) * kRoomStride;
            // Stops at byte 1695 (565 x 3), leaving the one padding byte of the 1696-byte row
            // alone.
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
    // Rows left below the fifth variant would divide to 5, past the last index, so they count as
    // 4.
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
