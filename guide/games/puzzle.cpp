/*
 * Runs a sliding puzzle of 4 x 4 cells in its own popup window, with a choice of pictures, a
 * shuffle button and looping MIDI music. OpenPuzzle fills the cell tables, resets the game and
 * creates the window; ClosePuzzle frees the pictures and pens. Presses are turned into an item
 * index by PuzzleItemAt, and a press on a cell goes to PuzzleMove, which swaps the piece with the
 * hole, redraws both cells and tests for a win. A shuffle sends the window simulated presses, so
 * it can make only legal moves and the board stays solvable.
 */
#include "games/puzzle.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "shell/media.h"
#include "shell/shared_random.h"
#include "shell/shell_globals.h"

// Maps each cell to the piece lying in it; the board is solved when every cell holds its own
// number. Piece 15 stands for the hole, so pieceOfCell[emptyCell] is 15 between moves, and code
// that resets one must reset the other.
int pieceOfCell[kPuzzleCells] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
int emptyCell = 15;
// An index into puzzleItems, not a picture number; ChosenPicture and PuzzleMusic subtract
// kPuzzleFirstThumbnail.
int selectedPicture = kPuzzleFirstThumbnail;
// A win counts only while this is set, which keeps small moves around the hole of a fresh board
// from winning.
bool puzzleArmed = false;
// -1 means that no shuffle is running; any other value silences the move sound in PuzzleMove.
int shuffleMovesLeft = -1;
bool boardRepaintPending = true;

// Cells run down the columns: cell 6 is in column 6 / 4 = 1 and row 6 % 4 = 2, so cell 1 lies
// below cell 0 and not beside it.
int cellColumn[kPuzzleCells], cellRow[kPuzzleCells];
int cellX[kPuzzleCells], cellY[kPuzzleCells];
BitmapRect puzzleItems[kPuzzleItemCount];
HWND PuzzleWindow = nullptr;

const char *const kPuzzleRefusalSound = "Puzzle_Source\\Wop.wav";
const char *const kPuzzleMoveSound = "Puzzle_Source\\Switch.wav";
const char *const kPuzzleWinSound = "Puzzle_Source\\Hockey.wav";

namespace {

// SND_SYNC returns only when the sound has ended, so the caller waits for it.
void PlaySync(const char *file) { PlaySoundA(file, nullptr, SND_FILENAME | SND_SYNC); }

enum : int { kPuzzleTimer = 1, kPuzzleTimerPeriod = 100, kPictureCount = 5 };
const RECT kBoardRect{kPuzzleBoardLeft, kPuzzleBoardTop, kPuzzleBoardLeft + 4 * kPuzzleCellWidth,
                      kPuzzleBoardTop + 4 * kPuzzleCellHeight};

// Owned by the window from CreatePuzzleWindow to ClosePuzzle.
HBITMAP PuzzleBackground = nullptr;
HBITMAP PuzzlePictures[kPictureCount]{};
HICON PuzzleMarker = nullptr;
HCURSOR PuzzleWaitCursor = nullptr;
HPEN WhitePen = nullptr, BlackPen = nullptr, SolvedPen = nullptr;
bool solvedFrameShown = false;  // the frame of a solved board is on the window
int litItem = -1;               // the control the pointer lit, or -1

HBITMAP ChosenPicture() { return PuzzlePictures[selectedPicture - kPuzzleFirstThumbnail]; }

void SetIdentity() {
    for (int c = 0; c < kPuzzleCells; ++c) pieceOfCell[c] = c;
}

// Right and bottom edges are outside, so a point on the border of two cells belongs to just one.
bool Contains(const BitmapRect &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Draws the piece of cell c, or black for the hole, through a memory DC
// holding the chosen picture.
void DrawCell(HDC dc, HDC picture, int c) {
    if (c == emptyCell) {
        RECT r{cellX[c], cellY[c], cellX[c] + kPuzzleCellWidth, cellY[c] + kPuzzleCellHeight};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    // The target position comes from the cell and the source position from the piece: piece 6 is
    // cut from column 1, row 2 of the picture wherever it lies.
    const int p = pieceOfCell[c];
    BitBlt(dc, cellX[c], cellY[c], kPuzzleCellWidth, kPuzzleCellHeight, picture, kPuzzleCellWidth * cellColumn[p],
           kPuzzleCellHeight * cellRow[p], SRCCOPY);
}

void StartPuzzleTimer(HWND window) { SetTimer(window, kPuzzleTimer, kPuzzleTimerPeriod, nullptr); }
void StopPuzzleTimer(HWND window) { KillTimer(window, kPuzzleTimer); }

void DrawSolvedFrame(HDC target) {
    // Falls back to a stock pen if the coloured one could not be created. The null brush keeps
    // Rectangle from filling over the picture.
    HGDIOBJ oldPen = SelectObject(target, SolvedPen ? SolvedPen : GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(target, GetStockObject(NULL_BRUSH));
    Rectangle(target, kBoardRect.left, kBoardRect.top, kBoardRect.right, kBoardRect.bottom);
    SelectObject(target, oldBrush);
    SelectObject(target, oldPen);
}

// The next move takes the solved frame away, whole.
void RemoveSolvedFrame(HWND window) {
    if (!solvedFrameShown) return;
    solvedFrameShown = false;
    RECT around = kBoardRect;
    // The solved pen is 3 pixels wide and centred on the edge, so the frame reaches outside
    // kBoardRect. Invalidating the bare board would leave part of it behind.
    InflateRect(&around, 2, 2);
    InvalidateRect(window, &around, FALSE);
}

void PaintPuzzle(HWND window) {
    // Must come before BeginPaint, which clips drawing to the invalid area. It widens a partial
    // repaint to the whole board after the window has lost the focus.
    if (boardRepaintPending) {
        InvalidateRect(window, &kBoardRect, FALSE);
        boardRepaintPending = false;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    DrawBitmap(dc, 0, 0, 800, 600, PuzzleBackground);
    const BitmapRect &thumb = puzzleItems[selectedPicture];
    if (PuzzleMarker) DrawIcon(dc, thumb.left, thumb.top + 28, PuzzleMarker);
    HDC picture = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(picture, ChosenPicture());
    for (int c = 0; c < kPuzzleCells; ++c) DrawCell(dc, picture, c);
    SelectObject(picture, old);
    DeleteDC(picture);
    DrawCellBorders(dc);
    if (solvedFrameShown) DrawSolvedFrame(dc);
    if (litItem >= 0) DrawBitmapRect(dc, puzzleItems[litItem]);  // it stays lit
    EndPaint(window, &ps);
    // A win stops the timer and the music; the repaint that RemoveSolvedFrame requests on the next
    // move starts them again here. On other repaints SetTimer just replaces the timer with the
    // same id.
    StartPuzzleTimer(window);
    PuzzleMusic(true, selectedPicture);
}

void OnPuzzleTimer() {
    char mode[50] = "";
    // Loops the music by polling: once the tune has stopped by itself it is played from the start.
    // If the alias is closed, the status command fails and nothing is played.
    if (mciSendStringA("status My_MIDI mode", mode, sizeof mode, nullptr) == 0 && std::strcmp(mode, "stopped") == 0)
        mciSendStringA("play My_MIDI from 0", nullptr, 0, nullptr);
}

void OnThumbnail(HWND window, int item) {
    HCURSOR previous = SetCursor(PuzzleWaitCursor);
    // The old tune has to be closed before selectedPicture changes, because each tune is opened
    // under the same alias.
    PuzzleMusic(false, selectedPicture);
    StopPuzzleTimer(window);
    puzzleArmed = false;
    emptyCell = 15;
    selectedPicture = item;
    RemoveSolvedFrame(window);
    SetIdentity();
    // The thumbnails are repainted so that the marker leaves the old picture and appears beside
    // the new one.
    for (int i = kPuzzleItemShuffle; i < kPuzzleItemCount; ++i) {
        RECT r{puzzleItems[i].left, puzzleItems[i].top, puzzleItems[i].right, puzzleItems[i].bottom};
        InvalidateRect(window, &r, FALSE);
    }
    InvalidateRect(window, &kBoardRect, FALSE);
    UpdateWindow(window);
    StartPuzzleTimer(window);
    PuzzleMusic(true, selectedPicture);
    SetCursor(previous);
}

void OnShuffle(HWND window) {
    HCURSOR previous = SetCursor(PuzzleWaitCursor);
    PuzzleMusic(false, selectedPicture);
    StopPuzzleTimer(window);
    SeedSharedRandom(static_cast<unsigned int>(std::time(nullptr)));
    // Gives 0 to 799 moves, made from the board as it stands and not from the solved one.
    const int moves = NextSharedRandom() % 800;
    RunPuzzleShuffle(window, moves);
    StartPuzzleTimer(window);
    PuzzleMusic(true, selectedPicture);
    SetCursor(previous);
}

void OnPuzzlePress(HWND window, LPARAM lParam) {
    const int item = PuzzleItemAt(LOWORD(lParam), HIWORD(lParam));
    if (item < 0) return;
    if (item == kPuzzleItemExit) {
        SendMessageA(window, WM_CLOSE, 0, 0);
    } else if (item == kPuzzleItemShuffle) {
        OnShuffle(window);
    } else if (item >= kPuzzleFirstThumbnail) {
        // What remains after the buttons and thumbnails is a cell, whose item index equals its
        // cell number.
        OnThumbnail(window, item);
    } else {
        PuzzleMove(window, item);
    }
}

void OnPuzzlePointer(HWND window, LPARAM lParam) {
    const int x = LOWORD(lParam), y = HIWORD(lParam);
    // Cleared before any area is invalidated, so that PaintPuzzle does not light a button the
    // pointer has left. Only the exit and shuffle buttons are invalidated when the pointer is
    // elsewhere.
    litItem = -1;
    for (int i = kPuzzleItemExit; i < kPuzzleItemCount; ++i) {
        const BitmapRect &item = puzzleItems[i];
        if (Contains(item, x, y)) {
            if (item.bitmap) {
                litItem = i;
                HDC dc = GetDC(window);
                DrawBitmapRect(dc, item);
                ReleaseDC(window, dc);
            }
        } else if (i <= kPuzzleItemShuffle) {
            RECT r{item.left, item.top, item.right, item.bottom};
            InvalidateRect(window, &r, FALSE);
        }
    }
}

}  // namespace

// Sounds go through this pointer, so another player can be put in place of the blocking default.
PuzzleSoundFn PuzzleSoundPlayer = &PlaySync;

int PuzzleItemAt(int x, int y) {
    for (int i = 0; i < kPuzzleItemCount; ++i)
        if (Contains(puzzleItems[i], x, y)) return i;
    return -1;
}

void PuzzleMusic(bool on, int item) {
    if (on) {
        char file[64];
        // The first thumbnail gives puzzle1.mid. If the alias is still open, the open command is
        // refused and play simply carries on with the tune.
        std::snprintf(file, sizeof file, "%s%d%s", "Puzzle_Source\\puzzle", item - kPuzzleFirstThumbnail + 1, ".mid");
        char command[128];
        if (FormatMciOpen(command, sizeof command, file, "alias My_MIDI")) mciSendStringA(command, nullptr, 0, nullptr);
        mciSendStringA("play My_MIDI", nullptr, 0, nullptr);
    } else {
        mciSendStringA("stop My_MIDI", nullptr, 0, nullptr);
        mciSendStringA("close My_MIDI", nullptr, 0, nullptr);
    }
}

// Picks a random cell next to cell e. Neighbours take consecutive slots from a random start, so up
// to four never collide: for e = 15 and r = 2, cell 11 goes to slot 3 and cell 14 to slot 0. A
// cell has at least two neighbours, so the draw below has slots to hit.
int PickShuffleNeighbour(int e) {
    int slots[4] = {-1, -1, -1, -1};
    int r = NextSharedRandom() % 4;
    for (int c = 0; c < kPuzzleCells; ++c) {
        const bool sameColumn = c / 4 == e / 4, sameRow = c % 4 == e % 4;
        const int dRow = c % 4 - e % 4, dColumn = c / 4 - e / 4;
        if ((sameColumn && (dRow == 1 || dRow == -1)) || (sameRow && (dColumn == 1 || dColumn == -1))) {
            r = (r + 1) % 4;
            slots[r] = c;
        }
    }
    int s;
    do {
        s = NextSharedRandom() % 4;
    } while (slots[s] == -1);
    return slots[s];
}

void DrawCellBorders(HDC dc) {
    HGDIOBJ old = SelectObject(dc, WhitePen ? WhitePen : GetStockObject(WHITE_PEN));
    for (int c = 0; c < kPuzzleCells; ++c) {
        const int x = cellX[c], y = cellY[c];
        // Each cell is traced clockwise in one path, as changing pens keeps the current position.
        // White on the top and left with black on the right and bottom makes the piece look
        // raised.
        SelectObject(dc, WhitePen ? WhitePen : GetStockObject(WHITE_PEN));
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x + 124, y);
        SelectObject(dc, BlackPen ? BlackPen : GetStockObject(BLACK_PEN));
        LineTo(dc, x + 124, y + 104);
        LineTo(dc, x, y + 104);
        SelectObject(dc, WhitePen ? WhitePen : GetStockObject(WHITE_PEN));
        LineTo(dc, x, y);
    }
    SelectObject(dc, old);
}

// The DC passed in must still hold the chosen picture, which is copied whole, so the last piece
// fills the hole. The frame is drawn before the sound because the default player blocks until it
// ends.
void ShowPuzzleSolved(HWND window, HDC dc) {
    HDC target = GetDC(window);
    BitBlt(target, kPuzzleBoardLeft, kPuzzleBoardTop, 4 * kPuzzleCellWidth, 4 * kPuzzleCellHeight, dc, 0, 0, SRCCOPY);
    DrawSolvedFrame(target);
    solvedFrameShown = true;
    ReleaseDC(window, target);
    PuzzleSoundPlayer(kPuzzleWinSound);
}

void PuzzleMove(HWND window, int c) {
    if (c == emptyCell) {
        PuzzleSoundPlayer(kPuzzleRefusalSound);
        return;
    }
    const int e = emptyCell;
    // Offset from the pressed cell to the hole: 1 within a column, 4 across columns. Columns and
    // rows are compared because numbers alone mislead: cells 3 and 4 differ by 1 but lie at the
    // bottom of one column and the top of the next.
    int d = 0;
    if (cellColumn[c] == cellColumn[e] && cellRow[c] + 1 == cellRow[e])
        d = 1;
    else if (cellColumn[c] == cellColumn[e] && cellRow[c] - 1 == cellRow[e])
        d = -1;
    else if (cellRow[c] == cellRow[e] && cellColumn[c] + 1 == cellColumn[e])
        d = 4;
    else if (cellRow[c] == cellRow[e] && cellColumn[c] - 1 == cellColumn[e])
        d = -4;
    if (d == 0) {
        PuzzleSoundPlayer(kPuzzleRefusalSound);
        return;
    }
    if (shuffleMovesLeft == -1) PuzzleSoundPlayer(kPuzzleMoveSound);
    RemoveSolvedFrame(window);

    const int other = c + d;
    const int swapped = pieceOfCell[c];
    pieceOfCell[c] = pieceOfCell[other];
    pieceOfCell[other] = swapped;

    HDC dc = GetDC(window);
    HDC picture = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(picture, ChosenPicture());
    emptyCell = c;  // the black cell is drawn from the hole's new place
    DrawCell(dc, picture, other);
    DrawCell(dc, picture, c);
    DrawCellBorders(dc);

    // k becomes the first cell with a wrong piece. Moving piece 14 into the hole of a fresh board
    // gives k = 14, so nothing is armed and sliding it back is no win; a wrong piece in the first
    // two columns gives k below 8 and arms the board.
    int k = 0;
    while (k < kPuzzleCells && pieceOfCell[k] == k) ++k;
    if (k < 8 && !puzzleArmed) puzzleArmed = true;
    if (k == kPuzzleCells && puzzleArmed) {
        puzzleArmed = false;
        emptyCell = 15;
        PuzzleMusic(false, selectedPicture);
        StopPuzzleTimer(window);
        ShowPuzzleSolved(window, picture);
    }
    // Restored only now because ShowPuzzleSolved copies from this DC.
    SelectObject(picture, old);
    DeleteDC(picture);
    ReleaseDC(window, dc);
}

// Expects moves to be zero or more, since the loop ends only on exactly zero.
void RunPuzzleShuffle(HWND window, int moves) {
    shuffleMovesLeft = moves;
    while (shuffleMovesLeft != 0) {
        // Lowered before the press is sent, so during the moves it runs from moves - 1 down to 0
        // and never reads as -1, which would let the move sound play.
        --shuffleMovesLeft;
        const int c = PickShuffleNeighbour(emptyCell);
        // SendMessageA returns after the move is complete, so emptyCell is up to date for the next
        // pick. The extra pixel puts the point inside the cell.
        SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(puzzleItems[c].left + 1, puzzleItems[c].top + 1));
    }
    shuffleMovesLeft = -1;
    // Arms the board even if the first two columns ended up in order, so that solving it after a
    // short shuffle still counts.
    puzzleArmed = true;
}

// Needs cellX and cellY filled in by OpenPuzzle. The window is shown last, because its first paint
// uses the pictures and item areas set up here.
void CreatePuzzleWindow(HWND parent) {
    solvedFrameShown = false;
    litItem = -1;
    PuzzleBackground = LoadScreenPicture("Puzzle_Source\\bg.jpg");
    PuzzleMarker = static_cast<HICON>(
        LoadImageA(nullptr, "Puzzle_Source\\puzzle.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    PuzzleWaitCursor = LoadCursorA(nullptr, IDC_WAIT);
    WhitePen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    BlackPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    SolvedPen = CreatePen(PS_SOLID, 3, RGB(170, 0, 20));

    UnregisterClassA("Puzzle", AppInstance);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // With this style the second press of a double click arrives as WM_LBUTTONDBLCLK, which goes
    // to DefWindowProcA and moves nothing.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &PuzzleWindowProc;
    windowClass.hInstance = AppInstance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "Puzzle";
    RegisterClassExA(&windowClass);

    // Centres the window: a 1024 x 768 screen gives x = 112 and y = 84.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - 800) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 600) / 2;
    PuzzleWindow = CreateWindowExA(0, "Puzzle", "CD Puzzle", WS_POPUP | WS_CLIPCHILDREN, x, y, 800, 600, parent,
                                   nullptr, AppInstance, nullptr);

    for (int c = 0; c < kPuzzleCells; ++c)
        InitBitmapRect(&puzzleItems[c], cellX[c], cellY[c], cellX[c] + kPuzzleCellWidth, cellY[c] + kPuzzleCellHeight,
                       nullptr);
    InitBitmapRect(&puzzleItems[kPuzzleItemExit], 698, 579, 800, 600, "Puzzle_Source\\exit.bmp");
    InitBitmapRect(&puzzleItems[kPuzzleItemShuffle], 569, 579, 669, 600, "Puzzle_Source\\rand.bmp");
    for (int m = 0; m < kPictureCount; ++m) {
        char file[64];
        std::snprintf(file, sizeof file, "%s%d%s", "Puzzle_Source\\puzzle", m + 1, ".jpg");
        PuzzlePictures[m] = LoadScreenPicture(file);
        // Thumbnails are 109 pixels high with 2 between them; the third one spans y 245 to 354.
        InitBitmapRect(&puzzleItems[kPuzzleFirstThumbnail + m], 26, 23 + 111 * m, 157, 132 + 111 * m, nullptr);
    }
    if (!PuzzleWindow) return;
    ShowWindow(PuzzleWindow, SW_SHOW);
    UpdateWindow(PuzzleWindow);
}

int OpenPuzzle(HWND parent) {
    for (int c = 0; c < kPuzzleCells; ++c) {
        cellColumn[c] = c / 4;
        cellRow[c] = c % 4;
        cellX[c] = kPuzzleBoardLeft + kPuzzleCellWidth * cellColumn[c];
        cellY[c] = kPuzzleBoardTop + kPuzzleCellHeight * cellRow[c];
    }
    SetIdentity();
    // A game left unfinished would otherwise reopen as the whole picture with
    // a stray hole and still armed, so that one move out and back wins.
    emptyCell = 15;
    puzzleArmed = false;
    shuffleMovesLeft = -1;
    boardRepaintPending = true;
    CreatePuzzleWindow(parent);
    return 0;
}

// Does not destroy the window, so it belongs after the window is gone, as PaintPuzzle uses these
// objects. Handles are cleared so that a second call frees nothing twice; the wait cursor is a
// shared system one and is not destroyed.
int ClosePuzzle() {
    HGDIOBJ objects[] = {PuzzleBackground, WhitePen, BlackPen, SolvedPen};
    for (HGDIOBJ o : objects)
        if (o) DeleteObject(o);
    PuzzleBackground = nullptr;
    WhitePen = BlackPen = SolvedPen = nullptr;
    for (HBITMAP &p : PuzzlePictures) {
        if (p) DeleteObject(p);
        p = nullptr;
    }
    for (BitmapRect &item : puzzleItems) {
        if (item.bitmap) DeleteObject(item.bitmap);
        item.bitmap = nullptr;
    }
    if (PuzzleMarker) DestroyIcon(PuzzleMarker);
    PuzzleMarker = nullptr;
    PuzzleWindow = nullptr;
    return 0;
}

LRESULT CALLBACK PuzzleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintPuzzle(window);
            return 0;
        case WM_TIMER:
            if (wParam == kPuzzleTimer) OnPuzzleTimer();
            return 0;
        case WM_LBUTTONDOWN:
            OnPuzzlePress(window, lParam);
            return 0;
        case WM_MOUSEMOVE:
            OnPuzzlePointer(window, lParam);
            return 0;
        case WM_KILLFOCUS:
            boardRepaintPending = true;
            return 0;
        // Ends the message loop and the music, but leaves the pictures and pens to ClosePuzzle.
        case WM_DESTROY:
            PostQuitMessage(0);
            PuzzleMusic(false, selectedPicture);
            StopPuzzleTimer(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
