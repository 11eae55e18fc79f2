#include "shell/pending_buttons.h"

#include <cstdio>

// The glossary window is not part of the program yet.
void VocabularyButton::ButtonAction() {}

// The catalogue window is not part of the program yet.
void CatalogueButton::ButtonAction() {}

// The fun menu is not part of the program yet.
void FunButton::ButtonAction() {}

// The about window is not part of the program yet.
void AboutButton::ButtonAction() {}

void TopicButton::SetScenario(const char *path) {
    std::snprintf(scenarioPath, sizeof scenarioPath, "%s", path ? path : "");
}

// The slide show is not part of the program yet.
void TopicButton::ButtonAction() {}

// The slide show is not part of the program yet.
void LandscapeTopicButton::ButtonAction() {}
