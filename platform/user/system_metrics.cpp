// System metrics and colours.
#include <windows.h>

#include <array>
#include <cstdio>

#include "internal/display.h"
#include "internal/world_lock.h"

namespace {

constexpr int kColorCount = 31;

// The classic default scheme, as 0x00BBGGRR.
COLORREF DefaultColor(int index) {
    switch (index) {
        case COLOR_WINDOW:
            return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT:
            return RGB(0, 0, 0);
        case COLOR_BTNFACE:
            return RGB(192, 192, 192);
        case COLOR_BTNTEXT:
            return RGB(0, 0, 0);
        case 0:
            return RGB(192, 192, 192);  // scroll bar
        case 1:
            return RGB(0, 128, 128);  // desktop
        case 2:
            return RGB(0, 0, 128);  // active caption
        case 3:
            return RGB(128, 128, 128);  // inactive caption
        case 4:
            return RGB(192, 192, 192);  // menu
        case 6:
            return RGB(0, 0, 0);  // window frame
        case 7:
            return RGB(0, 0, 0);  // menu text
        case 9:
            return RGB(255, 255, 255);  // caption text
        case 13:
            return RGB(0, 0, 128);  // highlight
        case 14:
            return RGB(255, 255, 255);  // highlight text
        case 16:
            return RGB(128, 128, 128);  // button shadow
        case 17:
            return RGB(128, 128, 128);  // grey text
        case 20:
            return RGB(255, 255, 255);  // button highlight
        default:
            return RGB(192, 192, 192);
    }
}

}  // namespace

int WINAPI GetSystemMetrics(int nIndex) {
    switch (nIndex) {
        case SM_CXSCREEN:
            return plat::DisplayWidth();
        case SM_CYSCREEN:
            return plat::DisplayHeight();
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        default:
            return 0;
    }
}

DWORD WINAPI GetSysColor(int nIndex) {
    if (nIndex < 0 || nIndex >= kColorCount) return 0;
    return DefaultColor(nIndex);
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    if (nIndex < 0 || nIndex >= kColorCount) return nullptr;
    // Made once and kept for the whole run, as system brushes are.
    static std::array<HBRUSH, kColorCount> brushes{};
    plat::WorldGuard g(plat::WorldLock());
    if (!brushes[size_t(nIndex)]) brushes[size_t(nIndex)] = CreateSolidBrush(DefaultColor(nIndex));
    return brushes[size_t(nIndex)];
}

BOOL WINAPI MessageBeep(UINT) {
    // The layer has no system sounds.
    return TRUE;
}
