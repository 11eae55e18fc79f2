// Buttons of the bottom bar and the topic buttons whose windows are not part
// of the program yet. They are created, drawn and hovered like every button;
// a click does nothing until their window arrives.
#pragma once
#include "toolkit/image_button.h"

// Runs the glossary as a side window.
class VocabularyButton : public ImageButton {
  public:
    void ButtonAction() override;
};

// Runs the firm catalogue as a side window.
class CatalogueButton : public ImageButton {
  public:
    void ButtonAction() override;
};

// Opens the fun menu (puzzle and interior constructor).
class FunButton : public ImageButton {
  public:
    void ButtonAction() override;
};

// Opens the about window; returns when it has closed.
class AboutButton : public ImageButton {
  public:
    void ButtonAction() override;
};

// Starts the slide show of scenarioPath on the section screen.
class TopicButton : public ImageButton {
  public:
    char scenarioPath[256]{};
    // Copies the scenario file name, bounded.
    void SetScenario(const char *path);
    void ButtonAction() override;
};

// A Landscapes topic: its scenario is fixed when the button is made.
class LandscapeTopicButton : public ImageButton {
  public:
    explicit LandscapeTopicButton(const char *scenario) : scenarioPath(scenario) {}
    const char *const scenarioPath;
    void ButtonAction() override;
};
