// The sliding-tile puzzle's rules without a window: a 4 x 4 board whose
// cells are numbered column by column (cell = 4 x column + row, cell 15 the
// bottom-right one), the hole, the moves and when a solved board is a win.
#pragma once

enum : int {
    kPuzzleCells = 16,
    kPuzzleColumns = 4,
    kPuzzleRows = 4,
    kPuzzleLastCell = kPuzzleCells - 1,
    kPuzzleBoardLeft = 232,
    kPuzzleBoardTop = 117,
    kPuzzleCellWidth = 125,
    kPuzzleCellHeight = 105,
    // A shuffle makes a random count of moves below this.
    kPuzzleShuffleLimit = 800,
    // A board that leaves fewer cells than this in place from cell 0 on
    // arms the game.
    kPuzzleArmingCells = 8,
};

constexpr int PuzzleCellColumn(int cell) { return cell / kPuzzleRows; }
constexpr int PuzzleCellRow(int cell) { return cell % kPuzzleRows; }
// The cell's top-left corner in the window; piece p is the same rectangle
// of the picture, less the board's corner.
constexpr int PuzzleCellX(int cell) { return kPuzzleBoardLeft + kPuzzleCellWidth * PuzzleCellColumn(cell); }
constexpr int PuzzleCellY(int cell) { return kPuzzleBoardTop + kPuzzleCellHeight * PuzzleCellRow(cell); }

// Every move exchanges the hidden piece with a neighbour, so the piece in
// emptyCell is always the one that sat there when the board was last solved.
struct PuzzleBoard {
    int pieceOfCell[kPuzzleCells];  // a permutation; the identity is solved
    int emptyCell = kPuzzleLastCell;
    bool armed = false;  // a solved board is a win only while set

    PuzzleBoard() { Solve(); }
    // The identity with the hole at the last cell, not armed.
    void Solve();
    // The cells from 0 on that hold their own piece, up to the first that
    // does not: 16 for a solved board.
    int CellsInPlace() const;
};

// The step from `cell` to the hole next to it, tested in this order: the
// hole below (+1), above (-1), right of it (+4), left of it (-4); 0 when
// the cell is the hole or not next to it (diagonals included).
int PuzzleStepToHole(int cell, int hole);

enum class PuzzleMoveResult { kRefused, kMoved, kWon };

// Slides the piece of `cell` into the hole: the two cells exchange their
// pieces and the hole moves to `cell`. A board left with fewer than
// kPuzzleArmingCells cells in place arms the game; a solved board while
// armed is a win, which disarms it and puts the hole back at the last cell.
// A refused move changes nothing.
PuzzleMoveResult MovePuzzlePiece(PuzzleBoard &board, int cell);

// A random cell next to cell `hole`, drawn from the shared generator: the
// neighbours go into four slots from a random start, then random slots are
// drawn until one holds a cell.
int PickShuffleNeighbour(int hole);

// The window's clickable items, tested in this order: the 16 cells, exit,
// shuffle and the five thumbnails that choose picture 1 to 5.
enum : int {
    kPuzzleItemExit = kPuzzleCells,
    kPuzzleItemShuffle = 17,
    kPuzzleFirstThumbnail = 18,
    kPuzzlePictureCount = 5,
    kPuzzleItemCount = kPuzzleFirstThumbnail + kPuzzlePictureCount,
};

// A rectangle of the window, right and bottom exclusive.
struct PuzzleArea {
    int left, top, right, bottom;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Where an item lies in the 800 x 600 window.
PuzzleArea PuzzleItemArea(int item);
// The first item under a window point; -1 for none.
int PuzzleItemAt(int x, int y);
