// The sliding-tile picture puzzle: one of five pictures cut into a 4 x 4
// board with one piece hidden as a black hole. A modal side window opened
// from the fun menu, which runs it in the screen window's place and calls
// ClosePuzzle. The rules are in puzzle_model.h.
#pragma once
#include <windows.h>

#include "base/content_manifest.h"
#include "base/gdi_holders.h"
#include "base/pictures.h"
#include "features/games/puzzle_model.h"

// The sounds, played from their files to their end.
inline constexpr const char *kPuzzleRefusalSound = content::kPuzzleRefusalSound;
inline constexpr const char *kPuzzleMoveSound = content::kPuzzleMoveSound;
inline constexpr const char *kPuzzleWinSound = content::kPuzzleWinSound;

// One puzzle window's record: made at WM_CREATE, kept in the window's user
// data, freed at WM_NCDESTROY with everything it loaded.
struct PuzzleState {
    PuzzleBoard board;
    int selectedPicture = kPuzzleFirstThumbnail;  // thumbnail item of the chosen picture
    int shuffleMovesLeft = -1;                    // -1 when no shuffle runs
    bool boardRepaintPending = true;              // the next paint repaints the whole board
    bool solvedBoardShown = false;                // a won board (whole picture, frame) is on the window
    int litItem = -1;                             // the control the pointer lit, or -1

    BitmapRect items[kPuzzleItemCount];  // exit and shuffle carry their pictures
    OwnedBitmap exitPicture, shufflePicture;
    OwnedBitmap background;
    OwnedBitmap pictures[kPuzzlePictureCount];
    OwnedIcon marker;  // marks the chosen thumbnail
    HCURSOR waitCursor = nullptr;
    OwnedPen whitePen, blackPen, solvedPen;

    HBITMAP ChosenPicture() const { return pictures[selectedPicture - kPuzzleFirstThumbnail].get(); }
};

// Builds the window over parent, with the board solved and the hole at the
// last cell; the picture chosen at the last opening is kept. Returns 0.
int OpenPuzzle(HWND parent);
// Ends the window if it is still open; its record goes with it. Returns 0.
int ClosePuzzle();
LRESULT CALLBACK PuzzleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The open puzzle's window, null when none is open (one at a time).
HWND CurrentPuzzleWindow();
// The record of a puzzle window; null for any other window.
const PuzzleState *PuzzleStateOf(HWND window);

// Plays one of the puzzle's short sounds to its end (refusal, move, win).
using PuzzleSoundFn = void (*)(const char *file);
// Replaces the player, so that tests hear which sound a click made; null
// brings back the synchronous player. Returns the one it replaced.
PuzzleSoundFn SetPuzzleSoundPlayer(PuzzleSoundFn player);

// Opens and plays (on) or stops and closes (off) the tune of a thumbnail item.
void PuzzleMusic(bool on, int item);

// Makes `moves` random moves from the hole without move sounds, each sent to
// the window as a press on the cell and drawn at once, then arms the game.
// The shuffle button seeds the generator and draws the count.
void RunPuzzleShuffle(HWND window, int moves);
