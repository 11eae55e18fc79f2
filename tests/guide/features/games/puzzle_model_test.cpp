// The puzzle's rules on a board alone: which cells may move, what a move
// does to the board, when the game is armed and when a solved board wins.
#include "features/games/puzzle_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/shared_random.h"

namespace {

// Cells are numbered down the columns, four to a column, so cell 11 is column 2, row 3. For
// neighbours the step is hole minus cell: 15 - 11 = 4 moves one column right, 15 - 14 = 1 one row
// down. A step of 0 means the cell may not move.
TEST(PuzzleStepToHole, OnlyTheFourNeighboursInTheSameColumnOrRowMove) {
    struct Case {
        int cell, hole, step;
    } cases[] = {
        {14, 15, 1}, {15, 14, -1}, {11, 15, 4}, {15, 11, -4},
        {0, 1, 1},   {0, 4, 4},    {3, 4, 0},  // the bottom of one column and the top of the next are not neighbours
        {4, 3, 0},                             //
        {10, 15, 0},                           // diagonal
        {15, 15, 0},                           // the hole itself
        {7, 15, 0},                            // two columns away
        {13, 15, 0},                           // two rows away
    };
    for (const Case &k : cases)
        EXPECT_EQ(PuzzleStepToHole(k.cell, k.hole), k.step) << "cell " << k.cell << ", hole " << k.hole;
}

using R = PuzzleMoveResult;

// A move that leaves fewer than eight cells in place arms the game, and reaching the solved board
// wins only when armed, which also disarms it. After 14, 13, 12, 8 the count is exactly 8 and
// nothing is armed; pressing 4 lowers it to 4 and arms. A refused press on a solved, armed board
// is no win.
TEST(MovePuzzlePiece, ArmsBelowEightCellsInPlaceAndWinsOnlyWhileArmed) {
    struct Case {
        const char *what;
        bool armedAtStart;
        std::vector<int> cells;  // pressed in turn
        std::vector<R> results;
        bool armed;
        int hole;
        bool solved;
    } cases[] = {
        {"out and back from the opening board", false, {14, 15}, {R::kMoved, R::kMoved}, false, 15, true},
        {"out and back when armed wins", true, {14, 15}, {R::kMoved, R::kWon}, false, 15, true},
        {"eight cells in place do not arm",
         false,
         {14, 13, 12, 8},
         {R::kMoved, R::kMoved, R::kMoved, R::kMoved},
         false,
         8,
         false},
        {"four cells in place arm, and the way back wins",
         false,
         {14, 13, 12, 8, 4, 8, 12, 13, 14, 15},
         {R::kMoved, R::kMoved, R::kMoved, R::kMoved, R::kMoved, R::kMoved, R::kMoved, R::kMoved, R::kMoved, R::kWon},
         false,
         15,
         true},
        {"refused moves change nothing", true, {10, 15, 3}, {R::kRefused, R::kRefused, R::kRefused}, true, 15, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A new board starts solved with the hole at cell 15, so the cases do not affect one
        // another.
        PuzzleBoard board;
        board.armed = k.armedAtStart;
        std::vector<R> results;
        for (int c : k.cells) {
            results.push_back(MovePuzzlePiece(board, c));
            // The hidden piece travels with the hole.
            EXPECT_EQ(board.pieceOfCell[board.emptyCell], kPuzzleLastCell);
        }
        EXPECT_EQ(results, k.results);
        EXPECT_EQ(board.armed, k.armed);
        EXPECT_EQ(board.emptyCell, k.hole);
        EXPECT_EQ(board.CellsInPlace() == kPuzzleCells, k.solved);
    }
}

TEST(MovePuzzlePiece, SwapsThePieceWithTheHole) {
    PuzzleBoard board;
    EXPECT_EQ(MovePuzzlePiece(board, 11), R::kMoved);
    EXPECT_EQ(board.emptyCell, 11);
    EXPECT_EQ(board.pieceOfCell[11], 15);
    EXPECT_EQ(board.pieceOfCell[15], 11);
    // The count stops at the first cell out of place: cells 0 to 10 give 11, though 12, 13 and 14
    // also hold their own pieces.
    EXPECT_EQ(board.CellsInPlace(), 11);
}

TEST(PickShuffleNeighbour, ReturnsOnlyNeighboursAndEachOfThem) {
    SeedSharedRandom(99);
    for (int e = 0; e < kPuzzleCells; ++e) {
        std::set<int> expected;
        for (int c = 0; c < kPuzzleCells; ++c) {
            // The expected neighbours come from columns and rows, independently of
            // PuzzleStepToHole. Cell 5, column 1 and row 1, has 1, 4, 6 and 9; corner cell 15 has
            // only 11 and 14.
            const int dc = c / 4 - e / 4, dr = c % 4 - e % 4;
            if ((dc == 0 && (dr == 1 || dr == -1)) || (dr == 0 && (dc == 1 || dc == -1))) expected.insert(c);
        }
        std::set<int> seen;
        // 200 draws make a gap by chance negligible: a neighbour drawn one time in four would be
        // missed with probability 0.75^200, about 1 in 10^25. The fixed seed keeps the draws
        // repeatable.
        for (int i = 0; i < 200; ++i) seen.insert(PickShuffleNeighbour(e));
        EXPECT_EQ(seen, expected) << "hole at " << e;
    }
}

// The points sit on the edges, where an off-by-one would show. The board covers x 232 to 731, so x
// 357 = 232 + 125 starts the second column, item 4. Thumbnails repeat every 111 rows with two free
// rows between them: the first ends at y 131, the second starts at 134, and the fifth starts at 23
// + 4 * 111 = 467.
TEST(PuzzleItemAt, ItemsByTheirRectanglesAndNothingBetweenThem) {
    struct Case {
        int x, y, item;
    } cases[] = {
        {232, 117, 0},
        {231, 117, -1},
        {357, 117, 4},
        {731, 536, 15},
        {732, 536, -1},  // the board's cells
        {698, 579, kPuzzleItemExit},
        {799, 599, kPuzzleItemExit},
        {800, 599, -1},  // exit
        {569, 579, kPuzzleItemShuffle},
        {668, 599, kPuzzleItemShuffle},
        {669, 590, -1},  // shuffle
        {26, 23, kPuzzleFirstThumbnail},
        {156, 131, kPuzzleFirstThumbnail},
        {26, 132, -1},  // thumbnails
        {26, 134, kPuzzleFirstThumbnail + 1},
        {100, 500, kPuzzleFirstThumbnail + 4},
        {157, 467, -1},
    };
    for (const Case &k : cases) EXPECT_EQ(PuzzleItemAt(k.x, k.y), k.item) << "at " << k.x << ", " << k.y;
}

}  // namespace
