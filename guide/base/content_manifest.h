// The content tree as the program knows it: the fixed names of the files it
// opens by a name of its own and what each is read as, and where the buttons
// that show them sit on the screen. The screens are built from it, the disc
// checker looks for every file it names, and the tests click where it places
// things. Plain data: no windows here, so tools and tests read it too.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace content {

// What a file is read as: it decides the decoder that opens it.
enum class Kind { Picture, Icon, Movie, Midi, Wave, Text, Scenario };

// A placed rectangle of the 800 x 600 screen area (or of a small window's
// client area): left, top, width, height.
struct Rect {
    int left, top, width, height;
    constexpr int Right() const { return left + width; }
    constexpr int Bottom() const { return top + height; }
    constexpr int CentreX() const { return left + width / 2; }
    constexpr int CentreY() const { return top + height / 2; }
    constexpr bool operator==(const Rect &) const = default;
};

// A button with four state pictures: folder + name + ".0.bmp" .. ".3.bmp".
struct Button {
    const char *name;
    Rect place;
};
inline constexpr int kButtonStates = 4;

inline constexpr char kMainFolder[] = "Main_Window\\";

// The bottom bar of the main screen and of every section screen (pictures in
// kMainFolder). The last place holds Exit on the main screen and Return on a
// section screen.
enum BarItem { kBarCatalogue, kBarVocabulary, kBarFun, kBarOptions, kBarAbout, kBarExit, kBarItems };
inline constexpr Button kBar[kBarItems] = {
    {"Catalogue", {201, 580, 78, 20}}, {"Vocabulary", {287, 580, 94, 20}}, {"Fun", {391, 580, 97, 20}},
    {"Options", {496, 580, 96, 20}},   {"About", {599, 580, 115, 20}},     {"Exit", {719, 580, 71, 20}},
};
inline constexpr char kReturnButton[] = "Return";

struct Topic {
    const char *name;  // button pictures in the section's folder
    Rect place;
    const char *scenario;  // the slide show the button starts
};

// A section: its button and preview on the main screen, and its own screen.
struct Section {
    const char *button;   // main-screen button pictures in kMainFolder
    Rect place;           // of that button
    const char *preview;  // picture in kMainFolder shown while the pointer is on the button
    const char *folder;
    const char *background;  // in the folder
    const char *movie;       // the looping back movie
    Rect movieWindow;
    std::span<const Topic> topics;
    bool fixedScenarios;  // the scenario belongs to the topic's button class
};

inline constexpr Topic kTraditionsTopics[] = {
    {"Cottedges", {0, 396, 249, 25}, "Traditions_Window\\Cottedges.Slide.Show.Txt"},
    {"Shale", {0, 424, 249, 25}, "Traditions_Window\\Shale.Slide.Show.Txt"},
    {"Fahverk", {0, 453, 249, 25}, "Traditions_Window\\Fahverk.Slide.Show.Txt"},
    {"USA", {0, 483, 249, 25}, "Traditions_Window\\USA.Slide.Show.Txt"},
    {"Russian", {0, 512, 249, 25}, "Traditions_Window\\Russian.Slide.Show.Txt"},
    {"New", {0, 542, 249, 25}, "Traditions_Window\\New.Slide.Show.Txt"},
};
inline constexpr Topic kModernTopics[] = {
    {"Tendentions", {614, 277, 115, 35}, "Modern_Window\\Tendentions.Slide.Show.Txt"},
    {"Portals", {614, 321, 105, 33}, "Modern_Window\\Portals.Slide.Show.Txt"},
    {"Windows", {614, 362, 65, 31}, "Modern_Window\\Windows.Slide.Show.Txt"},
    {"Garden", {614, 403, 124, 34}, "Modern_Window\\Garden.Slide.Show.Txt"},
    {"Lawer", {614, 446, 168, 35}, "Modern_Window\\Lawer.Slide.Show.Txt"},
};
inline constexpr Topic kEquipmentTopics[] = {
    {"Water", {0, 256, 201, 27}, "Equipment_Window\\Water.Slide.Show.Txt"},
    {"Heat", {0, 290, 168, 30}, "Equipment_Window\\Heat.Slide.Show.Txt"},
    {"Clime", {0, 327, 188, 29}, "Equipment_Window\\Clime.Slide.Show.Txt"},
    {"Power", {0, 362, 236, 29}, "Equipment_Window\\Power.Slide.Show.Txt"},
    {"Toilet", {0, 399, 172, 28}, "Equipment_Window\\Toilet.Slide.Show.Txt"},
};
inline constexpr Topic kTechnologyTopics[] = {
    {"Founding", {0, 219, 144, 24}, "Technology_Window\\Founding.Slide.Show.Txt"},
    {"Walls", {0, 250, 144, 23}, "Technology_Window\\Walls.Slide.Show.Txt"},
    {"Perek", {0, 279, 143, 24}, "Technology_Window\\Perek.Slide.Show.Txt"},
    {"Roof", {0, 310, 143, 23}, "Technology_Window\\Roof.Slide.Show.Txt"},
    {"Face", {0, 340, 171, 23}, "Technology_Window\\Face.Slide.Show.Txt"},
    {"Key", {0, 369, 232, 24}, "Technology_Window\\Key.Slide.Show.Txt"},
};
inline constexpr Topic kInteriorTopics[] = {
    {"Planning", {627, 232, 162, 37}, "Interior_Window\\Planning.Slide.Show.Txt"},
    {"Light", {565, 268, 224, 56}, "Interior_Window\\Light.Slide.Show.Txt"},
    {"Staircase", {659, 325, 126, 32}, "Interior_Window\\Staircase.Slide.Show.Txt"},
    {"Oven", {621, 359, 164, 33}, "Interior_Window\\Oven.Slide.Show.Txt"},
    {"Materials", {641, 396, 145, 48}, "Interior_Window\\Materials.Slide.Show.Txt"},
    {"Country", {599, 447, 189, 35}, "Interior_Window\\Country.Slide.Show.Txt"},
    {"Torvi", {646, 486, 154, 39}, "Interior_Window\\Torvi.Slide.Show.Txt"},
};
// The disc names these scenarios in lower case, and "WaterPools" plays "Water".
inline constexpr Topic kLandscapesTopics[] = {
    {"Location", {0, 330, 208, 55}, "Landscapes_Window\\Location.slide.show.txt"},
    {"Planning", {0, 384, 240, 52}, "Landscapes_Window\\Planning.slide.show.txt"},
    {"WaterPools", {0, 435, 122, 54}, "Landscapes_Window\\Water.slide.show.txt"},
    {"Materials", {0, 486, 342, 56}, "Landscapes_Window\\Materials.slide.show.txt"},
};

// In the order of the sections down the main screen's left side: Traditions,
// Modern, Equipment, Technology, Interior, Landscapes.
inline constexpr int kSections = 6;
inline constexpr Section kSection[kSections] = {
    {"Traditions",
     {0, 148, 310, 41},
     "Pic-History.Bmp",
     "Traditions_Window\\",
     "Traditions.jpg",
     "Traditions_Window\\Back_Movie.Avi",
     {561, 41, 220, 165},
     kTraditionsTopics,
     false},
    {"Modern",
     {0, 190, 310, 41},
     "Pic-Modern.Bmp",
     "Modern_Window\\",
     "Modern.jpg",
     "Modern_Window\\Back_Movie.Avi",
     {559, 37, 220, 165},
     kModernTopics,
     false},
    {"Equipment",
     {0, 274, 278, 42},
     "Pic-Equip.Bmp",
     "Equipment_Window\\",
     "Equipment.jpg",
     "Equipment_Window\\Back_Movie.Avi",
     {12, 32, 220, 165},
     kEquipmentTopics,
     false},
    {"Technology",
     {0, 233, 305, 41},
     "Pic-Build.Bmp",
     "Technology_Window\\",
     "Technology.jpg",
     "Technology_Window\\Back_Movie.Avi",
     {12, 33, 220, 165},
     kTechnologyTopics,
     false},
    {"Interior",
     {0, 316, 276, 41},
     "Pic-Interiors.Bmp",
     "Interior_Window\\",
     "Interior.jpg",
     "Interior_Window\\Back_Movie.Avi",
     {561, 41, 220, 165},
     kInteriorTopics,
     false},
    {"Landscape",
     {0, 357, 280, 42},
     "Pic-Landscp.Bmp",
     "Landscapes_Window\\",
     "Landscapes.jpg",
     "Landscapes_Window\\Back_Movie.Avi",
     {5, 28, 220, 165},
     kLandscapesTopics,
     true},
};

// The slide show's control bar (pictures named by the scenario's folder).
enum ShowControl { kShowStop, kShowPlay, kShowBack, kShowForward, kShowRewind, kShowEnd, kShowExit, kShowControls };
inline constexpr Button kShowControl[kShowControls] = {
    {"Stop", {419, 537, 63, 31}},    {"Play", {357, 537, 63, 31}},   {"Back", {554, 537, 61, 31}},
    {"Forward", {614, 537, 61, 31}}, {"Rewind", {491, 537, 63, 31}}, {"End", {676, 537, 61, 31}},
    {"Exit", {738, 531, 61, 44}},
};
// The show's own Options button: the bar's pictures (in kMainFolder), further right.
inline constexpr Button kShowOptions{"Options", {704, 580, 96, 20}};

// The exit window's answers (client coordinates of the 350 x 250 window).
inline constexpr char kExitFolder[] = "Main_Window\\Exit\\";
inline constexpr Button kExitYesButton{"Yes", {147, 135, 65, 38}};
inline constexpr Button kExitNoButton{"No", {214, 135, 69, 38}};

struct File {
    std::string name;  // as the program names it: backslashes, relative to the disc
    Kind kind;
};

// Every file the program opens by a name of its own (not one a scenario, a
// text page or a table gives), in a fixed order: the screens' pictures and
// films, the button pictures of every state, the tables, the side windows'
// and the games' files.
const std::vector<File> &FixedFiles();

// The state pictures of a button: folder + name + ".N.bmp".
std::string ButtonPicture(const char *folder, const char *name, int state);

}  // namespace content
