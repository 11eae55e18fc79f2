#include "app/section_screen.h"

#include <cstdio>

#include "app/button_actions.h"
#include "app/screen_switching.h"
#include "base/content_manifest.h"
#include "features/options/options_window.h"
#include "toolkit/media.h"

namespace {

static_assert(kSectionCount == content::kSections);

const content::Section &SectionContent(Section section) {
    const int index = static_cast<int>(section);
    return content::kSection[index >= 0 && index < kSectionCount ? index : 0];
}

void AddButton(ScreenWindow *screen, ImageButton *button, const char *folder, const char *name,
               const content::Rect &place) {
    button->Setup(screen->window, screen->backBuffer, folder, name, place.left, place.top, place.width, place.height);
    AddScreenButton(screen, button);
}

}  // namespace

ScreenWindow *ShownSectionScreen = nullptr;

void BuildSectionScreen(Section section, ScreenWindow *screen, HWND window) {
    const content::Section &data = SectionContent(section);
    ShownSectionScreen = screen;
    screen->window = window;
    SetScreenFolder(screen, data.folder);
    // The background decodes while the buttons load and the film opens.
    StartBackBuffer(screen, data.background);
    screen->buttonCount = 0;
    InstallSectionScreen(screen);

    // The bottom bar takes its pictures from the main screen's folder.
    const auto bar = [&](ImageButton *button, content::BarItem item, const char *name = nullptr) {
        AddButton(screen, button, content::kMainFolder, name ? name : content::kBar[item].name,
                  content::kBar[item].place);
    };
    bar(new OptionsButton, content::kBarOptions);
    bar(new FunButton, content::kBarFun);
    bar(new VocabularyButton, content::kBarVocabulary);
    bar(new CatalogueButton, content::kBarCatalogue);
    bar(new AboutButton, content::kBarAbout);
    bar(new ReturnButton, content::kBarExit, content::kReturnButton);  // in the place of the main screen's Exit

    for (const content::Topic &topic : data.topics) {
        const content::Rect &place = topic.place;
        if (data.fixedScenarios) {
            AddButton(screen, new LandscapeTopicButton(topic.scenario), data.folder, topic.name, place);
            continue;
        }
        auto *button = new TopicButton;
        button->Setup(window, screen->backBuffer, data.folder, topic.name, place.left, place.top, place.width,
                      place.height);
        button->SetScenario(topic.scenario);
        AddScreenButton(screen, button);
    }
    ActivateScreenButtons(screen);

    // The film loops from before the first paint, in the window MCI is given
    // as "left top width height".
    const content::Rect &film = data.movieWindow;
    char movieWindow[64];
    std::snprintf(movieWindow, sizeof movieWindow, "%d %d %d %d", film.left, film.top, film.width, film.height);
    SetBackMovie(data.movie, movieWindow);
    StartBackMovie(window);
    WaitForBackBuffer(screen);
}

void MainReturnButton::ButtonAction() { ShowMainScreen(window); }

void ReturnButton::ButtonAction() {
    // Nothing of this button is used once its screen is deleted.
    auto *section = reinterpret_cast<ScreenWindow *>(GetWindowLongA(window, GWL_USERDATA));
    MainReturnButton::ButtonAction();
    if (ShownSectionScreen == section) ShownSectionScreen = nullptr;
    DeleteScreen(section);
}
