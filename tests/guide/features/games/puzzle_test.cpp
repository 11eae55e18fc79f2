#include "features/games/puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/shared_random.h"
#include "games_fixture.h"

namespace {

// Piece p of picture n is one solid colour, so the display tells which piece
// a cell shows.
uint32_t PieceColour(int picture, int piece) {
    return (uint32_t(10 + 15 * piece) << 16) | (uint32_t(40 * picture) << 8) | uint32_t(250 - 15 * piece);
}

std::vector<std::string> SoundsPlayed;
void RecordSound(const char *file) { SoundsPlayed.emplace_back(file); }

class PuzzleTest : public GamesTest {
  protected:
    void SetUp() override {
        GamesTest::SetUp();
        Jpeg("Puzzle_Source/bg.jpg", 800, 600, [](int, int) { return TestRgb{100, 100, 100}; });
        for (int n = 1; n <= 5; ++n)
            Jpeg("Puzzle_Source/puzzle" + std::to_string(n) + ".jpg", 500, 420,
                 [n](int x, int y) { return Colour(PieceColour(n, 4 * (x / 125) + y / 105)); });
        Bmp("Puzzle_Source/exit.bmp", 102, 21, [](int, int) { return TestRgb{250, 250, 0}; });
        Bmp("Puzzle_Source/rand.bmp", 100, 21, [](int, int) { return TestRgb{0, 250, 250}; });
        SoundsPlayed.clear();
        SetPuzzleSoundPlayer(&RecordSound);
        Open();
        // The chosen picture lasts for the run: start from the first.
        if (Game().selectedPicture != kPuzzleFirstThumbnail) {
            Press(kPuzzleFirstThumbnail);
            Pump();
        }
    }
    void TearDown() override {
        ClosePuzzle();
        SetPuzzleSoundPlayer(nullptr);
        GamesTest::TearDown();
    }
    void Open() {
        OpenPuzzle(screen);
        ASSERT_TRUE(IsWindow(CurrentPuzzleWindow()));
        ASSERT_NE(PuzzleStateOf(CurrentPuzzleWindow()), nullptr);
        Pump();
    }
    static const PuzzleState &Game() { return *PuzzleStateOf(CurrentPuzzleWindow()); }
    static const PuzzleBoard &Board() { return Game().board; }
    // A press as the window receives it, at the item's top-left corner + 1.
    static void Press(int item) {
        const PuzzleArea a = PuzzleItemArea(item);
        SendMessageA(CurrentPuzzleWindow(), WM_LBUTTONDOWN, 0, MAKELPARAM(a.left + 1, a.top + 1));
    }
    static uint32_t CellOnScreen(int c) { return Screen(PuzzleCellX(c) + 62, PuzzleCellY(c) + 52); }
    // Every cell shows the piece the state says, the hole black.
    static void ExpectBoardShown(int picture) {
        for (int c = 0; c < kPuzzleCells; ++c) {
            const uint32_t expected = c == Board().emptyCell ? 0 : PieceColour(picture, Board().pieceOfCell[c]);
            EXPECT_TRUE(Near(CellOnScreen(c), expected)) << "cell " << c << " shows " << std::hex << CellOnScreen(c);
        }
    }
    static std::vector<int> Pieces() {
        return std::vector<int>(Board().pieceOfCell, Board().pieceOfCell + kPuzzleCells);
    }
    static std::vector<int> Solved() {
        std::vector<int> v(kPuzzleCells);
        for (int i = 0; i < kPuzzleCells; ++i) v[i] = i;
        return v;
    }
};

TEST_F(PuzzleTest, OpensSolvedWithTheHoleAtTheLastCell) {
    EXPECT_EQ(Pieces(), Solved());
    EXPECT_EQ(Board().emptyCell, 15);
    EXPECT_FALSE(Board().armed);
    ExpectBoardShown(1);
}

TEST_F(PuzzleTest, CellsThatAreNotNextToTheHoleAreRefused) {
    // Hole at 15 (column 3, row 3): the hole itself, diagonals and cells two away.
    for (int c : {15, 10, 0, 13, 7, 5}) {
        SCOPED_TRACE("cell " + std::to_string(c));
        SoundsPlayed.clear();
        Press(c);
        EXPECT_EQ(SoundsPlayed, std::vector<std::string>{kPuzzleRefusalSound});
        EXPECT_EQ(Pieces(), Solved());
        EXPECT_EQ(Board().emptyCell, 15);
    }
    ExpectBoardShown(1);
}

TEST_F(PuzzleTest, AMoveSlidesTheCellIntoTheHoleWithItsSound) {
    struct Case {
        int cell;  // next to the hole at 15: above it, left of it
    } cases[] = {{14}, {11}};
    for (const Case &k : cases) {
        SCOPED_TRACE("cell " + std::to_string(k.cell));
        SoundsPlayed.clear();
        Press(k.cell);
        EXPECT_EQ(SoundsPlayed, std::vector<std::string>{kPuzzleMoveSound});
        EXPECT_EQ(Board().emptyCell, k.cell);
        EXPECT_EQ(Board().pieceOfCell[15], k.cell);
        EXPECT_EQ(Board().pieceOfCell[k.cell], 15);
        ExpectBoardShown(1);
        Press(15);  // and back
        EXPECT_EQ(Board().emptyCell, 15);
    }
}

TEST_F(PuzzleTest, OutAndBackFromTheOpeningBoardIsNoWin) {
    Press(14);
    Press(15);
    EXPECT_EQ(Pieces(), Solved());
    EXPECT_FALSE(Board().armed);
    EXPECT_EQ(SoundsPlayed, (std::vector<std::string>{kPuzzleMoveSound, kPuzzleMoveSound}));
}

TEST_F(PuzzleTest, AShuffleOfNoMovesArmsTheGameAndOutAndBackWins) {
    RunPuzzleShuffle(CurrentPuzzleWindow(), 0);
    EXPECT_TRUE(Board().armed);
    EXPECT_EQ(Pieces(), Solved());
    Press(14);
    Press(15);
    EXPECT_EQ(SoundsPlayed, (std::vector<std::string>{kPuzzleMoveSound, kPuzzleMoveSound, kPuzzleWinSound}));
    EXPECT_FALSE(Board().armed);
    EXPECT_EQ(Board().emptyCell, 15);
    // The whole picture, the last piece included, inside a dark red frame.
    EXPECT_TRUE(Near(CellOnScreen(15), PieceColour(1, 15)));
    EXPECT_TRUE(Near(Screen(kPuzzleBoardLeft + 1, kPuzzleBoardTop + 200), 0xAA0014, 2));
}

TEST_F(PuzzleTest, MovesThatLeaveFewerThanEightCellsInPlaceArmTheGame) {
    // Hole 15 -> 11 -> 7 -> 3: the hole reaches cell 3, so cell 3 holds piece 15.
    for (int c : {11, 7, 3}) Press(c);
    EXPECT_TRUE(Board().armed);
    for (int c : {7, 11, 15}) Press(c);
    EXPECT_EQ(SoundsPlayed.back(), kPuzzleWinSound);
    EXPECT_FALSE(Board().armed);
}

TEST_F(PuzzleTest, AShuffleIsSilentAndDrawsEveryMove) {
    // Nothing is repainted during the shuffle: what shows was drawn move by move.
    ValidateRect(CurrentPuzzleWindow(), nullptr);
    SeedSharedRandom(1234);
    RunPuzzleShuffle(CurrentPuzzleWindow(), 120);
    EXPECT_TRUE(SoundsPlayed.empty());
    EXPECT_EQ(Game().shuffleMovesLeft, -1);
    EXPECT_TRUE(Board().armed);
    std::vector<int> sorted = Pieces();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Solved());
    EXPECT_NE(Pieces(), Solved());
    EXPECT_EQ(Board().pieceOfCell[Board().emptyCell], 15);  // the hidden piece travels with the hole
    ExpectBoardShown(1);
    // Moves after the shuffle have their sound again.
    Press(PickShuffleNeighbour(Board().emptyCell));
    EXPECT_EQ(SoundsPlayed, std::vector<std::string>{kPuzzleMoveSound});
}

TEST_F(PuzzleTest, AfterAWinTheMusicStaysSilentUntilTheNextPaint) {
    MciCommandLog mci;
    RunPuzzleShuffle(CurrentPuzzleWindow(), 0);
    Press(14);
    mci.Clear();
    Press(15);
    EXPECT_EQ(mci.Commands(), (std::vector<std::string>{"stop My_MIDI", "close My_MIDI"}));
    // The timer is stopped too: waiting brings no query and no music.
    Sleep(300);
    Pump();
    EXPECT_EQ(mci.Commands().size(), 2u);
    InvalidateRect(CurrentPuzzleWindow(), nullptr, FALSE);
    Pump();
    EXPECT_EQ(mci.Count("open \"Puzzle_Source\\puzzle1.mid\" alias My_MIDI"), 1);
    EXPECT_EQ(mci.Count("play My_MIDI"), 1);
}

TEST_F(PuzzleTest, AThumbnailChoosesThePictureAndItsTuneAndSolvesTheBoard) {
    MciCommandLog mci;
    Press(11);
    Press(kPuzzleFirstThumbnail + 2);
    EXPECT_EQ(Game().selectedPicture, kPuzzleFirstThumbnail + 2);
    EXPECT_EQ(Pieces(), Solved());
    EXPECT_EQ(Board().emptyCell, 15);
    EXPECT_FALSE(Board().armed);
    ExpectBoardShown(3);
    EXPECT_GE(mci.Count("open \"Puzzle_Source\\puzzle3.mid\" alias My_MIDI"), 1);
}

TEST_F(PuzzleTest, TheChosenPictureSurvivesClosingAndReopening) {
    Press(kPuzzleFirstThumbnail + 4);
    Press(14);
    Press(kPuzzleItemExit);
    EXPECT_EQ(CurrentPuzzleWindow(), nullptr);
    Pump();
    EXPECT_TRUE(quitPosted);
    ClosePuzzle();

    Open();
    EXPECT_EQ(Game().selectedPicture, kPuzzleFirstThumbnail + 4);
    EXPECT_EQ(Pieces(), Solved());
    EXPECT_EQ(Board().emptyCell, 15);
    ExpectBoardShown(5);
}

// The window's paint draws what the window shows: a full expose at a quiet
// moment (everything invalidated with erase, then painted) changes nothing
// on the display, whatever the last move, win or choice left there.
TEST_F(PuzzleTest, AFullRepaintDrawsWhatTheWindowShows) {
    const HWND window = CurrentPuzzleWindow();
    const struct Step {
        const char *what;
        std::function<void()> act;
    } steps[] = {
        {"the opening board", [] {}},
        {"a move", [] { Press(14); }},
        {"a win",
         [window] {
             RunPuzzleShuffle(window, 0);
             Press(15);
         }},
        {"a shuffle of no moves after the win", [window] { RunPuzzleShuffle(window, 0); }},
        {"a focus loss after the win", [window] { SendMessageA(window, WM_KILLFOCUS, 0, 0); }},
        {"the move after the win", [] { Press(14); }},
        {"the next win", [] { Press(15); }},
        {"a new picture after the win", [] { Press(kPuzzleFirstThumbnail + 1); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Pump();
        const std::vector<uint32_t> shown = plat::CopyDisplayRgb();
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_ERASENOW);
        Pump();
        const std::vector<uint32_t> repainted = plat::CopyDisplayRgb();
        ASSERT_EQ(shown.size(), repainted.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != repainted[i] && differing++ == 0) first = i;
        std::ostringstream where;
        if (differing) where << " first at (" << first % 800 << ", " << first / 800 << ")";
        EXPECT_EQ(differing, 0u) << "pixels the repaint changed" << where.str();
    }
    // The steps did what they say: the last win was shown, then a new picture.
    EXPECT_EQ(std::count(SoundsPlayed.begin(), SoundsPlayed.end(), std::string(kPuzzleWinSound)), 2);
    EXPECT_EQ(Game().selectedPicture, kPuzzleFirstThumbnail + 1);
    ExpectBoardShown(2);
}

}  // namespace
