// What the display shows once a window above a screen goes away is what a
// full repaint of every window draws: the repaint oracle after each step of
// the walks a new user takes (the films' places, the slide shows' first
// frames, the fun menu, message boxes once answered).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "disc_copy.h"
#include "fun_app.h"

namespace {

using disc::probe::kConstructor;
using disc::probe::kMainScreen;
using disc::probe::kSectionScreen;
using disc::probe::kSlidePoint;
using disc::probe::kSlideShowBackground;
using disc::probe::SlideColour;
using nav::Box;

constexpr Box kShowExit = content::kShowControl[content::kShowExit].place;

// The six section buttons of the main screen with the first topic of each.
struct SectionStart {
    const char *name;
    Box section, firstTopic;
};
constexpr SectionStart Start(const char *name, int s) {
    return {name, content::kSection[s].place, content::kSection[s].topics[0].place};
}
constexpr SectionStart kSections[6] = {
    Start("Traditions", 0), Start("Modern", 1),    Start("Equipment", 2),
    Start("Technology", 3), Start("Interiors", 4), Start("Landscapes", 5),
};

class ScreenIntegrityTest : public fun::FunTest {
  protected:
    void ClickBox(const Box &b) { App().Click(b.CentreX(), b.CentreY()); }
    bool ShowsSlide(int section, int topic, int picture) {
        return nav::Near(App().Pixel(kSlidePoint.x, kSlidePoint.y), SlideColour(section, topic, picture),
                         disc::probe::kJpegTolerance);
    }
};

// Every section, the first frame of its first show, back to the section and
// Return: the section's film leaves no box behind, neither over the slide
// nor over the main screen's preview and buttons.
TEST_F(ScreenIntegrityTest, EverySectionItsFirstShowAndReturn) {
    nav::DriverOptions options = nav::DiscOptions();
    options.speed = 10;  // the first frame stays long enough for the check
    StartGuide(options);
    CheckRepaint("main screen");
    for (int s = 0; s < 6; ++s) {
        const std::string name = kSections[s].name;
        SCOPED_TRACE(name);
        OpenSection(kSections[s].section, kSectionScreen[s]);
        CheckRepaint(name + " section");
        ClickBox(kSections[s].firstTopic);
        ASSERT_TRUE(App().WaitUntil([&] { return ShowsSlide(s, 0, 1) && Shows(kSlideShowBackground[s]); }));
        CheckRepaint(name + " first show, first frame");
        ClickBox(kShowExit);
        ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSectionScreen[s]); }));
        CheckRepaint(name + " section after its show");
        Return();
        CheckRepaint("Return from " + name);
    }
}

// The fun menu closed by a click beside it, and the constructor it starts,
// from the main screen and from a section.
TEST_F(ScreenIntegrityTest, TheFunMenuAndTheConstructorItStarts) {
    StartGuide();
    struct Start {
        std::string where;
        POINT beside;  // a click there closes the menu and does nothing else
    };
    for (const Start &start : {Start{"the main screen", {100, 100}}, Start{"a section", {400, 300}}}) {
        SCOPED_TRACE(start.where);
        if (start.where == "a section") OpenSection(nav::kTraditionsButton, kSectionScreen[0]);
        OpenMenu();
        CheckRepaint("fun menu on " + start.where);
        Click(start.beside);
        ASSERT_TRUE(App().WaitUntil([&] { return MenuWindow() == nullptr; }));
        CheckRepaint("fun menu closed on " + start.where);
        OpenMenu();
        Click(fun::kConstructorLine);
        ASSERT_TRUE(WaitShows(kConstructor));
        CheckRepaint("constructor from " + start.where);
        Click(fun::kConstructorReturn);
        ASSERT_TRUE(WaitShows(kMainScreen));
        CheckRepaint("main screen after the constructor from " + start.where);
    }
}

// A message box over a screen, once answered: a scenario that cannot be
// opened (over the section screen) and a missing text page (over the show).
TEST_F(ScreenIntegrityTest, MessageBoxesOnceAnswered) {
    e2e::DiscCopy disc;
    disc.Remove("Traditions_Window/Cottedges.Slide.Show.Txt");
    disc.Remove("Traditions_Window/Shale.Txt");
    nav::DriverOptions options = nav::DiscOptions();
    options.disc = disc.Root();
    options.speed = 10;
    StartGuide(options);
    OpenSection(nav::kTraditionsButton, kSectionScreen[0]);

    ClickBox(kSections[0].firstTopic);
    ASSERT_TRUE(App().WaitMessageBox());
    CheckRepaint("scenario error shown");
    ASSERT_TRUE(App().AnswerMessageBox(IDOK));
    ASSERT_TRUE(App().WaitIdle());
    CheckRepaint("scenario error answered");

    ClickBox(content::kSection[0].topics[1].place);  // Shale, the second topic
    ASSERT_TRUE(App().WaitMessageBox());
    EXPECT_EQ(App().MessageBoxes().back().caption, "Загрузка текстового файла");
    CheckRepaint("missing text page shown");
    ASSERT_TRUE(App().AnswerMessageBox(IDOK));
    ASSERT_TRUE(App().WaitUntil([&] { return !App().MessageBoxOpen() && Shows(kSlideShowBackground[0]); }));
    CheckRepaint("missing text page answered");
}

}  // namespace

namespace {

// What the pointer lights stays as a repaint draws it: a hovered button over
// the neighbour it overlaps by a pixel (the section's topics, the show's
// Stop over Play), the glossary's chosen letter, the catalogue's and the
// constructor's lit buttons, and the page the about window turned to.
TEST_F(ScreenIntegrityTest, WhatThePointerLitAndTurnedPagesSurviveARepaint) {
    nav::DriverOptions options = nav::DiscOptions();
    options.speed = 10;
    StartGuide(options);
    const auto hover = [&](POINT p, const std::string &step) {
        App().Move(p.x, p.y);
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint(step);
    };
    OpenSection(kSections[5].section, kSectionScreen[5]);
    hover({100, 350}, "a topic lit over the one below it");
    ClickBox(kSections[5].firstTopic);
    ASSERT_TRUE(App().WaitUntil([&] { return ShowsSlide(5, 0, 1) && Shows(kSlideShowBackground[5]); }));
    hover({450, 550}, "the show's Stop lit beside Play");
    ClickBox(kShowExit);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kSectionScreen[5]); }));
    Return();

    const Box vocabulary = content::kBar[content::kBarVocabulary].place,
              catalogue = content::kBar[content::kBarCatalogue].place;
    App().Click(vocabulary.CentreX(), vocabulary.CentreY());
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(disc::probe::kGlossary); }));
    hover({400, 300}, "the glossary's chosen letter");
    App().Click(nav::kGlossaryOk.x, nav::kGlossaryOk.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kMainScreen); }));

    App().Click(catalogue.CentreX(), catalogue.CentreY());
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(disc::probe::kCatalogue); }));
    hover(nav::kByServices, "the catalogue's lit button");
    App().Click(nav::kCatalogueOk.x, nav::kCatalogueOk.y);
    ASSERT_TRUE(App().WaitUntil([&] { return Shows(kMainScreen); }));

    OpenMenu();
    Click(fun::kConstructorLine);
    ASSERT_TRUE(WaitShows(kConstructor));
    hover({240, 115}, "the constructor's lit tab");
    Click(fun::kConstructorReturn);
    ASSERT_TRUE(WaitShows(kMainScreen));

    App().Click(fun::kAboutButton.CentreX(), fun::kAboutButton.CentreY());
    ASSERT_TRUE(App().WaitIdle());
    Sleep(12000);  // platform time: the about window turns to its second page
    CheckRepaint("the about window's second page");
}

}  // namespace
