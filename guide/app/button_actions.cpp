#include "app/button_actions.h"

#include <cstdio>

#include "app/fun_menu.h"
#include "app/screen_switching.h"
#include "base/program_state.h"
#include "features/catalogue/catalogue_window.h"
#include "features/glossary/glossary_window.h"
#include "features/info/about_window.h"
#include "features/slideshow/slide_show.h"
#include "toolkit/media.h"
#include "toolkit/screen_window.h"
#include "toolkit/side_window.h"

void VocabularyButton::ButtonAction() {
    ShowWaitCursor();
    RunSideWindow(
        window, [](HWND owner, const char *term, int mode) { OpenGlossary(owner, term, mode); }, "", 0,
        [] { CloseGlossary(); });
}

void CatalogueButton::ButtonAction() {
    ShowWaitCursor();
    RunSideWindow(
        window, [](HWND owner, const char *firm, int mode) { OpenCatalogue(owner, firm, mode); }, "", 0,
        [] { CloseCatalogue(); });
}

void FunButton::ButtonAction() { OpenFunMenu(window); }

void AboutButton::ButtonAction() {
    ShowWaitCursor();
    ShowAboutWindow(window);
}

void TopicButton::SetScenario(const char *path) {
    std::snprintf(scenarioPath, sizeof scenarioPath, "%s", path ? path : "");
}

namespace {

// Stops the section's film and the main music (the show's music takes the
// same alias), then hands the window to the topic's slide show.
void StartTopicShow(HWND window, const char *scenario) {
    StopBackMovie();
    StopMainMusic();
    // A show still registered here is one whose scenario could not be
    // opened: it holds nothing but its player, and would otherwise leak.
    delete SectionSlideShow;
    SectionSlideShow = nullptr;
    // The record outlives this action: its own dispatch is under way.
    auto *section = reinterpret_cast<ScreenWindow *>(GetWindowLongA(window, GWL_USERDATA));
    if (section) section->buildingShow = true;
    SectionSlideShow = new SlideShow(window, scenario, &SectionScreenProc);
    if (section) section->buildingShow = false;
    PostMessageA(window, WM_PAINT, 0, 0);
}

}  // namespace

void TopicButton::ButtonAction() {
    ShowWaitCursor();
    StartTopicShow(window, scenarioPath);
}

void LandscapeTopicButton::ButtonAction() {
    ShowWaitCursor();
    StartTopicShow(window, scenarioPath);
}
