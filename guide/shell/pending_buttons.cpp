/*
 * Defines what a click on each of these buttons does. Two buttons hand RunSideWindow a pair of
 * callbacks to open and close their window, others open a menu or the about window directly, and
 * the topic buttons do nothing on a click.
 */
#include "shell/pending_buttons.h"

#include <cstdio>

#include "catalogue/catalogue_window.h"
#include "glossary/glossary_window.h"
#include "info/about_window.h"
#include "screens/fun_menu.h"
#include "shell/screen_window.h"
#include "shell/shell_globals.h"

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

// A null path is stored as an empty string; a path longer than the buffer is cut and still ends
// with a zero.
void TopicButton::SetScenario(const char *path) {
    std::snprintf(scenarioPath, sizeof scenarioPath, "%s", path ? path : "");
}

// The slide show is not part of the program yet.
void TopicButton::ButtonAction() {}

// The slide show is not part of the program yet.
void LandscapeTopicButton::ButtonAction() {}
