// The program's process-wide state, every piece of it read by more than one
// part of the guide: the instance handle, the two standard cursors and the
// cached cursor setter, the main screen and the section's slide show, the
// music and speech switches of the slide shows, and the change notice the
// waiting threads sleep on.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>

struct MainScreenWindow;
class SlideShow;

extern HINSTANCE AppInstance;
// Loaded before WinMain runs.
extern HCURSOR WaitCursor;
extern HCURSOR ArrowCursor;
// The cursor last set through SetCursorCached; null at start.
extern HCURSOR LastSetCursor;

// Sets the cursor when it differs from LastSetCursor or when force is set.
// Actions that start a lengthy step call it with WaitCursor and force 1; the
// class cursor brings the arrow back at the next mouse move.
void SetCursorCached(HCURSOR cursor, BYTE force);
// The wait cursor, forced: what every lengthy button action does first.
inline void ShowWaitCursor() { SetCursorCached(WaitCursor, 1); }

// The main screen's record, set when the main screen is built and cleared at
// program end; read by the screens' common procedure, the screen switching
// and the main screen's music.
extern MainScreenWindow *CurrentMainScreen;
// The slide show most recently started from a section screen, or null: the
// topic buttons make it, its Exit control deletes it. Window thread only.
extern SlideShow *SectionSlideShow;

// Slide-show music and speech, 1 at start; the options window toggles them,
// the playback threads read them.
extern std::atomic<BYTE> MusicEnabled;
extern std::atomic<BYTE> SpeechEnabled;

// The guide's waiting threads (a paused show, switched-off music, the main
// screen's tune not wanted, a tune that plays until its end) sleep until what
// they wait for holds instead of looking every 10 ms: whoever stores a
// request, a switch or a wish they read calls NotifyChange after it, and so
// does the multimedia layer whenever a device's mode may have changed (a
// tune that ends). WaitForChange returns once `ready` is true (it is
// evaluated after every change and at once).
void NotifyChange();
void WaitForChange(const std::function<bool()> &ready);
// The number of changes so far. A thread that reads it before it looks at a
// device's mode, and then waits for another number, misses no change.
unsigned ChangeCount();
