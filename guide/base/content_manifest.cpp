/*
 * Turns the manifest's tables into one flat list of file names, each with the way it is read, and
 * composes the names that the tables hold only in parts. Collect walks the tables on the first
 * call of FixedFiles; later calls return the same vector. Button, page and puzzle names come from
 * the public helpers, so one rule makes them for the list and for other callers. A new row in a
 * table walked whole joins the list by itself, while a name standing alone needs its own add.
 */
#include "base/content_manifest.h"

namespace content {

namespace {

std::vector<File> Collect() {
    std::vector<File> files;
    auto add = [&](std::string name, Kind kind) { files.push_back({std::move(name), kind}); };
    // The folder constants end in a backslash, so plain joining makes a path.
    auto in = [](const char *folder, const char *name) { return std::string(folder) + name; };
    auto button = [&](const char *folder, const char *name) {
        for (int state = 0; state < kButtonStates; ++state) add(ButtonPicture(folder, name, state), Kind::Picture);
    };
    // An item without a picture, such as the track of the selection window's thumb, names no file
    // and is passed over.
    auto items = [&](std::span<const Item> list) {
        for (const Item &item : list)
            if (item.picture) add(item.picture, Kind::Picture);
    };

    add(in(kMainFolder, kMainBackground), Kind::Picture);
    for (const Section &s : kSection) add(in(kMainFolder, s.preview), Kind::Picture);
    add(kBottomBar, Kind::Picture);
    add(kStartMovie, Kind::Movie);
    add(kIntroMovie, Kind::Movie);
    add(kMainMusic, Kind::Midi);
    for (const char *name : {kFunMenuPicture, kFunPuzzlePicture, kFunConstructorPicture})
        add(in(kFunFolder, name), Kind::Picture);
    for (const char *name : kOptionsPicture) add(in(kOptionsFolder, name), Kind::Picture);
    add(kExitBackground, Kind::Picture);
    add(in(kAbout.folder, kAbout.mainPicture), Kind::Picture);
    add(in(kCompany.folder, kCompany.mainPicture), Kind::Picture);
    add(kCompanyMovie, Kind::Movie);
    for (const char *table :
         {kFirmTable, kServiceTable, kProductTable, kFirmServiceTable, kFirmProductTable, kGlossaryTable})
        add(table, Kind::Text);
    add(kCatalogueBackground, Kind::Picture);
    add(kSelectionBackground, Kind::Picture);
    items(kCatalogueItem);
    add(kCatalogueCaret, Kind::Picture);
    items(kSelectionItem);
    add(kSelectionCheck, Kind::Icon);
    add(kGlossaryBackground, Kind::Picture);
    add(kGlossaryIcon, Kind::Icon);
    // Skips the 28 letters and leaves the last three of the 31 items: Ok, next and previous. The
    // letters are added further down.
    items(std::span(kGlossaryItem).subspan(kGlossaryLetters));
    add(kPuzzleBackground, Kind::Picture);
    add(kPuzzleMarker, Kind::Icon);
    add(kPuzzleExit.picture, Kind::Picture);
    add(kPuzzleShuffle.picture, Kind::Picture);
    for (const char *sound : {kPuzzleRefusalSound, kPuzzleMoveSound, kPuzzleWinSound}) add(sound, Kind::Wave);
    add(in(kConstructorFolder, kConstructorBackground), Kind::Picture);

    for (const Section &s : kSection) button(kMainFolder, s.button);
    for (BarItem item : {kBarAbout, kBarExit, kBarOptions, kBarFun, kBarVocabulary, kBarCatalogue})
        button(kMainFolder, kBar[item].name);
    // Return has no row in kBar, since it takes Exit's place, so it is added by name.
    button(kMainFolder, kReturnButton);
    button(kExitFolder, kExitYesButton.name);
    button(kExitFolder, kExitNoButton.name);
    for (const Section &s : kSection) {
        add(in(s.folder, s.background), Kind::Picture);
        add(s.movie, Kind::Movie);
        for (const Topic &t : s.topics) {
            button(s.folder, t.name);
            add(t.scenario, Kind::Scenario);
        }
    }
    for (int n = 1; n <= kAbout.pageCount; ++n) add(PresentationPage(kAbout, n), Kind::Picture);
    for (int n = 1; n <= kCompany.pageCount; ++n) add(PresentationPage(kCompany, n), Kind::Picture);
    items(std::span(kGlossaryItem).first(kGlossaryLetters));
    for (int n = 0; n < kPuzzlePictures; ++n) {
        add(PuzzlePicture(n), Kind::Picture);
        add(PuzzleMusic(n), Kind::Midi);
    }
    items(kConstructorButton);
    // Both fives are the dimensions of layerFiles. With two rooms this gives 50 pictures, the
    // rooms alternating: kit1-pol.bmp, then spl1-pol.bmp.
    for (int category = 0; category < 5; ++category)
        for (int variant = 0; variant < 5; ++variant)
            for (const RoomFiles &room : kConstructorRoom)
                add(in(kConstructorFolder, room.layerFiles[category][variant]), Kind::Picture);
    for (const RoomFiles &room : kConstructorRoom)
        for (const char *strip : room.strips) add(in(kConstructorFolder, strip), Kind::Picture);
    return files;
}

}  // namespace

// The state indexes kButtonSuffix and must be 0 to 3; 2 gives the ending .2.bmp.
std::string ButtonPicture(const char *folder, const char *name, int state) {
    return std::string(folder) + name + kButtonSuffix[state];
}

std::string PresentationPage(const Presentation &p, int n) {
    return std::string(p.folder) + p.pagePrefix + std::to_string(n) + ".jpg";
}

// n counts from 0 but the files from 1, so 0 gives puzzle1.jpg and 4, the last, puzzle5.jpg.
std::string PuzzlePicture(int n) { return kPuzzlePicturePrefix + std::to_string(n + 1) + ".jpg"; }
std::string PuzzleMusic(int n) { return kPuzzlePicturePrefix + std::to_string(n + 1) + ".mid"; }

const std::vector<File> &FixedFiles() {
    static const std::vector<File> files = Collect();
    return files;
}

}  // namespace content
