// The screens' buttons whose actions open another part of the guide: the
// bottom bar's glossary, catalogue, fun and about buttons, and the topic
// buttons that start a slide show on the section screen. The glossary, the
// catalogue and the about window run inside the click and return when they
// have closed; the fun menu opens over the screen and returns at once; a
// topic's slide show takes the screen window over and returns once its first
// frame is shown.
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
