#include "base/content_manifest.h"

namespace content {

namespace {

// Files named one by one.
struct Named {
    const char *name;
    Kind kind;
};
constexpr Named kNamed[] = {
    {"Main_Window\\MainScreen.jpg", Kind::Picture},
    {"Main_Window\\Pic-History.Bmp", Kind::Picture},
    {"Main_Window\\Pic-Modern.Bmp", Kind::Picture},
    {"Main_Window\\Pic-Equip.Bmp", Kind::Picture},
    {"Main_Window\\Pic-Build.Bmp", Kind::Picture},
    {"Main_Window\\Pic-Interiors.Bmp", Kind::Picture},
    {"Main_Window\\Pic-Landscp.Bmp", Kind::Picture},
    {"Main_Window\\Bottom_Bar.bmp", Kind::Picture},
    {"Main_Window\\Start.Avi", Kind::Movie},
    {"Main_Window\\Intro.Avi", Kind::Movie},
    {"Music\\Ralv27m1.mid", Kind::Midi},
    {"Main_Window\\Fun\\Relax_Menu.Bmp", Kind::Picture},
    {"Main_Window\\Fun\\Puzzle.Bmp", Kind::Picture},
    {"Main_Window\\Fun\\Constructor.Bmp", Kind::Picture},
    {"Main_Window\\Options\\Options.Bmp", Kind::Picture},
    {"Main_Window\\Options\\Check_Box.Bmp", Kind::Picture},
    {"Main_Window\\Options\\Music.Bmp", Kind::Picture},
    {"Main_Window\\Options\\Speech.Bmp", Kind::Picture},
    {"Main_Window\\Options\\Volume.Bmp", Kind::Picture},
    {"Main_Window\\Exit\\Background.jpg", Kind::Picture},
    {"Main_Window\\About\\About.jpg", Kind::Picture},
    {"Main_Window\\Torvi\\Torvi.jpg", Kind::Picture},
    {"Main_Window\\Torvi\\Torvi.Avi", Kind::Movie},
    {"firma.txt", Kind::Text},
    {"service.txt", Kind::Text},
    {"product.txt", Kind::Text},
    {"firmserv.txt", Kind::Text},
    {"firmprod.txt", Kind::Text},
    {"glossary.txt", Kind::Text},
    {"Database_Source\\db screen.jpg", Kind::Picture},
    {"Database_Source\\db list.jpg", Kind::Picture},
    {"Database_Source\\ok_1.bmp", Kind::Picture},
    {"Database_Source\\nr_1.bmp", Kind::Picture},
    {"Database_Source\\pr_1.bmp", Kind::Picture},
    {"Database_Source\\st_1.bmp", Kind::Picture},
    {"Database_Source\\su_1.bmp", Kind::Picture},
    {"Database_Source\\sa_1.bmp", Kind::Picture},
    {"Database_Source\\edit.bmp", Kind::Picture},
    {"Database_Source\\Caret.bmp", Kind::Picture},
    {"Database_Source\\dblok_1.bmp", Kind::Picture},
    {"Database_Source\\mrka_1.bmp", Kind::Picture},
    {"Database_Source\\mrkn_1.bmp", Kind::Picture},
    {"Database_Source\\sbup_1.bmp", Kind::Picture},
    {"Database_Source\\sbdn_1.bmp", Kind::Picture},
    {"Database_Source\\sboff.bmp", Kind::Picture},
    {"Database_Source\\checker.ico", Kind::Icon},
    {"Glossary_Source\\Glossary.jpg", Kind::Picture},
    {"Glossary_Source\\Glossary.ico", Kind::Icon},
    {"Glossary_Source\\Ok.bmp", Kind::Picture},
    {"Glossary_Source\\next.bmp", Kind::Picture},
    {"Glossary_Source\\prev.bmp", Kind::Picture},
    {"Puzzle_Source\\bg.jpg", Kind::Picture},
    {"Puzzle_Source\\puzzle.ico", Kind::Icon},
    {"Puzzle_Source\\exit.bmp", Kind::Picture},
    {"Puzzle_Source\\rand.bmp", Kind::Picture},
    {"Puzzle_Source\\Wop.wav", Kind::Wave},
    {"Puzzle_Source\\Switch.wav", Kind::Wave},
    {"Puzzle_Source\\Hockey.wav", Kind::Wave},
    {"Constructor\\Background.jpg", Kind::Picture},
};

constexpr const char *kConstructorButtons[] = {"Floor",   "Walls",   "Ceiling", "Furniture", "Tables",
                                               "Kitchen", "Bedroom", "Return",  "Torvi"};
constexpr const char *kKitchenLayers[] = {"pol", "wal", "pot", "kit", "sto"};
constexpr const char *kBedroomLayers[] = {"pol", "wal", "pot", "bed", "obs"};
constexpr const char *kStrips[] = {"kit-pol-5.jpg",   "kit-wall-5.jpg", "kit-pot-5.jpg",   "kit-mebl-5.jpg",
                                   "kit-sto-5.jpg",   "spal-pol-5.jpg", "spal-wall-5.jpg", "spal-pot-5.jpg",
                                   "spal-mebl-5.jpg", "spal-obst-5.jpg"};

std::vector<File> Collect() {
    std::vector<File> files;
    auto add = [&](std::string name, Kind kind) { files.push_back({std::move(name), kind}); };
    auto button = [&](const char *folder, const char *name) {
        for (int state = 0; state < kButtonStates; ++state) add(ButtonPicture(folder, name, state), Kind::Picture);
    };
    auto numbered = [&](const char *stem, int first, int last, const char *extension, Kind kind) {
        for (int n = first; n <= last; ++n) add(stem + std::to_string(n) + extension, kind);
    };

    for (const Named &n : kNamed) add(n.name, n.kind);
    for (const Section &s : kSection) button(kMainFolder, s.button);
    for (BarItem item : {kBarAbout, kBarExit, kBarOptions, kBarFun, kBarVocabulary, kBarCatalogue})
        button(kMainFolder, kBar[item].name);
    button(kMainFolder, kReturnButton);
    button(kExitFolder, kExitYesButton.name);
    button(kExitFolder, kExitNoButton.name);
    for (const Section &s : kSection) {
        add(std::string(s.folder) + s.background, Kind::Picture);
        add(s.movie, Kind::Movie);
        for (const Topic &t : s.topics) {
            button(s.folder, t.name);
            add(t.scenario, Kind::Scenario);
        }
    }
    numbered("Main_Window\\About\\About-", 1, 5, ".jpg", Kind::Picture);
    numbered("Main_Window\\Torvi\\Torvi-", 1, 6, ".jpg", Kind::Picture);
    numbered("Glossary_Source\\", 0, 27, ".bmp", Kind::Picture);
    for (int n = 1; n <= 5; ++n) {
        add("Puzzle_Source\\puzzle" + std::to_string(n) + ".jpg", Kind::Picture);
        add("Puzzle_Source\\puzzle" + std::to_string(n) + ".mid", Kind::Midi);
    }
    for (const char *name : kConstructorButtons)
        add(std::string("Constructor\\Buttons\\") + name + ".bmp", Kind::Picture);
    for (int layer = 0; layer < 5; ++layer)
        for (int v = 1; v <= 5; ++v) {
            add("Constructor\\kit" + std::to_string(v) + "-" + kKitchenLayers[layer] + ".bmp", Kind::Picture);
            add("Constructor\\spl" + std::to_string(v) + "-" + kBedroomLayers[layer] + ".bmp", Kind::Picture);
        }
    for (const char *strip : kStrips) add(std::string("Constructor\\") + strip, Kind::Picture);
    return files;
}

}  // namespace

std::string ButtonPicture(const char *folder, const char *name, int state) {
    return std::string(folder) + name + "." + std::to_string(state) + ".bmp";
}

const std::vector<File> &FixedFiles() {
    static const std::vector<File> files = Collect();
    return files;
}

}  // namespace content
