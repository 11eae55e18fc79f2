/*
 * Shows the sliding picture puzzle in a window of its own and turns mouse presses into moves,
 * shuffles and picture changes. The window procedure makes a PuzzleState at WM_CREATE, hands it to
 * the handlers of later messages and deletes it at WM_NCDESTROY. A press is matched to an item; a
 * cell goes to the puzzle model and the changed cells are drawn straight into the window, while
 * WM_PAINT rebuilds the same view from the state. The tune plays under one MCI alias, which must
 * be closed before another tune can open. A shuffle sends presses to the window, so its moves take
 * the player's path.
 */
#include "features/games/puzzle.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/mci_open.h"
#include "base/program_state.h"
#include "base/shared_random.h"
#include "toolkit/side_window.h"

namespace {

// SND_SYNC returns only when the sound has ended, so whatever a caller draws afterwards waits for
// it.
void PlaySync(const char *file) { PlaySoundA(file, nullptr, SND_FILENAME | SND_SYNC); }

enum : int { kPuzzleTimer = 1, kPuzzleTimerPeriod = 100 };
// Four cells of 125 by 105 from the corner 232, 117 give 232, 117 to 732, 537.
const RECT kBoardRect{kPuzzleBoardLeft, kPuzzleBoardTop, kPuzzleBoardLeft + kPuzzleColumns *kPuzzleCellWidth,
                      kPuzzleBoardTop + kPuzzleRows *kPuzzleCellHeight};
const char kPuzzleClass[] = "Puzzle";

// Never null: SetPuzzleSoundPlayer turns null into PlaySync, so callers need no test.
PuzzleSoundFn SoundPlayer = &PlaySync;

// What outlives a puzzle window: the thumbnail chosen last, for the run, and
// the window while one is open.
int rememberedPicture = kPuzzleFirstThumbnail;
HWND openWindow = nullptr;

PuzzleState *StateOf(HWND window) { return SideWindowState<PuzzleState>(window); }

RECT ItemRect(const BitmapRect &item) { return RECT{item.left, item.top, item.right, item.bottom}; }

// The pen, or the stock one of that colour when it could not be made.
HGDIOBJ PenOr(const OwnedPen &pen, int stock) { return pen ? static_cast<HGDIOBJ>(pen.get()) : GetStockObject(stock); }

// Draws cell c: the piece it holds, from a memory DC holding the chosen
// picture, or black for the hole.
void DrawCell(HDC dc, HDC picture, const PuzzleBoard &board, int c, bool hole) {
    const int x = PuzzleCellX(c), y = PuzzleCellY(c);
    if (hole) {
        RECT r{x, y, x + kPuzzleCellWidth, y + kPuzzleCellHeight};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    const int p = board.pieceOfCell[c];
    // The piece's cell position less the board's corner is its place in the picture: piece 6
    // (column 1, row 2) is read from 125, 210, wherever it now lies.
    BitBlt(dc, x, y, kPuzzleCellWidth, kPuzzleCellHeight, picture, PuzzleCellX(p) - kPuzzleBoardLeft,
           PuzzleCellY(p) - kPuzzleBoardTop, SRCCOPY);
}

// The frame of all 16 cells: top and left edges white, right and bottom black.
void DrawCellBorders(HDC dc, const PuzzleState &state) {
    SelectedObject keep(dc, PenOr(state.whitePen, WHITE_PEN));
    for (int c = 0; c < kPuzzleCells; ++c) {
        const int x = PuzzleCellX(c), y = PuzzleCellY(c);
        SelectObject(dc, PenOr(state.whitePen, WHITE_PEN));
        MoveToEx(dc, x, y, nullptr);
        // Each LineTo starts where the last one ended, so only the first corner needs MoveToEx.
        // The -1 keeps the lines inside the cell: for cell 0 the right edge is at x = 356, and
        // cell 1 of the next column would begin at 357 or beyond.
        LineTo(dc, x + kPuzzleCellWidth - 1, y);
        SelectObject(dc, PenOr(state.blackPen, BLACK_PEN));
        LineTo(dc, x + kPuzzleCellWidth - 1, y + kPuzzleCellHeight - 1);
        LineTo(dc, x, y + kPuzzleCellHeight - 1);
        SelectObject(dc, PenOr(state.whitePen, WHITE_PEN));
        LineTo(dc, x, y);
    }
}

// Setting a timer with the same id replaces it, so repeated calls from paints leave one timer and
// only restart its 100 ms.
void StartPuzzleTimer(HWND window) { SetTimer(window, kPuzzleTimer, kPuzzleTimerPeriod, nullptr); }
void StopPuzzleTimer(HWND window) { KillTimer(window, kPuzzleTimer); }

// The board of a win: the whole picture without hole and borders, in a dark
// red frame. `picture` has the chosen picture selected.
void DrawSolvedBoard(HDC target, HDC picture, const PuzzleState &state) {
    BitBlt(target, kPuzzleBoardLeft, kPuzzleBoardTop, kPuzzleColumns * kPuzzleCellWidth,
           kPuzzleRows * kPuzzleCellHeight, picture, 0, 0, SRCCOPY);
    SelectedObject pen(target, PenOr(state.solvedPen, BLACK_PEN));
    // The hollow brush keeps Rectangle from filling over the picture just copied.
    SelectedObject brush(target, GetStockObject(NULL_BRUSH));
    Rectangle(target, kBoardRect.left, kBoardRect.top, kBoardRect.right, kBoardRect.bottom);
}

// Draws the won board at once and plays the win sound; paints draw it too
// until the next move or picture takes it away.
void ShowPuzzleSolved(HWND window, PuzzleState &state, HDC picture) {
    WindowDc target(window);
    DrawSolvedBoard(target.get(), picture, state);
    // Without this flag the next paint would draw the cells again, with a black hole at the last
    // one.
    state.solvedBoardShown = true;
    SoundPlayer(kPuzzleWinSound);
}

// The next move takes the won board away, its frame whole.
void RemoveSolvedBoard(HWND window, PuzzleState &state) {
    if (!state.solvedBoardShown) return;
    state.solvedBoardShown = false;
    RECT around = kBoardRect;
    // The frame's pen is three pixels wide and centred on the board's edge, so it spills outside
    // kBoardRect. Two pixels more on each side, 230, 115 to 734, 539, cover it.
    InflateRect(&around, 2, 2);
    InvalidateRect(window, &around, FALSE);
}

void PaintPuzzle(HWND window, PuzzleState &state) {
    // This has to come before BeginPaint, which takes the update region as it stands for its
    // clipping; invalidating later would only ask for another paint.
    if (state.boardRepaintPending) {
        InvalidateRect(window, &kBoardRect, FALSE);
        state.boardRepaintPending = false;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    DrawBitmap(dc, 0, 0, 800, 600, state.background.get());
    // selectedPicture is an item number from 18 to 22, so it indexes items directly, while
    // ChosenPicture subtracts 18 to index pictures.
    const BitmapRect &thumb = state.items[state.selectedPicture];
    if (state.marker) DrawIcon(dc, thumb.left, thumb.top + 28, state.marker.get());
    {
        // The inner block destroys the selection first, then the memory DC, both before EndPaint
        // gives dc back.
        MemoryDc picture(dc);
        SelectedObject chosen(picture.get(), state.ChosenPicture());
        if (state.solvedBoardShown) {
            DrawSolvedBoard(dc, picture.get(), state);
        } else {
            for (int c = 0; c < kPuzzleCells; ++c)
                DrawCell(dc, picture.get(), state.board, c, c == state.board.emptyCell);
            DrawCellBorders(dc, state);
        }
    }
    if (state.litItem >= 0) DrawBitmapRect(dc, state.items[state.litItem]);  // it stays lit
    EndPaint(window, &ps);
    // The first paint is what starts the tune and its timer, since WM_CREATE does neither. On
    // later paints the alias is usually open already: the second open fails and play lets the tune
    // run on.
    StartPuzzleTimer(window);
    PuzzleMusic(true, state.selectedPicture);
}

void OnPuzzleTimer() {
    char mode[50] = "";
    // The tune is looped by polling: once the device reports that it has stopped, it plays again
    // from the start. While no tune is open the status command fails and nothing is played.
    if (mciSendStringA("status My_MIDI mode", mode, sizeof mode, nullptr) == 0 && std::strcmp(mode, "stopped") == 0)
        mciSendStringA("play My_MIDI from 0", nullptr, 0, nullptr);
}

void OnThumbnail(HWND window, PuzzleState &state, int item) {
    HCURSOR previous = SetCursor(state.waitCursor);
    // The old tune must be closed before selectedPicture changes and the new one opens under the
    // same alias.
    PuzzleMusic(false, state.selectedPicture);
    StopPuzzleTimer(window);
    // The new picture starts whole and disarmed, so it does not count as a win until the game is
    // armed again.
    state.board.Solve();
    state.selectedPicture = rememberedPicture = item;
    // Clears solvedBoardShown before the repaint below, which would otherwise draw the new picture
    // in the winning frame.
    RemoveSolvedBoard(window, state);
    // The marker moves from one thumbnail to another, so items 17 to 22 are all repainted.
    for (int i = kPuzzleItemShuffle; i < kPuzzleItemCount; ++i) {
        const RECT r = ItemRect(state.items[i]);
        InvalidateRect(window, &r, FALSE);
    }
    InvalidateRect(window, &kBoardRect, FALSE);
    // Paints at once, while the wait cursor shows; that paint already reads the new
    // selectedPicture and starts its tune.
    UpdateWindow(window);
    StartPuzzleTimer(window);
    PuzzleMusic(true, state.selectedPicture);
    SetCursor(previous);
}

void OnShuffle(HWND window, PuzzleState &state) {
    HCURSOR previous = SetCursor(state.waitCursor);
    PuzzleMusic(false, state.selectedPicture);
    StopPuzzleTimer(window);
    SeedSharedRandom(static_cast<unsigned int>(std::time(nullptr)));
    // The count lies below 800 and can be 0; the board then stays as it is, but RunPuzzleShuffle
    // still arms it.
    const int moves = NextSharedRandom() % kPuzzleShuffleLimit;
    RunPuzzleShuffle(window, moves);
    StartPuzzleTimer(window);
    PuzzleMusic(true, state.selectedPicture);
    SetCursor(previous);
}

// A click on cell c: refused (sound only) unless c is next to the hole.
// The move sound ends before the move is drawn.
void OnCell(HWND window, PuzzleState &state, int c) {
    // Must be read before the move, which changes emptyCell; it is the cell that receives the
    // piece.
    const int hole = state.board.emptyCell;
    const PuzzleMoveResult result = MovePuzzlePiece(state.board, c);
    if (result == PuzzleMoveResult::kRefused) {
        SoundPlayer(kPuzzleRefusalSound);
        return;
    }
    // During a shuffle shuffleMovesLeft is 0 or more, even for the last move, so -1 means that the
    // player made this one.
    if (state.shuffleMovesLeft == -1) SoundPlayer(kPuzzleMoveSound);
    RemoveSolvedBoard(window, state);

    WindowDc dc(window);
    MemoryDc picture(dc.get());
    SelectedObject chosen(picture.get(), state.ChosenPicture());
    // Only two cells changed: the old hole now shows the piece and c turns black. The copies cover
    // the cell edges, so the borders are drawn again after them.
    DrawCell(dc.get(), picture.get(), state.board, hole, false);
    DrawCell(dc.get(), picture.get(), state.board, c, true);
    DrawCellBorders(dc.get(), state);
    if (result == PuzzleMoveResult::kWon) {
        // The tune is closed before the win sound plays, and the timer is stopped so that it does
        // not poll a closed device.
        PuzzleMusic(false, state.selectedPicture);
        StopPuzzleTimer(window);
        ShowPuzzleSolved(window, state, picture.get());
    }
}

void OnPuzzlePress(HWND window, PuzzleState &state, LPARAM lParam) {
    const int item = PuzzleItemAt(LOWORD(lParam), HIWORD(lParam));
    if (item < 0) return;
    if (item == kPuzzleItemExit) {
        // WM_CLOSE ends in DestroyWindow, which deletes the state before SendMessageA returns, so
        // nothing may touch state after this call.
        SendMessageA(window, WM_CLOSE, 0, 0);
    } else if (item == kPuzzleItemShuffle) {
        OnShuffle(window, state);
    } else if (item >= kPuzzleFirstThumbnail) {
        OnThumbnail(window, state, item);
    } else {
        OnCell(window, state, item);
    }
}

// Exit and shuffle light while the pointer is over them and go dark when it
// leaves; the thumbnails have no picture of their own.
void OnPuzzlePointer(HWND window, PuzzleState &state, LPARAM lParam) {
    const int x = LOWORD(lParam), y = HIWORD(lParam);
    // Starts from nothing lit at every pointer move; PaintPuzzle redraws litItem, so a stale value
    // would keep a control lit.
    state.litItem = -1;
    for (int i = kPuzzleItemExit; i < kPuzzleItemCount; ++i) {
        const BitmapRect &item = state.items[i];
        if (PuzzleItemArea(i).Contains(x, y)) {
            if (item.bitmap) {
                state.litItem = i;
                WindowDc dc(window);
                DrawBitmapRect(dc.get(), item);
            }
        } else if (i <= kPuzzleItemShuffle) {
            const RECT r = ItemRect(item);
            InvalidateRect(window, &r, FALSE);
        }
    }
}

void SetUpItem(BitmapRect &item, int index, const char *bmpPath) {
    // Drawing and hit testing take their rectangles from the same function, so they cannot drift
    // apart.
    const PuzzleArea a = PuzzleItemArea(index);
    InitBitmapRect(&item, a.left, a.top, a.right, a.bottom, bmpPath);
}

// Loads what the window shows and owns, in the order the window was always
// built: background, marker, cursor, pens, items 0 to 17, the pictures and
// their thumbnails.
PuzzleState *NewPuzzleState() {
    auto *state = new PuzzleState;
    state->selectedPicture = rememberedPicture;
    state->background.reset(LoadScreenPicture(content::kPuzzleBackground));
    state->marker.reset(static_cast<HICON>(
        LoadImageA(nullptr, content::kPuzzleMarker, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)));
    state->waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    state->whitePen.reset(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    state->blackPen.reset(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    state->solvedPen.reset(CreatePen(PS_SOLID, 3, RGB(170, 0, 20)));
    for (int c = 0; c < kPuzzleCells; ++c) SetUpItem(state->items[c], c, nullptr);
    SetUpItem(state->items[kPuzzleItemExit], kPuzzleItemExit, content::kPuzzleExit.picture);
    // The record's holder owns the loaded bitmap; the item keeps a plain handle to it, valid as
    // long as the record.
    state->exitPicture.reset(state->items[kPuzzleItemExit].bitmap);
    SetUpItem(state->items[kPuzzleItemShuffle], kPuzzleItemShuffle, content::kPuzzleShuffle.picture);
    state->shufflePicture.reset(state->items[kPuzzleItemShuffle].bitmap);
    for (int m = 0; m < kPuzzlePictureCount; ++m) {
        // Picture m belongs to item 18 + m: thumbnail 20 chooses pictures[2].
        state->pictures[m].reset(LoadScreenPicture(content::PuzzlePicture(m).c_str()));
        SetUpItem(state->items[kPuzzleFirstThumbnail + m], kPuzzleFirstThumbnail + m, nullptr);
    }
    return state;
}

}  // namespace

PuzzleSoundFn SetPuzzleSoundPlayer(PuzzleSoundFn player) {
    const PuzzleSoundFn previous = SoundPlayer;
    SoundPlayer = player ? player : &PlaySync;
    return previous;
}

HWND CurrentPuzzleWindow() { return openWindow; }

// The comparison with openWindow keeps the user data of a foreign window from being read as a
// PuzzleState.
const PuzzleState *PuzzleStateOf(HWND window) { return window && window == openWindow ? StateOf(window) : nullptr; }

void PuzzleMusic(bool on, int item) {
    if (on) {
        const std::string file = content::PuzzleMusic(item - kPuzzleFirstThumbnail);
        char command[128];
        // MCI errors are ignored here, so a tune that cannot be opened leaves the game playable in
        // silence.
        if (FormatMciOpen(command, sizeof command, file.c_str(), "alias My_MIDI"))
            mciSendStringA(command, nullptr, 0, nullptr);
        mciSendStringA("play My_MIDI", nullptr, 0, nullptr);
    } else {
        mciSendStringA("stop My_MIDI", nullptr, 0, nullptr);
        // Closing frees the alias; stopping alone would make the next open under it fail.
        mciSendStringA("close My_MIDI", nullptr, 0, nullptr);
    }
}

void RunPuzzleShuffle(HWND window, int moves) {
    PuzzleState *state = StateOf(window);
    if (!state) return;
    state->shuffleMovesLeft = moves;
    // The loop ends only at exactly 0, so moves must not be negative.
    while (state->shuffleMovesLeft != 0) {
        // Counted down before the press is sent: with 3 moves OnCell sees 2, 1 and 0, never the -1
        // that would let the move sound play.
        --state->shuffleMovesLeft;
        const PuzzleArea cell = PuzzleItemArea(PickShuffleNeighbour(state->board.emptyCell));
        // The point one pixel inside the corner hits the chosen cell. SendMessageA returns after
        // the move is made, so the next pick starts from the new hole.
        SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(cell.left + 1, cell.top + 1));
    }
    state->shuffleMovesLeft = -1;
    // Armed here because a short shuffle may not do it: one move from the solved board leaves at
    // least 11 cells in place, above the arming limit of 8.
    state->board.armed = true;
}

int OpenPuzzle(HWND parent) {
    // With CS_DBLCLKS the second press of a quick pair arrives as WM_LBUTTONDBLCLK, which goes to
    // DefWindowProcA and makes no move.
    RegisterSideWindowClass({kPuzzleClass, &PuzzleWindowProc, CS_DBLCLKS, LoadCursorA(nullptr, IDC_ARROW), nullptr,
                             LoadIconA(nullptr, IDI_APPLICATION), true});
    const POINT at = OnScreenArea(0, 0);
    HWND window = CreateSideWindow(kPuzzleClass, "CD Puzzle", WS_POPUP | WS_CLIPCHILDREN,
                                   RECT{at.x, at.y, at.x + 800, at.y + 600}, parent, nullptr);
    if (!window) return 0;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return 0;
}

int ClosePuzzle() {
    // DestroyWindow runs WM_DESTROY and WM_NCDESTROY before it returns, so openWindow is null
    // again and the record is gone by then.
    if (openWindow && IsWindow(openWindow)) DestroyWindow(openWindow);
    return 0;
}

LRESULT CALLBACK PuzzleWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PuzzleState *state = StateOf(window);
    switch (message) {
        case WM_CREATE:
            SetSideWindowState(window, NewPuzzleState());
            openWindow = window;
            return 0;
        case WM_NCDESTROY:
            // The window lets go of the record before it is deleted, so a later message finds no
            // freed state.
            SetSideWindowState(window, nullptr);
            if (openWindow == window) openWindow = nullptr;
            delete state;
            return DefWindowProcA(window, message, wParam, lParam);
        default:
            break;
    }
    // Some messages arrive before WM_CREATE has stored a record; the handlers below need one.
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            PaintPuzzle(window, *state);
            return 0;
        case WM_TIMER:
            if (wParam == kPuzzleTimer) OnPuzzleTimer();
            return 0;
        case WM_LBUTTONDOWN:
            OnPuzzlePress(window, *state, lParam);
            return 0;
        case WM_MOUSEMOVE:
            OnPuzzlePointer(window, *state, lParam);
            return 0;
        case WM_KILLFOCUS:
            // Only a note for the next paint; losing the focus does not itself cause one.
            state->boardRepaintPending = true;
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            // WM_DESTROY comes before WM_NCDESTROY, so the record is still there to name the tune.
            PuzzleMusic(false, state->selectedPicture);
            StopPuzzleTimer(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
