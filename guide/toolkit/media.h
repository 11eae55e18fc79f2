// The media of the navigation screens: the main screen's background music
// and the looping back movie of a section screen.
#pragma once
#include <windows.h>

struct MainScreenWindow;

// ---- background music (alias "Music", shared with the slide-show music)

// The music thread's body; argument: the main screen's record. Ends only when
// the record's musicQuit is set.
DWORD WINAPI MusicThreadMain(LPVOID mainScreen);
// Starts the music thread for the record and stores its handle in musicThread.
void StartMusicThread(MainScreenWindow *screen);
// Ends the music thread (program end): music stopped, thread joined.
void EndMusicThread(MainScreenWindow *screen);
// The screen window is going and the program with it: the current main
// screen's music thread may end now, while the rest is torn down, rather than
// when EndMusicThread asks. Returns at once.
void LetMusicThreadEnd();
// Requests the music; the thread starts playing within about 10 ms.
void StartMainMusic();
// Drops the request and waits until the thread has closed the device, so the
// alias "Music" is free when it returns.
void StopMainMusic();

// ---- back movie (alias "Back_Movie")

extern const char *BackMoviePath;  // "" before the first section
extern const char *BackMovieRect;  // "left top width height", as MCI wants it
extern LONG BackMoviePlaying;      // 1 while the device is open
extern HWND BackMovieParent;

// Stores the two pointers (the caller's strings must outlive the movie).
void SetBackMovie(const char *path, const char *rect);
// Opens and loops the movie in the parent window unless it already plays.
void StartBackMovie(HWND parent);
// Stops and closes the movie when it plays.
void StopBackMovie();
