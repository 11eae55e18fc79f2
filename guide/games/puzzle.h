// The sliding-tile picture puzzle: one of five pictures cut into a 4 x 4
// board with one piece hidden as a black hole. A modal side window opened
// from the fun menu, which runs the nested loop and calls ClosePuzzle.
#pragma once
#include <windows.h>

#include "shell/pictures.h"

enum : int {
    kPuzzleCells = 16,
    kPuzzleItemExit = 16,
    kPuzzleItemShuffle = 17,
    kPuzzleFirstThumbnail = 18,
    kPuzzleItemCount = 23,
    kPuzzleBoardLeft = 232,
    kPuzzleBoardTop = 117,
    kPuzzleCellWidth = 125,
    kPuzzleCellHeight = 105,
};

// Cells are numbered column by column: cell = 4 x column + row.
extern int pieceOfCell[kPuzzleCells];  // the identity is the solved board
extern int emptyCell;                  // the cell drawn black
extern int selectedPicture;            // thumbnail item, 18 to 22
extern bool puzzleArmed;               // a solved board is a win only while set
extern int shuffleMovesLeft;           // -1 when no shuffle runs
extern bool boardRepaintPending;       // the next paint repaints the whole board

extern int cellColumn[kPuzzleCells], cellRow[kPuzzleCells];
extern int cellX[kPuzzleCells], cellY[kPuzzleCells];
extern BitmapRect puzzleItems[kPuzzleItemCount];
extern HWND PuzzleWindow;

// Plays one of the puzzle's short sounds to its end (refusal, move, win).
// Replaceable so that tests can hear which sound a click made.
using PuzzleSoundFn = void (*)(const char *file);
extern PuzzleSoundFn PuzzleSoundPlayer;
extern const char *const kPuzzleRefusalSound;
extern const char *const kPuzzleMoveSound;
extern const char *const kPuzzleWinSound;

// Builds the cell tables, solves the board and creates the window; returns 0.
// Every opening starts at the solved, disarmed board with the hole at cell
// 15; the chosen picture is kept.
int OpenPuzzle(HWND parent);
// Frees what the window loaded; returns 0.
int ClosePuzzle();
void CreatePuzzleWindow(HWND parent);
LRESULT CALLBACK PuzzleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Opens and plays (on) or stops and closes (off) the tune of a thumbnail item.
void PuzzleMusic(bool on, int item);
// A random cell next to cell e, drawn from the shared generator.
int PickShuffleNeighbour(int e);
void DrawCellBorders(HDC dc);
// dc has the chosen picture selected.
void ShowPuzzleSolved(HWND window, HDC dc);

// The item under a window point, in test order; -1 for none.
int PuzzleItemAt(int x, int y);
// A click on cell c: refused (sound only) unless c is next to the hole.
void PuzzleMove(HWND window, int c);
// Makes `moves` random moves from the hole without move sounds, drawing each,
// then arms the game. The shuffle button seeds the generator and draws the count.
void RunPuzzleShuffle(HWND window, int moves);
