/*
 * Builds a section screen from constant tables and leads back to the main screen.
 * BuildSectionScreen looks up the SectionData row, fills the caller's ScreenWindow with a back
 * buffer, the bottom bar and the topic buttons, and starts the background movie, all in the window
 * it is given. The record must outlive that call: ReturnButton finds it in the window's user data,
 * shows the main screen and only then deletes it.
 */
#include "screens/section_screen.h"

#include <iterator>

#include "screens/options_window.h"
#include "shell/media.h"
#include "shell/pending_buttons.h"

namespace {

const char kBarFolder[] = "Main_Window\\";

// Name and rectangle go to Setup, the last string to the button as its scenario. The first button
// ends at 396 + 25 = 421, three pixels above the next.
const TopicData kTraditionsTopics[] = {
    {"Cottedges", 0, 396, 249, 25, "Traditions_Window\\Cottedges.Slide.Show.Txt"},
    {"Shale", 0, 424, 249, 25, "Traditions_Window\\Shale.Slide.Show.Txt"},
    {"Fahverk", 0, 453, 249, 25, "Traditions_Window\\Fahverk.Slide.Show.Txt"},
    {"USA", 0, 483, 249, 25, "Traditions_Window\\USA.Slide.Show.Txt"},
    {"Russian", 0, 512, 249, 25, "Traditions_Window\\Russian.Slide.Show.Txt"},
    {"New", 0, 542, 249, 25, "Traditions_Window\\New.Slide.Show.Txt"},
};
const TopicData kModernTopics[] = {
    {"Tendentions", 614, 277, 115, 35, "Modern_Window\\Tendentions.Slide.Show.Txt"},
    {"Portals", 614, 321, 105, 33, "Modern_Window\\Portals.Slide.Show.Txt"},
    {"Windows", 614, 362, 65, 31, "Modern_Window\\Windows.Slide.Show.Txt"},
    {"Garden", 614, 403, 124, 34, "Modern_Window\\Garden.Slide.Show.Txt"},
    {"Lawer", 614, 446, 168, 35, "Modern_Window\\Lawer.Slide.Show.Txt"},
};
const TopicData kEquipmentTopics[] = {
    {"Water", 0, 256, 201, 27, "Equipment_Window\\Water.Slide.Show.Txt"},
    {"Heat", 0, 290, 168, 30, "Equipment_Window\\Heat.Slide.Show.Txt"},
    {"Clime", 0, 327, 188, 29, "Equipment_Window\\Clime.Slide.Show.Txt"},
    {"Power", 0, 362, 236, 29, "Equipment_Window\\Power.Slide.Show.Txt"},
    {"Toilet", 0, 399, 172, 28, "Equipment_Window\\Toilet.Slide.Show.Txt"},
};
const TopicData kTechnologyTopics[] = {
    {"Founding", 0, 219, 144, 24, "Technology_Window\\Founding.Slide.Show.Txt"},
    {"Walls", 0, 250, 144, 23, "Technology_Window\\Walls.Slide.Show.Txt"},
    {"Perek", 0, 279, 143, 24, "Technology_Window\\Perek.Slide.Show.Txt"},
    {"Roof", 0, 310, 143, 23, "Technology_Window\\Roof.Slide.Show.Txt"},
    {"Face", 0, 340, 171, 23, "Technology_Window\\Face.Slide.Show.Txt"},
    {"Key", 0, 369, 232, 24, "Technology_Window\\Key.Slide.Show.Txt"},
};
const TopicData kInteriorTopics[] = {
    {"Planning", 627, 232, 162, 37, "Interior_Window\\Planning.Slide.Show.Txt"},
    {"Light", 565, 268, 224, 56, "Interior_Window\\Light.Slide.Show.Txt"},
    {"Staircase", 659, 325, 126, 32, "Interior_Window\\Staircase.Slide.Show.Txt"},
    {"Oven", 621, 359, 164, 33, "Interior_Window\\Oven.Slide.Show.Txt"},
    {"Materials", 641, 396, 145, 48, "Interior_Window\\Materials.Slide.Show.Txt"},
    {"Country", 599, 447, 189, 35, "Interior_Window\\Country.Slide.Show.Txt"},
    {"Torvi", 646, 486, 154, 39, "Interior_Window\\Torvi.Slide.Show.Txt"},
};
// The disc names these scenarios in lower case, and "WaterPools" plays "Water".
const TopicData kLandscapesTopics[] = {
    {"Location", 0, 330, 208, 55, "Landscapes_Window\\Location.slide.show.txt"},
    {"Planning", 0, 384, 240, 52, "Landscapes_Window\\Planning.slide.show.txt"},
    {"WaterPools", 0, 435, 122, 54, "Landscapes_Window\\Water.slide.show.txt"},
    {"Materials", 0, 486, 342, 56, "Landscapes_Window\\Materials.slide.show.txt"},
};

// SectionInfo indexes this table with the Section value, so the rows must stand in the order of
// that enumeration. std::size keeps the topic counts in step with the arrays; the last field is
// fixedScenarios, true for the landscapes alone.
const SectionData kSections[kSectionCount] = {
    {"Traditions_Window\\", "Traditions.jpg", "Traditions_Window\\Back_Movie.Avi", "561 41 220 165", kTraditionsTopics,
     int(std::size(kTraditionsTopics)), false},
    {"Modern_Window\\", "Modern.jpg", "Modern_Window\\Back_Movie.Avi", "559 37 220 165", kModernTopics,
     int(std::size(kModernTopics)), false},
    {"Equipment_Window\\", "Equipment.jpg", "Equipment_Window\\Back_Movie.Avi", "12 32 220 165", kEquipmentTopics,
     int(std::size(kEquipmentTopics)), false},
    {"Technology_Window\\", "Technology.jpg", "Technology_Window\\Back_Movie.Avi", "12 33 220 165", kTechnologyTopics,
     int(std::size(kTechnologyTopics)), false},
    {"Interior_Window\\", "Interior.jpg", "Interior_Window\\Back_Movie.Avi", "561 41 220 165", kInteriorTopics,
     int(std::size(kInteriorTopics)), false},
    {"Landscapes_Window\\", "Landscapes.jpg", "Landscapes_Window\\Back_Movie.Avi", "5 28 220 165", kLandscapesTopics,
     int(std::size(kLandscapesTopics)), true},
};

// Setup comes first, so a button joins the screen's list only when it has its window and
// rectangle.
void AddButton(ScreenWindow *screen, ImageButton *button, const char *folder, const char *name, LONG left, LONG top,
               LONG width, LONG height) {
    button->Setup(screen->window, screen->backBuffer, folder, name, left, top, width, height);
    AddScreenButton(screen, button);
}

}  // namespace

// Points to the record without owning it; ReturnButton clears it when its screen goes.
ScreenWindow *ShownSectionScreen = nullptr;

const SectionData &SectionInfo(Section section) {
    const int index = static_cast<int>(section);
    // A value outside the table, such as -1, falls back to row 0, the traditions, so the returned
    // reference always names a real row.
    return kSections[index >= 0 && index < kSectionCount ? index : 0];
}

void BuildSectionScreen(Section section, ScreenWindow *screen, HWND window) {
    const SectionData &data = SectionInfo(section);
    ShownSectionScreen = screen;
    screen->window = window;
    SetScreenFolder(screen, data.folder);
    // Built before any button, because each Setup receives the back buffer.
    BuildBackBuffer(screen, data.background);
    screen->buttonCount = 0;
    InstallSectionScreen(screen);

    // The bottom bar takes its pictures from the main screen's folder.
    AddButton(screen, new OptionsButton, kBarFolder, "Options", 496, 580, 96, 20);
    AddButton(screen, new FunButton, kBarFolder, "Fun", 391, 580, 97, 20);
    AddButton(screen, new VocabularyButton, kBarFolder, "Vocabulary", 287, 580, 94, 20);
    AddButton(screen, new CatalogueButton, kBarFolder, "Catalogue", 201, 580, 78, 20);
    AddButton(screen, new AboutButton, kBarFolder, "About", 599, 580, 115, 20);
    // Takes the place the Exit button has on the main screen; the other five stand where they do
    // there.
    AddButton(screen, new ReturnButton, kBarFolder, "Return", 719, 580, 71, 20);

    for (int i = 0; i < data.topicCount; ++i) {
        const TopicData &topic = data.topics[i];
        // A LandscapeTopicButton gets its scenario through the constructor, so AddButton can do
        // the rest; a TopicButton takes it through SetScenario, between Setup and being added.
        if (data.fixedScenarios) {
            AddButton(screen, new LandscapeTopicButton(topic.scenario), data.folder, topic.name, topic.left, topic.top,
                      topic.width, topic.height);
            continue;
        }
        auto *button = new TopicButton;
        button->Setup(window, screen->backBuffer, data.folder, topic.name, topic.left, topic.top, topic.width,
                      topic.height);
        button->SetScenario(topic.scenario);
        AddScreenButton(screen, button);
    }
    // Called once, after bar and topics have all been added, as BuildMainScreen does.
    ActivateScreenButtons(screen);

    // The film loops from before the first paint.
    SetBackMovie(data.movie, data.movieRect);
    // Gets only the window; file and rectangle are those SetBackMovie was given just before, so
    // the two calls must keep this order.
    StartBackMovie(window);
}

// Leaves the record of the section screen alone; ReturnButton adds the deletion.
void MainReturnButton::ButtonAction() { ShowMainScreen(window); }

void ReturnButton::ButtonAction() {
    // Nothing of this button is used once its screen is deleted.
    auto *section = reinterpret_cast<ScreenWindow *>(GetWindowLongA(window, GWL_USERDATA));
    // The record had to be fetched before this call, which hands the window to the main screen;
    // afterwards the user data need not be this section's.
    MainReturnButton::ButtonAction();
    // Cleared only if it still names this screen, so the entry of another section would be kept.
    if (ShownSectionScreen == section) ShownSectionScreen = nullptr;
    DeleteScreen(section);
}
