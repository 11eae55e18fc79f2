// Every file the program opens by a name of its own (not one a scenario gives).
#include <string>

#include "disc_check.h"
#include "screens/section_screen.h"

namespace check {

namespace {

struct Named {
    const char *name;
    FileKind kind;
};

constexpr Named kNamed[] = {
    {"Main_Window\\MainScreen.jpg", FileKind::Picture},
    {"Main_Window\\Pic-History.Bmp", FileKind::Picture},
    {"Main_Window\\Pic-Modern.Bmp", FileKind::Picture},
    {"Main_Window\\Pic-Equip.Bmp", FileKind::Picture},
    {"Main_Window\\Pic-Build.Bmp", FileKind::Picture},
    {"Main_Window\\Pic-Interiors.Bmp", FileKind::Picture},
    {"Main_Window\\Pic-Landscp.Bmp", FileKind::Picture},
    {"Main_Window\\Bottom_Bar.bmp", FileKind::Picture},
    {"Main_Window\\Start.Avi", FileKind::Movie},
    {"Main_Window\\Intro.Avi", FileKind::Movie},
    {"Music\\Ralv27m1.mid", FileKind::Midi},
    {"Main_Window\\Fun\\Relax_Menu.Bmp", FileKind::Picture},
    {"Main_Window\\Fun\\Puzzle.Bmp", FileKind::Picture},
    {"Main_Window\\Fun\\Constructor.Bmp", FileKind::Picture},
    {"Main_Window\\Options\\Options.Bmp", FileKind::Picture},
    {"Main_Window\\Options\\Check_Box.Bmp", FileKind::Picture},
    {"Main_Window\\Options\\Music.Bmp", FileKind::Picture},
    {"Main_Window\\Options\\Speech.Bmp", FileKind::Picture},
    {"Main_Window\\Options\\Volume.Bmp", FileKind::Picture},
    {"Main_Window\\Exit\\Background.jpg", FileKind::Picture},
    {"Main_Window\\About\\About.jpg", FileKind::Picture},
    {"Main_Window\\Torvi\\Torvi.jpg", FileKind::Picture},
    {"Main_Window\\Torvi\\Torvi.Avi", FileKind::Movie},
    {"firma.txt", FileKind::Text},
    {"service.txt", FileKind::Text},
    {"product.txt", FileKind::Text},
    {"firmserv.txt", FileKind::Text},
    {"firmprod.txt", FileKind::Text},
    {"glossary.txt", FileKind::Text},
    {"Database_Source\\db screen.jpg", FileKind::Picture},
    {"Database_Source\\db list.jpg", FileKind::Picture},
    {"Database_Source\\ok_1.bmp", FileKind::Picture},
    {"Database_Source\\nr_1.bmp", FileKind::Picture},
    {"Database_Source\\pr_1.bmp", FileKind::Picture},
    {"Database_Source\\st_1.bmp", FileKind::Picture},
    {"Database_Source\\su_1.bmp", FileKind::Picture},
    {"Database_Source\\sa_1.bmp", FileKind::Picture},
    {"Database_Source\\edit.bmp", FileKind::Picture},
    {"Database_Source\\Caret.bmp", FileKind::Picture},
    {"Database_Source\\dblok_1.bmp", FileKind::Picture},
    {"Database_Source\\mrka_1.bmp", FileKind::Picture},
    {"Database_Source\\mrkn_1.bmp", FileKind::Picture},
    {"Database_Source\\sbup_1.bmp", FileKind::Picture},
    {"Database_Source\\sbdn_1.bmp", FileKind::Picture},
    {"Database_Source\\sboff.bmp", FileKind::Picture},
    {"Database_Source\\checker.ico", FileKind::Icon},
    {"Glossary_Source\\Glossary.jpg", FileKind::Picture},
    {"Glossary_Source\\Glossary.ico", FileKind::Icon},
    {"Glossary_Source\\Ok.bmp", FileKind::Picture},
    {"Glossary_Source\\next.bmp", FileKind::Picture},
    {"Glossary_Source\\prev.bmp", FileKind::Picture},
    {"Puzzle_Source\\bg.jpg", FileKind::Picture},
    {"Puzzle_Source\\puzzle.ico", FileKind::Icon},
    {"Puzzle_Source\\exit.bmp", FileKind::Picture},
    {"Puzzle_Source\\rand.bmp", FileKind::Picture},
    {"Puzzle_Source\\Wop.wav", FileKind::Wave},
    {"Puzzle_Source\\Switch.wav", FileKind::Wave},
    {"Puzzle_Source\\Hockey.wav", FileKind::Wave},
    {"Constructor\\Background.jpg", FileKind::Picture},
};

// Buttons with four state pictures: folder + name + ".0.bmp" to ".3.bmp".
struct ButtonSet {
    const char *folder;
    const char *names[13];
};

constexpr ButtonSet kButtons[] = {
    {"Main_Window\\",
     {"Traditions", "Modern", "Equipment", "Technology", "Interior", "Landscape", "About", "Exit", "Options", "Fun",
      "Vocabulary", "Catalogue", "Return"}},
    {"Main_Window\\Exit\\", {"Yes", "No"}},
};

constexpr const char *kConstructorButtons[] = {"Floor",   "Walls",   "Ceiling", "Furniture", "Tables",
                                               "Kitchen", "Bedroom", "Return",  "Torvi"};
constexpr const char *kKitchenLayers[] = {"pol", "wal", "pot", "kit", "sto"};
constexpr const char *kBedroomLayers[] = {"pol", "wal", "pot", "bed", "obs"};
constexpr const char *kStrips[] = {"kit-pol-5.jpg",   "kit-wall-5.jpg", "kit-pot-5.jpg",   "kit-mebl-5.jpg",
                                   "kit-sto-5.jpg",   "spal-pol-5.jpg", "spal-wall-5.jpg", "spal-pot-5.jpg",
                                   "spal-mebl-5.jpg", "spal-obst-5.jpg"};

void CheckButton(FileChecker &files, const std::string &folder, const std::string &name) {
    for (int state = 0; state <= 3; ++state)
        files.Check(folder + name + "." + std::to_string(state) + ".bmp", FileKind::Picture);
}

}  // namespace

void CheckFixedNames(FileChecker &files) {
    for (const Named &n : kNamed) files.Check(n.name, n.kind);
    for (const ButtonSet &set : kButtons)
        for (const char *name : set.names)
            if (name) CheckButton(files, set.folder, name);
    for (int s = 0; s < kSectionCount; ++s) {
        const SectionData &section = SectionInfo(static_cast<Section>(s));
        files.Check(std::string(section.folder) + section.background, FileKind::Picture);
        files.Check(section.movie, FileKind::Movie);
        for (int t = 0; t < section.topicCount; ++t) {
            CheckButton(files, section.folder, section.topics[t].name);
            files.Check(section.topics[t].scenario, FileKind::Scenario);
        }
    }
    for (int n = 1; n <= 5; ++n)
        files.Check("Main_Window\\About\\About-" + std::to_string(n) + ".jpg", FileKind::Picture);
    for (int n = 1; n <= 6; ++n)
        files.Check("Main_Window\\Torvi\\Torvi-" + std::to_string(n) + ".jpg", FileKind::Picture);
    for (int n = 0; n < 28; ++n) files.Check("Glossary_Source\\" + std::to_string(n) + ".bmp", FileKind::Picture);
    for (int n = 1; n <= 5; ++n) {
        files.Check("Puzzle_Source\\puzzle" + std::to_string(n) + ".jpg", FileKind::Picture);
        files.Check("Puzzle_Source\\puzzle" + std::to_string(n) + ".mid", FileKind::Midi);
    }
    for (const char *button : kConstructorButtons)
        files.Check(std::string("Constructor\\Buttons\\") + button + ".bmp", FileKind::Picture);
    for (int layer = 0; layer < 5; ++layer)
        for (int v = 1; v <= 5; ++v) {
            files.Check("Constructor\\kit" + std::to_string(v) + "-" + kKitchenLayers[layer] + ".bmp",
                        FileKind::Picture);
            files.Check("Constructor\\spl" + std::to_string(v) + "-" + kBedroomLayers[layer] + ".bmp",
                        FileKind::Picture);
        }
    for (const char *strip : kStrips) files.Check(std::string("Constructor\\") + strip, FileKind::Picture);
}

}  // namespace check
