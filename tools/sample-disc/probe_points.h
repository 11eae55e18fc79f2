// Where the sample disc puts colours that tests can read back from the screen.
// Every full-screen background has a solid 16 x 16 block in its top-right
// corner (x 784..799, y 0..15, aligned to the JPEG blocks); read its centre.
// JPEG pictures keep these colours within a few units: compare with a tolerance
// of kJpegTolerance per channel. BMP pictures keep them exactly.
#pragma once
#include <cstdint>

namespace disc::probe {

struct Point {
    int x, y;
};
struct Colour {
    uint8_t r, g, b;
};

constexpr int kJpegTolerance = 10;

// Full-screen backgrounds (screen-area coordinates).
constexpr Point kScreenPoint{792, 8};
constexpr Colour kMainScreen{210, 40, 120};
// Section order: Traditions, Modern, Equipment, Technology, Interior, Landscapes.
constexpr Colour kSectionScreen[6] = {{180, 90, 30}, {30, 120, 200}, {40, 160, 150},
                                      {120, 100, 60}, {170, 60, 60}, {60, 150, 50}};
// The slide-show background of each section's scenarios (same point).
constexpr Colour kSlideShowBackground[6] = {{230, 140, 60}, {80, 170, 240}, {90, 210, 190},
                                            {170, 150, 100}, {220, 110, 110}, {110, 200, 90}};
constexpr Colour kGlossary{60, 60, 160};
constexpr Colour kCatalogue{20, 90, 60};
constexpr Colour kPuzzle{130, 40, 170};
constexpr Colour kConstructor{200, 120, 0};
constexpr Colour kCompany{150, 0, 40};

// Pictures that are not full-screen, at their own point (window coordinates).
constexpr Point kSelectionPoint{332, 8};  // "db list.jpg", 340 x 535 window
constexpr Colour kSelection{240, 200, 40};
constexpr Point kAboutPoint{642, 58};  // "About.jpg" drawn at (150, 50)
constexpr Colour kAbout{0, 140, 140};
constexpr Point kExitPoint{342, 8};  // exit window, 350 x 250
constexpr Colour kExit{90, 90, 90};

// Slides: every slide picture (800 x 506, drawn at (0, 23)) has a solid block
// at picture x 784..799, y 0..15, that is screen point kSlidePoint. Its colour
// tells the section, the topic (index in the section's topic list) and the
// picture's number within the topic (1-based, as in its file name SlideN.jpg).
constexpr Point kSlidePoint{792, 31};
constexpr Colour SlideColour(int section, int topic, int picture) {
    return Colour{uint8_t(16 + 40 * section), uint8_t(16 + 36 * topic), uint8_t(40 + 50 * (picture - 1))};
}

// Screen buttons (BMP, exact): a 6-pixel stripe at the left edge of every
// main-screen, section and exit button carries the state's colour; read it at
// (left + 2, top + height / 2).
constexpr Colour kButtonState[4] = {{96, 96, 96}, {40, 90, 160}, {240, 180, 40}, {200, 40, 40}};

// Main-screen previews (BMP, exact): a 10 x 10 badge at preview (2..11, 2..11),
// on the screen at (556 + 6, 12 + 6); colour per section in the order above.
constexpr Point kPreviewPoint{562, 18};
constexpr Colour kPreview[6] = {{250, 120, 20}, {20, 160, 250}, {20, 220, 180},
                                {160, 130, 70}, {240, 70, 90}, {90, 220, 60}};

}  // namespace disc::probe
