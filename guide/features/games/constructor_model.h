// The interior constructor's rooms without a window: which layer pictures a
// room is laid from, in which order, how they cover one another, and where
// the screen's parts lie.
#pragma once
#include <windows.h>  // BYTE, POINT and RECT only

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

// The tables of one room. Variant v uses the file with the digit v + 1.
struct ConstructorRoom {
    const char *layerFiles[kConstructorCategories][kConstructorVariants];
    const char *strips[kConstructorCategories];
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
inline constexpr RECT kVariantStripRect{20, 26, 167, 576};
enum : int { kVariantStripTop = 26, kVariantHeight = 110, kStripWidth = 147, kStripHeight = 550 };
inline constexpr RECT kCategorySquares[kConstructorCategories] = {
    {200, 43, 280, 103}, {294, 43, 374, 103}, {388, 43, 468, 103}, {482, 43, 562, 103}, {576, 43, 656, 103}};
// Where each button's lit picture is drawn: the category labels under their
// squares, then the buttons themselves.
inline constexpr RECT kConstructorButtonRects[kConstructorButtons] = {
    {200, 103, 280, 127}, {294, 103, 374, 127}, {388, 103, 468, 127}, {482, 103, 562, 127}, {577, 103, 657, 127},
    {667, 38, 721, 66},   {724, 38, 792, 63},   {708, 579, 800, 600}, {197, 562, 327, 600}};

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
