#include "shell/shell_globals.h"

HINSTANCE AppInstance = nullptr;
// The system cursors need no module handle, so they can be loaded before
// WinMain runs.
HCURSOR WaitCursor = LoadCursorA(nullptr, IDC_WAIT);
HCURSOR ArrowCursor = LoadCursorA(nullptr, IDC_ARROW);
HCURSOR LastSetCursor = nullptr;

std::atomic<BYTE> MusicEnabled{1};
std::atomic<BYTE> SpeechEnabled{1};

void SetCursorCached(HCURSOR cursor, BYTE force) {
    if (cursor == LastSetCursor && !force) return;
    SetCursor(cursor);
    LastSetCursor = cursor;
}
