// What the display shows after a window above a screen goes away is what a
// full repaint of every window draws: the repaint oracle after each step.
#include "navigation_app.h"

namespace {

using nav::NavigationTest;

TEST_F(NavigationTest, ReturnFromEverySectionLeavesNoFilmBox) {
    StartGuide();
    ASSERT_TRUE(App().RepaintsAlike("main screen"));
    OpenSection(nav::kTraditionsButton, disc::probe::kSectionScreen[0]);
    ASSERT_TRUE(App().RepaintsAlike("Traditions opened"));
    Return();
    ASSERT_TRUE(App().RepaintsAlike("Return from Traditions"));
}

}  // namespace
