#include <mmsystem.h>

#include <cstdio>

#include "base/mci_open.h"
#include "toolkit/media.h"

const char *BackMoviePath = "";
const char *BackMovieRect = "";
LONG BackMoviePlaying = 0;
HWND BackMovieParent = nullptr;

void SetBackMovie(const char *path, const char *rect) {
    BackMoviePath = path ? path : "";
    BackMovieRect = rect ? rect : "";
}

void StartBackMovie(HWND parent) {
    if (BackMoviePlaying) return;
    BackMoviePlaying = 1;
    BackMovieParent = parent;
    char command[512];
    if (FormatMciOpen(command, sizeof command, BackMoviePath, "alias Back_Movie style child parent %ld",
                      static_cast<long>(reinterpret_cast<LONG_PTR>(parent))))
        mciSendStringA(command, nullptr, 0, nullptr);
    std::snprintf(command, sizeof command, "put Back_Movie window at %s", BackMovieRect);
    mciSendStringA(command, nullptr, 0, nullptr);
    // A missing film gives no picture and no message; the flag stays set
    // until the screen stops it, so it is not retried on every paint.
    mciSendStringA("play Back_Movie repeat", nullptr, 0, nullptr);
}

void StopBackMovie() {
    if (!BackMoviePlaying) return;
    mciSendStringA("stop Back_Movie", nullptr, 0, nullptr);
    mciSendStringA("close Back_Movie", nullptr, 0, nullptr);
    BackMoviePlaying = 0;
}
