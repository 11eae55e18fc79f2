/*
 * Builds the main screen from a table of twelve buttons and carries out the clicks on two of their
 * kinds. BuildMainScreen turns each row into a button object, gives it its pictures and place, and
 * adds it to the screen record. A section button's click allocates a record, has it installed in
 * the same window and posts a paint; Exit posts WM_QUIT once confirmed.
 */
#include "app/main_screen.h"

#include "app/button_actions.h"
#include "app/screen_switching.h"
#include "base/content_manifest.h"
#include "base/program_state.h"
#include "features/info/exit_window.h"
#include "features/options/options_window.h"
#include "toolkit/media.h"

namespace {

enum class Kind { Section, About, Exit, Options, Fun, Vocabulary, Catalogue };

struct MainButtonData {
    const char *name;
    content::Rect place;
    Kind kind;
    Section section;      // section buttons only
    const char *preview;  // section buttons only
};

// The enumeration value is the row number in kSection, so both must keep one order: Technology is
// 3 and picks the fourth row.
constexpr MainButtonData SectionButtonData(Section section) {
    const content::Section &s = content::kSection[static_cast<int>(section)];
    return {s.button, s.place, Kind::Section, section, s.preview};
}
// The empty section converts to value 0, a real section, so it may be read only where kind is
// Section.
constexpr MainButtonData BarButtonData(content::BarItem item, Kind kind) {
    return {content::kBar[item].name, content::kBar[item].place, kind, {}, nullptr};
}

// Creation order is also the order in which the buttons receive messages.
const MainButtonData kMainButtons[kMainScreenButtons] = {
    SectionButtonData(Section::Technology),
    SectionButtonData(Section::Landscapes),
    BarButtonData(content::kBarAbout, Kind::About),
    BarButtonData(content::kBarExit, Kind::Exit),
    SectionButtonData(Section::Traditions),
    SectionButtonData(Section::Modern),
    SectionButtonData(Section::Equipment),
    SectionButtonData(Section::Interior),
    BarButtonData(content::kBarOptions, Kind::Options),
    BarButtonData(content::kBarFun, Kind::Fun),
    BarButtonData(content::kBarVocabulary, Kind::Vocabulary),
    BarButtonData(content::kBarCatalogue, Kind::Catalogue),
};

// A new Kind needs its case here, since the caller uses the result without a null test.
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
    SetScreenFolder(screen, content::kMainFolder);
    screen->musicWanted = 0;
    screen->musicPlaying = 0;
    StartMusicThread(screen);
    // Must precede the loop, where Setup is handed screen->backBuffer.
    BuildBackBuffer(screen, content::kMainBackground);

    screen->buttonCount = 0;
    // MainScreenProc looks its record up here, so it is set before the procedure is installed.
    CurrentMainScreen = screen;
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MainScreenProc));

    for (const MainButtonData &data : kMainButtons) {
        ImageButton *button = MakeMainButton(data);
        const content::Rect &place = data.place;
        button->Setup(window, screen->backBuffer, content::kMainFolder, data.name, place.left, place.top, place.width,
                      place.height);
        // The cast holds because MakeMainButton creates a SectionButton for exactly this kind.
        if (data.kind == Kind::Section)
            static_cast<SectionButton *>(button)->LoadPreview(content::kMainFolder, data.preview);
        AddScreenButton(screen, button);
    }
    ActivateScreenButtons(screen);
}

void SectionButton::ButtonAction() {
    ShowWaitCursor();
    // The record lives until the section's Return button deletes it.
    auto *sectionScreen = new ScreenWindow;
    BuildSectionScreen(section, sectionScreen, window);
    PostMessageA(window, WM_PAINT, 0, 0);
}

void ExitButton::ButtonAction() {
    ShowWaitCursor();
    // WM_QUIT makes GetMessageA return 0, which ends the main loop; its zero wParam becomes the
    // exit code.
    if (ShowExitWindow(window) == 1) PostMessageA(window, WM_QUIT, 0, 0);
}
