// A panel of text in the three font families the program uses.
#include "cp1251/cp1251_literal.h"
#include "demo_parts.h"
#include "layer_demo.h"

namespace demo {
namespace {

// The text is in code page 1251 bytes, to match the RUSSIAN_CHARSET font it is drawn with.
struct Sample {
    const char *face;
    int weight;
    const char *text;
};

// The table can keep plain pointers because each _cp1251 literal has static storage.
const Sample kSamples[] = {
    {"Arial Cyr", FW_NORMAL, "Arial Cyr: Съешь же ещё этих мягких булок"_cp1251},
    {"Times New Roman Cyr", FW_BOLD, "Times New Roman Cyr: Загородный дом"_cp1251},
    {"Courier New Cyr", FW_NORMAL, "Courier New Cyr: №1 «Ёлка»"_cp1251},
};

LRESULT CALLBACK FontsProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT rc;
            GetClientRect(hwnd, &rc);
            HBRUSH bg = CreateSolidBrush(RGB(250, 245, 235));
            FillRect(dc, &rc, bg);
            DeleteObject(bg);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(20, 20, 20));
            int y = 10;
            for (const Sample &s : kSamples) {
                // A negative height asks for the character height, without internal leading.
                // RUSSIAN_CHARSET makes the ANSI text calls read bytes from 0x80 up as Cyrillic.
                HFONT font =
                    CreateFontA(-20, 0, 0, 0, s.weight, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, s.face);
                HGDIOBJ old = SelectObject(dc, font);
                // One byte is one character here, so the byte length is the count TextOutA wants.
                TextOutA(dc, 10, y, s.text, lstrlenA(s.text));
                // The font must be out of the device context before it is deleted.
                SelectObject(dc, old);
                DeleteObject(font);
                // The three samples start at 10, 42 and 74, which leaves y at 106 and the
                // paragraph's top at 110.
                y += 32;
            }
            // A word-wrapped paragraph under the samples.
            RECT para = {10, y + 4, rc.right - 10, rc.bottom - 4};
            const char *wrapped = "Текст переносится по словам внутри прямоугольника."_cp1251;
            // UiFont is shared and lives on, so it is selected out again but, unlike the sample
            // fonts, not deleted.
            HGDIOBJ old = SelectObject(dc, UiFont());
            DrawTextA(dc, wrapped, -1, &para, DT_WORDBREAK);
            SelectObject(dc, old);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // WM_PAINT fills the whole client area itself.
            return 1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterFontsClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FontsProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "DemoFonts";
    RegisterClassA(&wc);
}

}  // namespace demo
