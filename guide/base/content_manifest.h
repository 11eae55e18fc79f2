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

// A button with four state pictures: folder + name + the state's suffix
// (inactive, normal, hover, pressed).
struct Button {
    const char *name;
    Rect place;
};
inline constexpr int kButtonStates = 4;
inline constexpr const char *kButtonSuffix[kButtonStates] = {".0.bmp", ".1.bmp", ".2.bmp", ".3.bmp"};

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
// Where the main screen shows the preview of the section button under the pointer.
inline constexpr Rect kPreviewPlace{556, 12, 220, 165};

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

// The exit window, centred on the display, and its answers (client coordinates).
inline constexpr int kExitWidth = 350, kExitHeight = 250;
inline constexpr char kExitFolder[] = "Main_Window\\Exit\\";
inline constexpr Button kExitYesButton{"Yes", {147, 135, 65, 38}};
inline constexpr Button kExitNoButton{"No", {214, 135, 69, 38}};

// The films before the main screen, the main screen's own picture, the bar
// the slide shows draw under their control buttons, and the music of the
// screens.
inline constexpr char kStartMovie[] = "Main_Window\\Start.Avi";
inline constexpr char kIntroMovie[] = "Main_Window\\Intro.Avi";
inline constexpr char kMainBackground[] = "MainScreen.jpg";  // in kMainFolder
inline constexpr char kBottomBar[] = "Main_Window\\Bottom_Bar.bmp";
inline constexpr char kMainMusic[] = "Music\\Ralv27m1.mid";
inline constexpr char kExitBackground[] = "Main_Window\\Exit\\Background.jpg";

// A picture of a small window or a game and where it goes: client
// coordinates of its window. The picture is null where the place is only a
// hot area.
struct Item {
    const char *picture;
    Rect place;
};

// The options pop-up: 200 x 75 at its place on the screen area, its own
// picture, then the check mark and the three rows' lit pictures.
inline constexpr Rect kOptionsPlace{496, 503, 200, 75};
inline constexpr char kOptionsFolder[] = "Main_Window\\Options\\";
inline constexpr const char *kOptionsPicture[] = {"Options.Bmp", "Check_Box.Bmp", "Music.Bmp", "Speech.Bmp",
                                                  "Volume.Bmp"};
// Music and speech check marks, then the music, speech and volume rows' lit places.
inline constexpr Rect kOptionsPlaces[] = {
    {166, 5, 19, 18}, {166, 29, 19, 18}, {17, 7, 60, 16}, {17, 31, 46, 14}, {16, 51, 173, 24},
};
// The rows a click switches or opens: music, speech, volume.
inline constexpr Rect kOptionsRows[] = {{0, 0, 200, 25}, {0, 25, 200, 25}, {0, 50, 200, 25}};

// The fun menu: two lines of 25 pixels at its place on the screen area.
inline constexpr Rect kFunMenuPlace{392, 528, 200, 50};
inline constexpr char kFunFolder[] = "Main_Window\\Fun\\";
inline constexpr char kFunMenuPicture[] = "Relax_Menu.Bmp";
inline constexpr char kFunPuzzlePicture[] = "Puzzle.Bmp";
inline constexpr char kFunConstructorPicture[] = "Constructor.Bmp";
// The puzzle's line, then the constructor's (client coordinates).
inline constexpr Rect kFunMenuLines[] = {{0, 0, 200, 25}, {0, 25, 200, 25}};

// The about and company windows: a main picture, numbered pages (folder +
// pagePrefix + N + ".jpg", N from 1) shown in turn in a place of it, and the
// company's looping film.
struct Presentation {
    const char *folder;
    const char *mainPicture;  // in the folder
    const char *pagePrefix;
    int pageCount;
    Rect pages;  // on the screen area
};
inline constexpr Presentation kAbout{"Main_Window\\About\\", "About.jpg", "About-", 5, {150, 322, 500, 162}};
inline constexpr Presentation kCompany{"Main_Window\\Torvi\\", "Torvi.jpg", "Torvi-", 6, {194, 148, 251, 116}};
inline constexpr char kCompanyMovie[] = "Main_Window\\Torvi\\Torvi.Avi";
inline constexpr Rect kCompanyMovieWindow{451, 22, 320, 240};

// The catalogue tables, and the glossary's.
inline constexpr char kFirmTable[] = "firma.txt";
inline constexpr char kServiceTable[] = "service.txt";
inline constexpr char kProductTable[] = "product.txt";
inline constexpr char kFirmServiceTable[] = "firmserv.txt";
inline constexpr char kFirmProductTable[] = "firmprod.txt";
inline constexpr char kGlossaryTable[] = "glossary.txt";

// The catalogue window (over the whole screen area): its picture, the search
// box's caret, and its items in the order the keyboard's Tab walks them: Ok,
// next firm, previous firm, by products, by services, show all, the search box.
inline constexpr char kCatalogueBackground[] = "Database_Source\\db screen.jpg";
inline constexpr char kCatalogueCaret[] = "Database_Source\\Caret.bmp";
inline constexpr Item kCatalogueItem[] = {
    {"Database_Source\\ok_1.bmp", {753, 569, 40, 31}},  {"Database_Source\\nr_1.bmp", {705, 485, 32, 20}},
    {"Database_Source\\pr_1.bmp", {662, 485, 32, 20}},  {"Database_Source\\st_1.bmp", {380, 579, 105, 20}},
    {"Database_Source\\su_1.bmp", {494, 579, 102, 20}}, {"Database_Source\\sa_1.bmp", {605, 579, 104, 20}},
    {"Database_Source\\edit.bmp", {41, 575, 191, 17}},
};

// The catalogue's selection window, 340 x 535 at an offset of the catalogue's
// place: its picture, the list's check mark, and its items: Ok, mark all, mark
// none, the scroll arrows up and down, the thumb, the thumb's track.
inline constexpr Rect kSelectionPlace{460, 28, 340, 535};
inline constexpr char kSelectionBackground[] = "Database_Source\\db list.jpg";
inline constexpr char kSelectionCheck[] = "Database_Source\\checker.ico";
inline constexpr Item kSelectionItem[] = {
    {"Database_Source\\dblok_1.bmp", {254, 480, 67, 35}},
    {"Database_Source\\mrka_1.bmp", {16, 460, 145, 20}},
    {"Database_Source\\mrkn_1.bmp", {170, 460, 135, 20}},
    {"Database_Source\\sbup_1.bmp", {309, 35, 18, 11}},
    {"Database_Source\\sbdn_1.bmp", {309, 452, 18, 11}},
    {"Database_Source\\sboff.bmp", {306, 46, 23, 29}},
    {nullptr, {306, 46, 23, 403}},
};

// The glossary window (over the whole screen area): its picture and icon, the
// letters of the alphabet in order, then Ok, next page and previous page.
inline constexpr char kGlossaryBackground[] = "Glossary_Source\\Glossary.jpg";
inline constexpr char kGlossaryIcon[] = "Glossary_Source\\Glossary.ico";
inline constexpr int kGlossaryLetters = 28;
inline constexpr Item kGlossaryItem[] = {
    {"Glossary_Source\\0.bmp", {25, 27, 28, 24}},      {"Glossary_Source\\1.bmp", {53, 27, 23, 24}},
    {"Glossary_Source\\2.bmp", {76, 27, 24, 24}},      {"Glossary_Source\\3.bmp", {100, 27, 23, 24}},
    {"Glossary_Source\\4.bmp", {123, 27, 27, 24}},     {"Glossary_Source\\5.bmp", {150, 27, 24, 24}},
    {"Glossary_Source\\6.bmp", {174, 27, 35, 24}},     {"Glossary_Source\\7.bmp", {209, 27, 23, 24}},
    {"Glossary_Source\\8.bmp", {232, 27, 27, 24}},     {"Glossary_Source\\9.bmp", {259, 27, 26, 24}},
    {"Glossary_Source\\10.bmp", {285, 27, 27, 24}},    {"Glossary_Source\\11.bmp", {312, 27, 28, 24}},
    {"Glossary_Source\\12.bmp", {340, 27, 26, 24}},    {"Glossary_Source\\13.bmp", {366, 27, 28, 24}},
    {"Glossary_Source\\14.bmp", {394, 27, 26, 24}},    {"Glossary_Source\\15.bmp", {420, 27, 24, 24}},
    {"Glossary_Source\\16.bmp", {444, 27, 23, 24}},    {"Glossary_Source\\17.bmp", {467, 27, 23, 24}},
    {"Glossary_Source\\18.bmp", {490, 27, 25, 24}},    {"Glossary_Source\\19.bmp", {515, 27, 29, 24}},
    {"Glossary_Source\\20.bmp", {544, 27, 25, 24}},    {"Glossary_Source\\21.bmp", {569, 27, 27, 24}},
    {"Glossary_Source\\22.bmp", {596, 27, 26, 24}},    {"Glossary_Source\\23.bmp", {622, 27, 32, 24}},
    {"Glossary_Source\\24.bmp", {654, 27, 34, 24}},    {"Glossary_Source\\25.bmp", {688, 27, 25, 24}},
    {"Glossary_Source\\26.bmp", {713, 27, 33, 24}},    {"Glossary_Source\\27.bmp", {746, 27, 24, 24}},
    {"Glossary_Source\\Ok.bmp", {716, 564, 65, 35}},   {"Glossary_Source\\next.bmp", {690, 535, 31, 19}},
    {"Glossary_Source\\prev.bmp", {656, 535, 31, 19}},
};

// The puzzle (over the whole screen area): its picture, the marker of the
// chosen picture, the Exit and Shuffle buttons, the five pictures with their
// music and the places of their thumbnails, and its sounds.
inline constexpr char kPuzzleBackground[] = "Puzzle_Source\\bg.jpg";
inline constexpr char kPuzzleMarker[] = "Puzzle_Source\\puzzle.ico";
inline constexpr Item kPuzzleExit{"Puzzle_Source\\exit.bmp", {698, 579, 102, 21}};
inline constexpr Item kPuzzleShuffle{"Puzzle_Source\\rand.bmp", {569, 579, 100, 21}};
inline constexpr int kPuzzlePictures = 5;
// Picture n (from 0) is the prefix, n + 1 and ".jpg"; its music the same with ".mid".
inline constexpr char kPuzzlePicturePrefix[] = "Puzzle_Source\\puzzle";
constexpr Rect PuzzleThumbnail(int n) { return {26, 23 + 111 * n, 131, 109}; }
inline constexpr char kPuzzleRefusalSound[] = "Puzzle_Source\\Wop.wav";
inline constexpr char kPuzzleMoveSound[] = "Puzzle_Source\\Switch.wav";
inline constexpr char kPuzzleWinSound[] = "Puzzle_Source\\Hockey.wav";

// The interior constructor (over the whole screen area): its picture, its
// buttons (the five category labels, the kitchen and bedroom, Return, and the
// company's button) and, for each room, the layer pictures of every category
// and variant and the strips that show a category's variants.
inline constexpr char kConstructorFolder[] = "Constructor\\";
inline constexpr char kConstructorBackground[] = "Background.jpg";  // in the folder
inline constexpr Item kConstructorButton[] = {
    {"Constructor\\Buttons\\Floor.bmp", {200, 103, 80, 24}},
    {"Constructor\\Buttons\\Walls.bmp", {294, 103, 80, 24}},
    {"Constructor\\Buttons\\Ceiling.bmp", {388, 103, 80, 24}},
    {"Constructor\\Buttons\\Furniture.bmp", {482, 103, 80, 24}},
    {"Constructor\\Buttons\\Tables.bmp", {577, 103, 80, 24}},
    {"Constructor\\Buttons\\Kitchen.bmp", {667, 38, 54, 28}},
    {"Constructor\\Buttons\\Bedroom.bmp", {724, 38, 68, 25}},
    {"Constructor\\Buttons\\Return.bmp", {708, 579, 92, 21}},
    {"Constructor\\Buttons\\Torvi.bmp", {197, 562, 130, 38}},
};
// The category squares: a click chooses the category, the pointer over one
// lights its label.
inline constexpr Rect kConstructorSquare[] = {
    {200, 43, 80, 60}, {294, 43, 80, 60}, {388, 43, 80, 60}, {482, 43, 80, 60}, {576, 43, 80, 60}};
// The strip of a category's variants: five of kConstructorVariantHeight from its top.
inline constexpr Rect kConstructorStrip{20, 26, 147, 550};
inline constexpr int kConstructorVariantHeight = 110;
struct RoomFiles {
    const char *layerFiles[5][5];  // [category][variant], in the folder
    const char *strips[5];         // [category], in the folder
};
inline constexpr RoomFiles kConstructorRoom[] = {
    {{{"kit1-pol.bmp", "kit2-pol.bmp", "kit3-pol.bmp", "kit4-pol.bmp", "kit5-pol.bmp"},
      {"kit1-wal.bmp", "kit2-wal.bmp", "kit3-wal.bmp", "kit4-wal.bmp", "kit5-wal.bmp"},
      {"kit1-pot.bmp", "kit2-pot.bmp", "kit3-pot.bmp", "kit4-pot.bmp", "kit5-pot.bmp"},
      {"kit1-kit.bmp", "kit2-kit.bmp", "kit3-kit.bmp", "kit4-kit.bmp", "kit5-kit.bmp"},
      {"kit1-sto.bmp", "kit2-sto.bmp", "kit3-sto.bmp", "kit4-sto.bmp", "kit5-sto.bmp"}},
     {"kit-pol-5.jpg", "kit-wall-5.jpg", "kit-pot-5.jpg", "kit-mebl-5.jpg", "kit-sto-5.jpg"}},
    {{{"spl1-pol.bmp", "spl2-pol.bmp", "spl3-pol.bmp", "spl4-pol.bmp", "spl5-pol.bmp"},
      {"spl1-wal.bmp", "spl2-wal.bmp", "spl3-wal.bmp", "spl4-wal.bmp", "spl5-wal.bmp"},
      {"spl1-pot.bmp", "spl2-pot.bmp", "spl3-pot.bmp", "spl4-pot.bmp", "spl5-pot.bmp"},
      {"spl1-bed.bmp", "spl2-bed.bmp", "spl3-bed.bmp", "spl4-bed.bmp", "spl5-bed.bmp"},
      {"spl1-obs.bmp", "spl2-obs.bmp", "spl3-obs.bmp", "spl4-obs.bmp", "spl5-obs.bmp"}},
     {"spal-pol-5.jpg", "spal-wall-5.jpg", "spal-pot-5.jpg", "spal-mebl-5.jpg", "spal-obst-5.jpg"}},
};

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
// Page n (from 1) of the about or company window.
std::string PresentationPage(const Presentation &p, int n);
// Picture n (from 0) of the puzzle, and its music.
std::string PuzzlePicture(int n);
std::string PuzzleMusic(int n);

}  // namespace content
