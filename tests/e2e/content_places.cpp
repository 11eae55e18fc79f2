// Writes a walk script for the program's --script runner with the places of
// the items it names filled in: every "@name" becomes "X Y", the centre of
// that item on the 800 x 600 display, as the content manifest places it
// (comment lines stay as they are).
//   content_places < walk.in > walk.txt
//   content_places NAME...      prints the place of each
// Names: main.<section button>, bar.<bar button> (bar.Return is the section
// screens' Return), topic.<section folder>.<topic>, show.<control>,
// exit.Yes/No, catalogue.<item>, selection.<item>, glossary.Ok/Next/Previous,
// options.Music/Speech/Volume, fun.Puzzle/Constructor, puzzle.Exit/Shuffle,
// constructor.<button>.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "base/content_manifest.h"

namespace {

using content::Rect;

struct Point {
    int x, y;
};

Point Centre(const Rect &r) { return {r.CentreX(), r.CentreY()}; }
// For rectangles measured from their window's corner: an item centred at (30, 10) in a window at
// (100, 200) is at (130, 210) on the display.
Point In(const Rect &window, const Rect &r) { return {window.left + r.CentreX(), window.top + r.CentreY()}; }

// Builds the whole table from the manifest, so a script follows the layout when items move.
// Rectangles already in display coordinates go through Centre, those relative to a window through
// In.
std::map<std::string, Point> Places() {
    std::map<std::string, Point> places;
    for (const content::Section &s : content::kSection) {
        places["main." + std::string(s.button)] = Centre(s.place);
        std::string folder = s.folder;
        // Keeps the part before the first underscore, so ab_cd gives ab; a folder without one is
        // kept whole, since find then returns npos.
        folder = folder.substr(0, folder.find('_'));
        for (const content::Topic &t : s.topics) places["topic." + folder + "." + t.name] = Centre(t.place);
    }
    for (const content::Button &b : content::kBar) places["bar." + std::string(b.name)] = Centre(b.place);
    // A second name for the button at kBarExit, beside the one it gets from its own entry.
    places["bar.Return"] = Centre(content::kBar[content::kBarExit].place);
    for (const content::Button &b : content::kShowControl) places["show." + std::string(b.name)] = Centre(b.place);
    places["show.Options"] = Centre(content::kShowOptions.place);
    // The window is centred on the 800 x 600 display: a width of 300 would give a left edge of
    // 250.
    const Rect exitWindow{(800 - content::kExitWidth) / 2, (600 - content::kExitHeight) / 2, content::kExitWidth,
                          content::kExitHeight};
    places["exit.Yes"] = In(exitWindow, content::kExitYesButton.place);
    places["exit.No"] = In(exitWindow, content::kExitNoButton.place);

    // The small windows' items are listed in a fixed order, without names.
    const char *catalogue[] = {"Ok", "Next", "Previous", "ByProducts", "ByServices", "ShowAll", "Search"};
    // Catches an item added to or removed from the manifest, but not a change of order; the names
    // must be kept in step by hand.
    static_assert(std::size(catalogue) == std::size(content::kCatalogueItem));
    for (size_t i = 0; i < std::size(catalogue); ++i)
        places["catalogue." + std::string(catalogue[i])] = Centre(content::kCatalogueItem[i].place);
    const char *selection[] = {"Ok", "MarkAll", "MarkNone", "Up", "Down", "Thumb", "Track"};
    static_assert(std::size(selection) == std::size(content::kSelectionItem));
    // These items are placed relative to the selection window, hence In, where the catalogue uses
    // Centre.
    for (size_t i = 0; i < std::size(selection); ++i)
        places["selection." + std::string(selection[i])] =
            In(content::kSelectionPlace, content::kSelectionItem[i].place);
    const char *glossary[] = {"Ok", "Next", "Previous"};
    // The buttons follow the letters in the same array, so index 0 here is entry kGlossaryLetters
    // there.
    for (size_t i = 0; i < std::size(glossary); ++i)
        places["glossary." + std::string(glossary[i])] =
            Centre(content::kGlossaryItem[content::kGlossaryLetters + i].place);
    const char *options[] = {"Music", "Speech", "Volume"};
    static_assert(std::size(options) == std::size(content::kOptionsRows));
    for (size_t i = 0; i < std::size(options); ++i)
        places["options." + std::string(options[i])] = In(content::kOptionsPlace, content::kOptionsRows[i]);
    places["fun.Puzzle"] = In(content::kFunMenuPlace, content::kFunMenuLines[0]);
    places["fun.Constructor"] = In(content::kFunMenuPlace, content::kFunMenuLines[1]);
    places["puzzle.Exit"] = Centre(content::kPuzzleExit.place);
    places["puzzle.Shuffle"] = Centre(content::kPuzzleShuffle.place);
    for (const content::Item &b : content::kConstructorButton) {
        std::string name = b.picture;
        // Takes the file name without folder or extension: pics\door.bmp gives door. With no
        // backslash, npos + 1 wraps to 0 and the whole string is kept.
        name = name.substr(name.rfind('\\') + 1);
        places["constructor." + name.substr(0, name.find('.'))] = Centre(b.place);
    }
    return places;
}

// Appends "X Y" to *out, keeping what is there. An unknown name is reported on stderr and leaves
// *out alone.
bool Expand(const std::map<std::string, Point> &places, const std::string &name, std::string *out) {
    const auto it = places.find(name);
    if (it == places.end()) {
        std::fprintf(stderr, "content_places: no item \"%s\" in the manifest\n", name.c_str());
        return false;
    }
    *out += std::to_string(it->second.x) + " " + std::to_string(it->second.y);
    return true;
}

// The dot belongs to names, so a full stop right after one is read as part of it: "@exit.Yes."
// looks for "exit.Yes." and fails. A space or comma ends a name.
bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

}  // namespace

int main(int argc, char **argv) {
    const std::map<std::string, Point> places = Places();
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            std::string line;
            // Stops at the first unknown name; places printed before it remain in the output.
            if (!Expand(places, argv[i], &line)) return 1;
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    std::string line;
    int number = 0;
    while (std::getline(std::cin, line)) {
        // Comment and blank lines count too, so the number in an error message matches the input
        // file.
        ++number;
        // The npos test comes first because a blank line has no character to index; such a line
        // goes through the loop below unchanged.
        if (line.find_first_not_of(" \t") != std::string::npos && line[line.find_first_not_of(" \t")] == '#') {
            std::cout << line << '\n';  // a comment stays as it is
            continue;
        }
        std::string out;
        for (size_t i = 0; i < line.size();) {
            if (line[i] != '@') {
                out += line[i++];
                continue;
            }
            // For "@exit.Yes 5" with i = 0, end stops at 9 and the name is the 8 characters from
            // position 1. A lone @ gives an empty name, which is not in the table.
            size_t end = i + 1;
            while (end < line.size() && IsNameChar(line[end])) ++end;
            if (!Expand(places, line.substr(i + 1, end - i - 1), &out)) {
                // Adds the line to the message Expand has already printed. Earlier lines are
                // already on stdout, so a caller must check the exit code before using the result.
                std::fprintf(stderr, "content_places: line %d\n", number);
                return 1;
            }
            // Goes on after the name; the inserted coordinates are not scanned again.
            i = end;
        }
        std::cout << out << '\n';
    }
    return 0;
}
