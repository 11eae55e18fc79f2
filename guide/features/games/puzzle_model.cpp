/*
 * Keeps the puzzle's rules and its window geometry free of drawing. A move asks for the step from
 * the pressed cell to the hole, exchanges the two pieces and then counts the cells in place to arm
 * the game or declare a win. Shuffling picks a neighbour of the hole from the shared generator, so
 * its result depends on the seed and on earlier draws.
 */
#include "features/games/puzzle_model.h"

#include "base/content_manifest.h"
#include "base/shared_random.h"

static_assert(content::kPuzzlePictures == kPuzzlePictureCount);

namespace {

// Compares columns and rows, not numbers: cells 3 and 4 follow each other but lie at the bottom
// and top of different columns.
bool Adjacent(int cell, int other) {
    const int dColumn = PuzzleCellColumn(cell) - PuzzleCellColumn(other);
    const int dRow = PuzzleCellRow(cell) - PuzzleCellRow(other);
    return (dColumn == 0 && (dRow == 1 || dRow == -1)) || (dRow == 0 && (dColumn == 1 || dColumn == -1));
}

}  // namespace

void PuzzleBoard::Solve() {
    for (int c = 0; c < kPuzzleCells; ++c) pieceOfCell[c] = c;
    emptyCell = kPuzzleLastCell;
    armed = false;
}

int PuzzleBoard::CellsInPlace() const {
    int k = 0;
    while (k < kPuzzleCells && pieceOfCell[k] == k) ++k;
    return k;
}

int PuzzleStepToHole(int cell, int hole) {
    if (cell < 0 || cell >= kPuzzleCells || cell == hole) return 0;
    const int column = PuzzleCellColumn(cell), row = PuzzleCellRow(cell);
    const int holeColumn = PuzzleCellColumn(hole), holeRow = PuzzleCellRow(hole);
    if (column == holeColumn && row + 1 == holeRow) return 1;
    if (column == holeColumn && row - 1 == holeRow) return -1;
    // Cells are numbered down the columns, so a column to the right is 4 further: cell 11 reaches
    // hole 15 by +4.
    if (row == holeRow && column + 1 == holeColumn) return kPuzzleRows;
    if (row == holeRow && column - 1 == holeColumn) return -kPuzzleRows;
    return 0;
}

PuzzleMoveResult MovePuzzlePiece(PuzzleBoard &board, int cell) {
    const int step = PuzzleStepToHole(cell, board.emptyCell);
    if (step == 0) return PuzzleMoveResult::kRefused;
    const int hole = cell + step;
    const int piece = board.pieceOfCell[cell];
    board.pieceOfCell[cell] = board.pieceOfCell[hole];
    board.pieceOfCell[hole] = piece;
    board.emptyCell = cell;

    // Counted after the exchange: sliding piece 14 from the solved board leaves cells 0 to 13 in
    // place, so 14.
    const int inPlace = board.CellsInPlace();
    if (inPlace < kPuzzleArmingCells && !board.armed) board.armed = true;
    // A solved board that was never armed counts as an ordinary move.
    if (inPlace == kPuzzleCells && board.armed) {
        board.armed = false;
        board.emptyCell = kPuzzleLastCell;
        return PuzzleMoveResult::kWon;
    }
    return PuzzleMoveResult::kMoved;
}

int PickShuffleNeighbour(int hole) {
    int slots[4] = {-1, -1, -1, -1};
    int r = NextSharedRandom() % 4;
    for (int c = 0; c < kPuzzleCells; ++c)
        if (Adjacent(c, hole)) {
            // For hole 15 and a start of 2, cell 11 goes to slot 3 and cell 14 to slot 0. A cell
            // has two to four neighbours, so none is overwritten and the drawing below can end.
            r = (r + 1) % 4;
            slots[r] = c;
        }
    int s;
    do {
        s = NextSharedRandom() % 4;
    } while (slots[s] == -1);
    return slots[s];
}

PuzzleArea PuzzleItemArea(int item) {
    if (item >= 0 && item < kPuzzleCells) {
        const int x = PuzzleCellX(item), y = PuzzleCellY(item);
        return {x, y, x + kPuzzleCellWidth, y + kPuzzleCellHeight};
    }
    auto area = [](const content::Rect &r) { return PuzzleArea{r.left, r.top, r.Right(), r.Bottom()}; };
    if (item == kPuzzleItemExit) return area(content::kPuzzleExit.place);
    if (item == kPuzzleItemShuffle) return area(content::kPuzzleShuffle.place);
    if (item >= kPuzzleFirstThumbnail && item < kPuzzleItemCount)
        return area(content::PuzzleThumbnail(item - kPuzzleFirstThumbnail));
    // An empty area contains no point, so an unknown item is never hit.
    return {0, 0, 0, 0};
}

int PuzzleItemAt(int x, int y) {
    for (int i = 0; i < kPuzzleItemCount; ++i)
        if (PuzzleItemArea(i).Contains(x, y)) return i;
    return -1;
}
