/*
 * Lets the user furnish a kitchen or a bedroom by picking variants, and builds the result in an
 * off-screen 800 x 600 bitmap, constructorScreen, which painting copies to the window. A click
 * handler updates the current room, category or variant, reloads the pictures that depend on it,
 * has ComposeRoom stack the layers where those changed, and calls Redraw. The loaders read the
 * current room from a global, so it must be set before they run. OpenConstructor prepares the
 * pictures before it installs ConstructorWindowProc, and CloseConstructor puts the former
 * procedure back before it frees them.
 */
#include "games/constructor.h"

#include <cstdio>
#include <cstring>

#include "info/company_window.h"
#include "shell/cp1251_literal.h"
#include "shell/media.h"
#include "shell/shell_globals.h"

// Indexed by kKitchen and kBedroom. The category index means the same thing in layerFiles, strips,
// currentVariant, layerBitmap and layerPixels, and layerOrder lists those indexes from bottom to
// top, so it must name each category once.
const ConstructorRoom kConstructorRooms[2] = {
    {{{"kit1-pol.bmp", "kit2-pol.bmp", "kit3-pol.bmp", "kit4-pol.bmp", "kit5-pol.bmp"},
      {"kit1-wal.bmp", "kit2-wal.bmp", "kit3-wal.bmp", "kit4-wal.bmp", "kit5-wal.bmp"},
      {"kit1-pot.bmp", "kit2-pot.bmp", "kit3-pot.bmp", "kit4-pot.bmp", "kit5-pot.bmp"},
      {"kit1-kit.bmp", "kit2-kit.bmp", "kit3-kit.bmp", "kit4-kit.bmp", "kit5-kit.bmp"},
      {"kit1-sto.bmp", "kit2-sto.bmp", "kit3-sto.bmp", "kit4-sto.bmp", "kit5-sto.bmp"}},
     {"kit-pol-5.jpg", "kit-wall-5.jpg", "kit-pot-5.jpg", "kit-mebl-5.jpg", "kit-sto-5.jpg"},
     {0, 1, 2, 3, 4}},
    {{{"spl1-pol.bmp", "spl2-pol.bmp", "spl3-pol.bmp", "spl4-pol.bmp", "spl5-pol.bmp"},
      {"spl1-wal.bmp", "spl2-wal.bmp", "spl3-wal.bmp", "spl4-wal.bmp", "spl5-wal.bmp"},
      {"spl1-pot.bmp", "spl2-pot.bmp", "spl3-pot.bmp", "spl4-pot.bmp", "spl5-pot.bmp"},
      {"spl1-bed.bmp", "spl2-bed.bmp", "spl3-bed.bmp", "spl4-bed.bmp", "spl5-bed.bmp"},
      {"spl1-obs.bmp", "spl2-obs.bmp", "spl3-obs.bmp", "spl4-obs.bmp", "spl5-obs.bmp"}},
     {"spal-pol-5.jpg", "spal-wall-5.jpg", "spal-pot-5.jpg", "spal-mebl-5.jpg", "spal-obst-5.jpg"},
     // The furnishings go down before the bed, so that the bed covers them.
     {0, 1, 2, 4, 3}},
};

HBITMAP constructorScreen = nullptr;
// The room and the variants are not reset by OpenConstructor, so a room reopens as it was left;
// only the category goes back to 0.
int currentRoom = kKitchen;
int currentVariant[kConstructorCategories] = {0, 0, 0, 0, 0};
int currentCategory = 0;
std::unique_ptr<DibImage> layerBitmap[kConstructorCategories];
// Borrowed pointers into the images that layerBitmap owns. The two arrays must change together, or
// ComposeLayers would read freed pixels.
BYTE *layerPixels[kConstructorCategories]{};
bool hoverFlags[kConstructorButtons]{};
HBITMAP constructorButtons[kConstructorButtons]{};

namespace {

const char kFolder[] = "Constructor\\";
const char kButtonFolder[] = "Buttons\\";

HWND ConstructorWindow = nullptr;
WNDPROC ConstructorRestoreProc = nullptr;

// The strip is 147 x 550 pixels and holds five variants of 110 pixels each. OnVariantClick and the
// marker in PaintConstructor depend on the same 26 and 110.
const RECT kStripRect{20, 26, 167, 576};
const RECT kCategorySquares[kConstructorCategories] = {
    {200, 43, 280, 103}, {294, 43, 374, 103}, {388, 43, 468, 103}, {482, 43, 562, 103}, {576, 43, 656, 103}};
const RECT kKitchenRect{667, 38, 721, 66};
const RECT kBedroomRect{724, 38, 792, 63};
const RECT kReturnRect{708, 579, 800, 600};
const RECT kCompanyRect{197, 562, 327, 600};

// Where each button's highlight picture is drawn.
const RECT kButtonRects[kConstructorButtons] = {{200, 103, 280, 127}, {294, 103, 374, 127}, {388, 103, 468, 127},
                                                {482, 103, 562, 127}, {577, 103, 657, 127}, kKitchenRect,
                                                kBedroomRect,         kReturnRect,          kCompanyRect};
const char *const kButtonFiles[kConstructorButtons] = {"Floor.bmp",     "Walls.bmp",  "Ceiling.bmp",
                                                       "Furniture.bmp", "Tables.bmp", "Kitchen.bmp",
                                                       "Bedroom.bmp",   "Return.bmp", "Torvi.bmp"};

bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A category lights up when the pointer is over its square, but its highlight is drawn in the
// 24-pixel band below, from y 103 to 127. For the other buttons the two areas coincide.
const RECT &HoverArea(int button) {
    return button < kConstructorCategories ? kCategorySquares[button] : kButtonRects[button];
}

void ReportUnloadable(const char *path, const char *caption) {
    char text[400];
    std::snprintf(text, sizeof text, "%s%s", "Не могу загрузить картинку "_cp1251, path);
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

// Copies width x height pixels of a bitmap to (x, y) of another, through
// two memory contexts.
void CopyBitmap(HBITMAP target, int x, int y, int width, int height, HBITMAP source) {
    HDC to = CreateCompatibleDC(nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    // GDI lets a bitmap be selected into only one DC at a time and won't delete one that is still
    // selected. The old objects therefore go back before the DCs are deleted, which leaves both
    // bitmaps free for the caller.
    HGDIOBJ oldTo = SelectObject(to, target);
    HGDIOBJ oldFrom = SelectObject(from, source);
    BitBlt(to, x, y, width, height, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
}

void FillBitmapBlack(HBITMAP target, const RECT &area) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
}

// Paints at once instead of waiting for the message queue, so the new picture is up before the
// handlers restore the arrow cursor. The background isn't erased, because painting covers the
// whole window anyway.
void Redraw() {
    InvalidateRect(ConstructorWindow, nullptr, FALSE);
    UpdateWindow(ConstructorWindow);
}

// Black counts as transparent in ComposeLayers, so this picture is an empty layer until something
// is copied into it.
std::unique_ptr<DibImage> BlackRoomPicture() {
    auto image = std::make_unique<DibImage>(24, kRoomWidth, kRoomHeight);
    if (image->bits) std::memset(image->bits, 0, static_cast<size_t>(kRoomStride) * kRoomHeight);
    return image;
}

// A button's lit picture, as the pointer over it shows it.
void DrawLitButton(HDC dc, int b) {
    const RECT &drawn = kButtonRects[b];
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, constructorButtons[b]);
    BitBlt(dc, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void PaintConstructor(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, constructorScreen);
    BitBlt(dc, 0, 0, 800, 600, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    // The button under the pointer stays lit.
    for (int b = 0; b < kConstructorButtons; ++b)
        if (hoverFlags[b] && constructorButtons[b]) DrawLitButton(dc, b);

    // Middle of the chosen variant's slot: variant 2 gives 26 + 220 + 55 = 301, and the triangle
    // points right from x 20 to 27. It is drawn on the window and not into constructorScreen, so
    // an old marker vanishes with the next full repaint.
    const int y = 26 + 110 * currentVariant[currentCategory] + 55;
    const POINT marker[3] = {{20, y - 5}, {20, y + 5}, {27, y}};
    HBRUSH brush = CreateSolidBrush(RGB(240, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(240, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, marker, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    EndPaint(window, &ps);
}

// Handles are cleared after deletion, so a second call finds nothing to free and the null checks
// elsewhere hold.
void FreeConstructorPictures() {
    for (int c = 0; c < kConstructorCategories; ++c) {
        layerBitmap[c].reset();
        layerPixels[c] = nullptr;
    }
    for (HBITMAP &b : constructorButtons) {
        if (b) DeleteObject(b);
        b = nullptr;
    }
    if (constructorScreen) DeleteObject(constructorScreen);
    constructorScreen = nullptr;
}

void CloseConstructor(HWND window) {
    ShowWaitCursor();
    // The former procedure must be back before the pictures go, since a later WM_PAINT would
    // otherwise reach PaintConstructor with a deleted screen bitmap. The window itself stays;
    // WM_QUIT ends the message loop that retrieves it, and UpdateWindow has the restored procedure
    // repaint.
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ConstructorRestoreProc));
    FreeConstructorPictures();
    PostQuitMessage(0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    SetCursorCached(ArrowCursor, 1);
}

}  // namespace

void ComposeLayers(BYTE *out, const BYTE *const layers[kConstructorCategories],
                   const int order[kConstructorCategories]) {
    for (int i = 0; i < kConstructorCategories; ++i) {
        const BYTE *layer = layers[order[i]];
        // A null layer is skipped, so the layers below it show through.
        if (!layer) continue;
        for (int row = 0; row < kRoomHeight; ++row) {
            const BYTE *from = layer + static_cast<size_t>(row) * kRoomStride;
            BYTE *to = out + static_cast<size_t>(row) * kRoomStride;
            // Only the 565 x 3 = 1695 colour bytes of a row are visited; the last byte of the
            // 1696-byte stride is padding. One non-zero channel is enough to make a pixel opaque,
            // so (0, 0, 1) covers what lies below while (0, 0, 0) does not.
            for (int x = 0; x < kRoomWidth * 3; x += 3)
                if (from[x] | from[x + 1] | from[x + 2]) {
                    to[x] = from[x];
                    to[x + 1] = from[x + 1];
                    to[x + 2] = from[x + 2];
                }
        }
    }
}

HBITMAP Load_Dithered(const char *name) {
    char path[300];
    std::snprintf(path, sizeof path, "%s%s", kFolder, name);
    // The 1 x 1 size is just a start: the real width and height are read from the image after
    // decoding.
    DibImage picture(24, 1, 1);
    if (!DecodeForDisplay(&picture, path)) {
        ReportUnloadable(path, "Конструктор / Load_Dithered"_cp1251);
        return nullptr;
    }
    // The bitmap is made from the screen DC because a fresh memory DC holds a monochrome bitmap,
    // and one compatible with it would lose the colours.
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateCompatibleBitmap(screen, picture.width, picture.height);
    ReleaseDC(nullptr, screen);
    if (copy) CopyBitmap(copy, 0, 0, picture.width, picture.height, picture.Bitmap());
    return copy;
}

// Changes constructorScreen but not the window, so the caller has to redraw. The strip comes from
// currentRoom, and the category becomes current even if its strip could not be loaded.
void SelectCategory(int category) {
    HBITMAP strip = Load_Dithered(kConstructorRooms[currentRoom].strips[category]);
    // Without its strip the column shows black rather than the last category's variants.
    if (strip) {
        CopyBitmap(constructorScreen, kStripRect.left, kStripRect.top, 147, 550, strip);
        DeleteObject(strip);
    } else {
        FillBitmapBlack(constructorScreen, kStripRect);
    }
    currentCategory = category;
}

void LoadLayer(int category, int variant) {
    // The old image is released before the new one is made. The variant is recorded even if its
    // file fails to load; the layer then stays black and so adds nothing to the room.
    layerBitmap[category].reset();
    layerPixels[category] = nullptr;
    currentVariant[category] = variant;
    char path[300];
    std::snprintf(path, sizeof path, "%s%s", kFolder, kConstructorRooms[currentRoom].layerFiles[category][variant]);
    std::unique_ptr<DibImage> layer = BlackRoomPicture();
    HBITMAP loaded =
        static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (loaded) {
        BITMAP info{};
        GetObjectA(loaded, sizeof info, &info);
        // Clipped to the smaller size: a larger picture loses its excess, and a smaller one leaves
        // black, hence transparent, margins.
        const int width = info.bmWidth < kRoomWidth ? info.bmWidth : kRoomWidth;
        const int height = info.bmHeight < kRoomHeight ? info.bmHeight : kRoomHeight;
        CopyBitmap(layer->Bitmap(), 0, 0, width, height, loaded);
        DeleteObject(loaded);
        // GDI may batch the copy, while ComposeLayers reads the pixels directly from memory. The
        // flush makes sure they have arrived.
        GdiFlush();
    } else {
        ReportUnloadable(path, "Конструктор"_cp1251);
    }
    // The pointer has to be taken before the move, which leaves layer empty.
    layerPixels[category] = layer->bits;
    layerBitmap[category] = std::move(layer);
}

void LoadAllLayers() {
    for (int c = 0; c < kConstructorCategories; ++c) LoadLayer(c, currentVariant[c]);
}

void ComposeRoom() {
    DibImage composite(24, kRoomWidth, kRoomHeight);
    if (!composite.bits) return;
    std::memset(composite.bits, 0, static_cast<size_t>(kRoomStride) * kRoomHeight);
    ComposeLayers(composite.bits, layerPixels, kConstructorRooms[currentRoom].layerOrder);
    // Noise goes on the finished composite, after the test for pure black has been made on the
    // layers' own pixels.
    if (DisplayNeedsDither()) AddDitherNoise(&composite);
    CopyBitmap(constructorScreen, kRoomLeft, kRoomTop, kRoomWidth, kRoomHeight, composite.Bitmap());
}

void LoadConstructorButtons() {
    for (int b = 0; b < kConstructorButtons; ++b) {
        char path[300];
        std::snprintf(path, sizeof path, "%s%s%s", kFolder, kButtonFolder, kButtonFiles[b]);
        // A picture that fails to load leaves a null handle without a message; the drawing code
        // then skips that highlight.
        constructorButtons[b] = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
}

void TrackConstructorHover(POINT p) {
    bool before[kConstructorButtons];
    std::memcpy(before, hoverFlags, sizeof before);
    // All flags are updated before anything is invalidated, so the repaint of a button just left
    // does not light it again. Lit pictures go straight to the window, and leaving one restores
    // its area from constructorScreen.
    for (int b = 0; b < kConstructorButtons; ++b) hoverFlags[b] = Inside(HoverArea(b), p);
    HDC dc = nullptr;
    for (int b = 0; b < kConstructorButtons; ++b) {
        const RECT &drawn = kButtonRects[b];
        if (before[b] && !hoverFlags[b]) InvalidateRect(ConstructorWindow, &drawn, FALSE);
        if (hoverFlags[b] && constructorButtons[b]) {
            if (!dc) dc = GetDC(ConstructorWindow);
            DrawLitButton(dc, b);
        }
    }
    if (dc) ReleaseDC(ConstructorWindow, dc);
}

void OnVariantClick(POINT p) {
    if (!Inside(kStripRect, p)) return;
    // A click at y 300 gives 274 / 110 = 2, the third variant.
    int v = (p.y - 26) / 110;
    if (v > 4) v = 4;
    if (v == currentVariant[currentCategory]) return;
    ShowWaitCursor();
    LoadLayer(currentCategory, v);
    ComposeRoom();
    Redraw();
    SetCursorCached(ArrowCursor, 1);
}

void OnCategoryClick(POINT p) {
    for (int c = 0; c < kConstructorCategories; ++c) {
        if (!Inside(kCategorySquares[c], p)) continue;
        if (c != currentCategory) {
            ShowWaitCursor();
            SelectCategory(c);
            Redraw();
            SetCursorCached(ArrowCursor, 1);
        }
        return;
    }
}

void OnRoomClick(POINT p) {
    int room = -1;
    if (Inside(kKitchenRect, p))
        room = kKitchen;
    else if (Inside(kBedroomRect, p))
        room = kBedroom;
    if (room < 0 || room == currentRoom) return;
    // Set first because the strip and layer loaders look up their files by currentRoom.
    // LoadAllLayers keeps currentVariant, so the third kitchen floor becomes the third bedroom
    // floor.
    currentRoom = room;
    ShowWaitCursor();
    SelectCategory(currentCategory);
    LoadAllLayers();
    ComposeRoom();
    Redraw();
    SetCursorCached(ArrowCursor, 1);
}

void OnReturnClick(POINT p) {
    // Posted, not handled on the spot, so the click is finished before CloseConstructor frees the
    // pictures.
    if (Inside(kReturnRect, p)) PostMessageA(ConstructorWindow, WM_CLOSE, 0, 0);
}

void OnCompanyClick(POINT p) {
    if (!Inside(kCompanyRect, p)) return;
    ShowWaitCursor();
    StopMainMusic();
    ShowCompanyWindow(ConstructorWindow);
    StartMainMusic();
    SetCursorCached(ArrowCursor, 1);
}

void OpenConstructor(HWND window, WNDPROC restoreProc) {
    ConstructorWindow = window;
    ConstructorRestoreProc = restoreProc;
    for (int c = 0; c < kConstructorCategories; ++c) {
        layerBitmap[c].reset();
        layerPixels[c] = nullptr;
    }
    for (bool &f : hoverFlags) f = false;

    // Whatever the background does not cover is black: the strip, the room
    // and the marker are drawn over it all the same.
    HDC screen = GetDC(nullptr);
    constructorScreen = CreateCompatibleBitmap(screen, 800, 600);
    ReleaseDC(nullptr, screen);
    FillBitmapBlack(constructorScreen, RECT{0, 0, 800, 600});
    if (HBITMAP background = Load_Dithered("Background.jpg")) {
        BITMAP info{};
        GetObjectA(background, sizeof info, &info);
        CopyBitmap(constructorScreen, 0, 0, info.bmWidth < 800 ? info.bmWidth : 800,
                   info.bmHeight < 600 ? info.bmHeight : 600, background);
        DeleteObject(background);
    }
    SelectCategory(0);
    LoadAllLayers();
    LoadConstructorButtons();
    ComposeRoom();
    // Installed last: from here on WM_PAINT uses constructorScreen and the button pictures, which
    // must exist by then.
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ConstructorWindowProc));
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

LRESULT CALLBACK ConstructorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintConstructor(window);
            return 0;
        case WM_LBUTTONDOWN: {
            // Each handler tests the point itself. Their areas do not overlap, so at most one of
            // them acts on a click.
            const POINT p{LOWORD(lParam), HIWORD(lParam)};
            OnVariantClick(p);
            OnCategoryClick(p);
            OnRoomClick(p);
            OnReturnClick(p);
            OnCompanyClick(p);
            return 0;
        }
        case WM_MOUSEMOVE:
            TrackConstructorHover(POINT{LOWORD(lParam), HIWORD(lParam)});
            return 0;
        // Returning without DefWindowProcA keeps the window from being destroyed, as it lives on
        // under its former procedure.
        case WM_CLOSE:
            CloseConstructor(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
