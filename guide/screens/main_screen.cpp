/*
 * Fills a window with the main screen and its buttons. BuildMainScreen walks the kMainButtons
 * table: MakeMainButton picks the class by kind, each button is set up and added, and all are
 * activated together at the end. From there a section button rebuilds the same window as a section
 * screen, and the exit button turns a confirmed answer into WM_QUIT.
 */
#include "screens/main_screen.h"

#include "info/exit_window.h"
#include "screens/options_window.h"
#include "shell/media.h"
#include "shell/pending_buttons.h"
#include "shell/shell_globals.h"

namespace {

const char kMainFolder[] = "Main_Window\\";

enum class Kind { Section, About, Exit, Options, Fun, Vocabulary, Catalogue };

// Positions are pixels of an 800 x 600 screen: the bottom bar at top 580 with height 20 ends at
// 600.
struct MainButtonData {
    const char *name;
    LONG left, top, width, height;
    Kind kind;
    Section section;      // section buttons only
    const char *preview;  // section buttons only
};

// Creation order is also the order in which the buttons receive messages.
const MainButtonData kMainButtons[kMainScreenButtons] = {
    {"Technology", 0, 233, 305, 41, Kind::Section, Section::Technology, "Pic-Build.Bmp"},
    {"Landscape", 0, 357, 280, 42, Kind::Section, Section::Landscapes, "Pic-Landscp.Bmp"},
    {"About", 599, 580, 115, 20, Kind::About, {}, nullptr},
    {"Exit", 719, 580, 71, 20, Kind::Exit, {}, nullptr},
    {"Traditions", 0, 148, 310, 41, Kind::Section, Section::Traditions, "Pic-History.Bmp"},
    {"Modern", 0, 190, 310, 41, Kind::Section, Section::Modern, "Pic-Modern.Bmp"},
    {"Equipment", 0, 274, 278, 42, Kind::Section, Section::Equipment, "Pic-Equip.Bmp"},
    {"Interior", 0, 316, 276, 41, Kind::Section, Section::Interior, "Pic-Interiors.Bmp"},
    {"Options", 496, 580, 96, 20, Kind::Options, {}, nullptr},
    {"Fun", 391, 580, 97, 20, Kind::Fun, {}, nullptr},
    {"Vocabulary", 287, 580, 94, 20, Kind::Vocabulary, {}, nullptr},
    {"Catalogue", 201, 580, 78, 20, Kind::Catalogue, {}, nullptr},
};

// Allocates a button that the caller has to set up. The null at the end is reached only for a kind
// outside the enumeration.
ImageButton *MakeMainButton(const MainButtonData &data) {
    switch (data.kind) {
        case Kind::Section:
            return new SectionButton(data.section);
        case Kind::About:
            return new AboutButton;
        case Kind::Exit:
            return new ExitButton;
        case Kind::Options:
            return new OptionsButton;
        case Kind::Fun:
            return new FunButton;
        case Kind::Vocabulary:
            return new VocabularyButton;
        case Kind::Catalogue:
            return new CatalogueButton;
    }
    return nullptr;
}

}  // namespace

void BuildMainScreen(MainScreenWindow *screen, HWND window) {
    screen->window = window;
    SetScreenFolder(screen, kMainFolder);
    screen->musicWanted = 0;
    screen->musicPlaying = 0;
    StartMusicThread(screen);
    // Must come before the buttons, since Setup hands each of them the back buffer.
    BuildBackBuffer(screen, "MainScreen.jpg");

    screen->buttonCount = 0;
    CurrentMainScreen = screen;
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MainScreenProc));

    for (const MainButtonData &data : kMainButtons) {
        ImageButton *button = MakeMainButton(data);
        button->Setup(window, screen->backBuffer, kMainFolder, data.name, data.left, data.top, data.width, data.height);
        // The cast holds because MakeMainButton creates a SectionButton for exactly this kind.
        if (data.kind == Kind::Section) static_cast<SectionButton *>(button)->LoadPreview(kMainFolder, data.preview);
        AddScreenButton(screen, button);
    }
    ActivateScreenButtons(screen);
}

void SectionButton::ButtonAction() {
    ShowWaitCursor();
    // The record lives until the section's Return button deletes it.
    auto *sectionScreen = new ScreenWindow;
    BuildSectionScreen(section, sectionScreen, window);
    // Posted rather than sent, so this message is handled only after the button action has
    // returned to the message loop.
    PostMessageA(window, WM_PAINT, 0, 0);
}

void ExitButton::ButtonAction() {
    ShowWaitCursor();
    // ShowExitWindow blocks in its own loop. Any result but 1 leaves the main screen running.
    if (ShowExitWindow(window) == 1) PostMessageA(window, WM_QUIT, 0, 0);
}
