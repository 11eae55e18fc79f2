// The constructor's rooms without a window: the laying of the layers, which
// file each category and variant takes in each room, and where the pointer
// hits the screen's parts.
#include "features/games/constructor_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The members follow the byte order of a 24-bit Windows bitmap, so the values in the cases read
// blue, green, red.
struct Px {
    BYTE b, g, r;
};

// Five layers of one row each, a pixel given per layer at x 0.
std::vector<BYTE> ComposeOnePixel(const Px (&pixels)[5], const int (&order)[5]) {
    // Each layer is a buffer of the whole room's size, as ComposeLayers takes no dimensions. Only
    // the first three bytes are set, the pixel at x 0 of the first row in memory.
    std::vector<std::vector<BYTE>> layers(5, std::vector<BYTE>(size_t(kRoomStride) * kRoomHeight, 0));
    const BYTE *pointers[5];
    for (int c = 0; c < 5; ++c) {
        layers[c][0] = pixels[c].b;
        layers[c][1] = pixels[c].g;
        layers[c][2] = pixels[c].r;
        // These pointers stay valid because the inner vectors are not resized before the call.
        pointers[c] = layers[c].data();
    }
    std::vector<BYTE> out(size_t(kRoomStride) * kRoomHeight, 0);
    ComposeLayers(out.data(), pointers, order);
    return {out[0], out[1], out[2]};
}

TEST(ComposeLayers, PureBlackIsTransparentAndLaterLayersCoverEarlierOnes) {
    const int kitchen[5] = {0, 1, 2, 3, 4};
    // An order lists layer indices from the bottom to the top. With layers 3 and 4 both opaque,
    // the kitchen shows 4 and the bedroom 3.
    const int bedroom[5] = {0, 1, 2, 4, 3};
    struct Case {
        const char *what;
        Px pixels[5];
        const int *order;
        Px expected;
    } cases[] = {
        {"black everywhere stays black", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, kitchen, {0, 0, 0}},
        {"only the floor", {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, kitchen, {1, 2, 3}},
        {"the top-most opaque layer wins", {{9, 9, 9}, {8, 8, 8}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, kitchen, {8, 8, 8}},
        {"one non-zero byte is opaque", {{9, 9, 9}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, kitchen, {0, 0, 1}},
        {"blue alone is opaque", {{9, 9, 9}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, kitchen, {1, 0, 0}},
        {"kitchen: tables over furniture", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 3, 3}, {4, 4, 4}}, kitchen, {4, 4, 4}},
        {"bedroom: the bed over furnishings",
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 3, 3}, {4, 4, 4}},
         bedroom,
         {3, 3, 3}},
        {"bedroom: furnishings show beside the bed",
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 4, 4}},
         bedroom,
         {4, 4, 4}},
    };
    for (const Case &k : cases) {
        int order[5];
        // ComposeOnePixel takes a reference to an array of five, to which a pointer cannot bind,
        // so the order is copied; sizeof here measures the local array.
        std::memcpy(order, k.order, sizeof order);
        const std::vector<BYTE> got = ComposeOnePixel(k.pixels, order);
        EXPECT_EQ(got, (std::vector<BYTE>{k.expected.b, k.expected.g, k.expected.r})) << k.what;
    }
}

TEST(ComposeLayers, AMissingLayerLeavesTheOthers) {
    std::vector<BYTE> floor(size_t(kRoomStride) * kRoomHeight, 0x50);
    // A null entry stands for a missing layer: it is passed over and the floor shows through.
    const BYTE *layers[5] = {floor.data(), nullptr, nullptr, nullptr, nullptr};
    const int order[5] = {0, 1, 2, 3, 4};
    std::vector<BYTE> out(floor.size(), 0);
    ComposeLayers(out.data(), layers, order);
    // Every pixel byte of every row, the last one included; padding untouched.
    EXPECT_EQ(out[size_t(kRoomStride) * (kRoomHeight - 1) + 3 * (kRoomWidth - 1) + 2], 0x50);
    // The floor buffer is 0x50 in its padding too, so a 0 here shows that copying ends with a
    // row's last pixel and does not run over the full stride.
    EXPECT_EQ(out[size_t(kRoomStride) - 1], 0);
}

TEST(LayerFile, TheRoomsTablesWithTheVariantDigitAndTheSameVariantsInBothRooms) {
    RoomChoice choice;
    // Variants count from 0 and the digits in file names from 1, so 3 gives kit4 and spl4, while
    // categories left alone give 1. One choice serves both rooms; the loop changes just its room.
    choice.variant[kFloor] = 3;
    choice.variant[kTables] = 4;
    struct Case {
        int room, category;
        const char *file;
    } cases[] = {
        {kKitchen, kFloor, "kit4-pol.bmp"},     {kKitchen, kWalls, "kit1-wal.bmp"},
        {kKitchen, kFurniture, "kit1-kit.bmp"}, {kKitchen, kTables, "kit5-sto.bmp"},
        {kBedroom, kFloor, "spl4-pol.bmp"},     {kBedroom, kCeiling, "spl1-pot.bmp"},
        {kBedroom, kFurniture, "spl1-bed.bmp"}, {kBedroom, kTables, "spl5-obs.bmp"},
    };
    for (const Case &k : cases) {
        choice.room = k.room;
        EXPECT_STREQ(LayerFile(choice, k.category), k.file) << "room " << k.room << ", category " << k.category;
    }
}

// The strip covers x 20 to 166 and starts at y 26, so y 136 gives (136 - 26) / 110 = 1 and y 575
// gives 549 / 110 = 4. The points sit on both sides of the edges, and -1 means no hit.
TEST(ConstructorHits, VariantsCategoriesAndRooms) {
    struct Case {
        POINT p;
        int variant, category, room;
    } cases[] = {
        {{20, 26}, 0, -1, -1},         {{166, 135}, 0, -1, -1},
        {{100, 136}, 1, -1, -1},  // strip rows of 110 pixels
        {{100, 575}, 4, -1, -1},  // the last reaches the bottom
        {{19, 100}, -1, -1, -1},       {{167, 100}, -1, -1, -1},
        {{100, 576}, -1, -1, -1},      {{100, 25}, -1, -1, -1},
        {{200, 43}, -1, 0, -1},        {{279, 102}, -1, 0, -1},
        {{280, 60}, -1, -1, -1},                                  // between two squares
        {{600, 60}, -1, 4, -1},        {{300, 103}, -1, -1, -1},  // a label is no square
        {{667, 38}, -1, -1, kKitchen}, {{720, 65}, -1, -1, kKitchen},
        {{722, 50}, -1, -1, -1},       {{724, 38}, -1, -1, kBedroom},
        {{791, 62}, -1, -1, kBedroom}, {{750, 63}, -1, -1, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.p.x) + ", " + std::to_string(k.p.y));
        // Each point is put to all three functions, so a hit in one part must be a miss in the
        // other two.
        EXPECT_EQ(VariantAt(k.p), k.variant);
        EXPECT_EQ(CategoryAt(k.p), k.category);
        EXPECT_EQ(RoomAt(k.p), k.room);
    }
}

TEST(ButtonHovered, ASquareLightsItsLabelAndTheOtherButtonsThemselves) {
    // Category numbers serve as button numbers too, which is why kWalls can be passed here.
    EXPECT_TRUE(ButtonHovered(kWalls, POINT{300, 60}));    // the walls square
    EXPECT_FALSE(ButtonHovered(kWalls, POINT{300, 110}));  // its label, where the picture goes
    EXPECT_TRUE(ButtonHovered(kReturnButton, POINT{750, 590}));
    EXPECT_TRUE(ButtonHovered(kCompanyButton, POINT{197, 562}));
    EXPECT_FALSE(ButtonHovered(kCompanyButton, POINT{327, 580}));
    // A point away from the controls lights none of the buttons, the category ones included.
    for (int b = 0; b < kConstructorButtons; ++b) EXPECT_FALSE(ButtonHovered(b, POINT{450, 300})) << b;
}

}  // namespace
