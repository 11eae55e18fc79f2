// The interior constructor's rooms without a window: which layer pictures a
// room is laid from, in which order, how they cover one another, and where
// the screen's parts lie.
#pragma once
#include <windows.h>  // BYTE, POINT and RECT only

#include "base/content_rect.h"

enum : int {
    kConstructorCategories = 5,
    kConstructorVariants = 5,
    kRoomWidth = 565,
    kRoomHeight = 424,
    kRoomStride = 1696,  // bytes per row: 565 x 3 rounded up to a multiple of 4
    kRoomLeft = 197,
    kRoomTop = 134,
};

enum ConstructorRoomId : int { kKitchen = 0, kBedroom = 1, kConstructorRoomCount = 2 };
// The categories, also the first five buttons. The last category holds the
// kitchen's tables and the bedroom's furnishings.
enum ConstructorCategory : int { kFloor = 0, kWalls = 1, kCeiling = 2, kFurniture = 3, kTables = 4 };
// The nine buttons that light while the pointer is over them.
enum ConstructorButton : int {
    kKitchenButton = kConstructorCategories,
    kBedroomButton,
    kReturnButton,
    kCompanyButton,
    kConstructorButtons,
};

// The tables of one room: its files (layerFiles[category][variant] and
// strips[category], from the content manifest; variant v uses the file with
// the digit v + 1) and the order its layers are laid in.
struct ConstructorRoom : content::RoomFiles {
    int layerOrder[kConstructorCategories];  // later layers cover earlier ones
};
extern const ConstructorRoom kConstructorRooms[kConstructorRoomCount];

// What the user chose: the room and each category's variant. It lasts from
// one opening of the constructor to the next for the run.
struct RoomChoice {
    int room = kKitchen;
    int variant[kConstructorCategories] = {0, 0, 0, 0, 0};
};

// The layer file of a category in the chosen room and variant.
const char *LayerFile(const RoomChoice &choice, int category);

// Lays 24-bit rows of kRoomStride bytes over out in the given order: every
// pixel that is not pure black replaces what lies below it; a null layer is
// left out.
void ComposeLayers(BYTE *out, const BYTE *const layers[kConstructorCategories],
                   const int order[kConstructorCategories]);

// The screen's parts (window pixels, right and bottom exclusive).
inline constexpr RECT kVariantStripRect = ToRect(content::kConstructorStrip);
enum : int {
    kVariantStripTop = content::kConstructorStrip.top,
    kVariantHeight = content::kConstructorVariantHeight,
    kStripWidth = content::kConstructorStrip.width,
    kStripHeight = content::kConstructorStrip.height
};
static_assert(std::size(content::kConstructorSquare) == kConstructorCategories);
inline constexpr RECT kCategorySquares[kConstructorCategories] = {
    ToRect(content::kConstructorSquare[0]), ToRect(content::kConstructorSquare[1]),
    ToRect(content::kConstructorSquare[2]), ToRect(content::kConstructorSquare[3]),
    ToRect(content::kConstructorSquare[4])};
// Where each button's lit picture is drawn: the category labels under their
// squares, then the buttons themselves.
static_assert(std::size(content::kConstructorButton) == kConstructorButtons);
inline constexpr RECT kConstructorButtonRects[kConstructorButtons] = {
    ToRect(content::kConstructorButton[0].place), ToRect(content::kConstructorButton[1].place),
    ToRect(content::kConstructorButton[2].place), ToRect(content::kConstructorButton[3].place),
    ToRect(content::kConstructorButton[4].place), ToRect(content::kConstructorButton[5].place),
    ToRect(content::kConstructorButton[6].place), ToRect(content::kConstructorButton[7].place),
    ToRect(content::kConstructorButton[8].place)};

// Whether p lies in r, right and bottom exclusive.
bool PointInArea(const RECT &r, POINT p);
// The variant under a point of the strip (the last one reaches to the
// strip's bottom), or -1 outside the strip.
int VariantAt(POINT p);
// The category square under a point, or -1.
int CategoryAt(POINT p);
// The room button under a point, or -1.
int RoomAt(POINT p);
// Whether the pointer at p lights the button: a category's square lights its
// label, the other buttons light themselves.
bool ButtonHovered(int button, POINT p);
// The y of the marker's tip beside a variant of the strip.
constexpr int VariantMarkerY(int variant) { return kVariantStripTop + kVariantHeight * variant + kVariantHeight / 2; }
