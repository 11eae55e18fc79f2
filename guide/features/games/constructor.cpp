#include "features/games/constructor.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "base/cp1251_literal.h"
#include "base/program_state.h"
#include "features/info/company_window.h"
#include "toolkit/media.h"

namespace {

const char *const kFolder = content::kConstructorFolder;

std::unique_ptr<ConstructorState> activeVisit;
// A click's handlers may wait in a nested loop (a message box, the company
// window) during which the window is closed: the visit they work on then
// lives on until the outermost of them has returned.
int handlersRunning = 0;
std::unique_ptr<ConstructorState> closedVisit;

class HandlerScope {
  public:
    HandlerScope() { ++handlersRunning; }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;
    ~HandlerScope() {
        if (--handlersRunning == 0) closedVisit.reset();
    }
};

const ConstructorRoom &CurrentRoom() { return kConstructorRooms[ConstructorChoice().room]; }

void ReportUnloadable(const char *path, const char *caption) {
    char text[400];
    std::snprintf(text, sizeof text, "%s%s", "Не могу загрузить картинку "_cp1251, path);
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

// Copies width x height pixels of a bitmap to (x, y) of another, through
// two memory contexts.
void CopyBitmap(HBITMAP target, int x, int y, int width, int height, HBITMAP source) {
    MemoryDc to(nullptr), from(nullptr);
    SelectedObject into(to.get(), target), out(from.get(), source);
    BitBlt(to.get(), x, y, width, height, from.get(), 0, 0, SRCCOPY);
}

void FillBitmapBlack(HBITMAP target, const RECT &area) {
    MemoryDc dc(nullptr);
    SelectedObject into(dc.get(), target);
    FillRect(dc.get(), &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

HBITMAP CompatibleBitmap(int width, int height) {
    WindowDc screen(nullptr);
    return CreateCompatibleBitmap(screen.get(), width, height);
}

// A display-compatible bitmap of "Constructor\" + name at its own size, or
// null after telling the user.
HBITMAP Load_Dithered(const char *name) {
    char path[300];
    std::snprintf(path, sizeof path, "%s%s", kFolder, name);
    DibImage picture(24, 1, 1);
    if (!DecodeForDisplay(&picture, path)) {
        ReportUnloadable(path, "Конструктор / Load_Dithered"_cp1251);
        return nullptr;
    }
    HBITMAP copy = CompatibleBitmap(picture.width, picture.height);
    if (copy) CopyBitmap(copy, 0, 0, picture.width, picture.height, picture.Bitmap());
    return copy;
}

void Redraw(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// The busy cursor for the length of a step that loads pictures, then the arrow.
class WaitCursorScope {
  public:
    WaitCursorScope() { ShowWaitCursor(); }
    WaitCursorScope(const WaitCursorScope &) = delete;
    WaitCursorScope &operator=(const WaitCursorScope &) = delete;
    ~WaitCursorScope() { SetCursorCached(ArrowCursor, 1); }
};

std::unique_ptr<DibImage> BlackRoomPicture() {
    auto image = std::make_unique<DibImage>(24, kRoomWidth, kRoomHeight);
    if (image->bits) std::memset(image->bits, 0, static_cast<size_t>(kRoomStride) * kRoomHeight);
    return image;
}

// Shows the strip of a category's variants in the current room. Without its
// strip the column shows black rather than the last category's variants.
void SelectCategory(ConstructorState &visit, int category) {
    if (OwnedBitmap strip{Load_Dithered(CurrentRoom().strips[category])})
        CopyBitmap(visit.screen.get(), kVariantStripRect.left, kVariantStripRect.top, kStripWidth, kStripHeight,
                   strip.get());
    else
        FillBitmapBlack(visit.screen.get(), kVariantStripRect);
    visit.currentCategory = category;
}

// Loads a layer file into a black room-sized picture, cut at the room's size;
// a file that cannot be loaded is reported and leaves the layer empty.
void LoadLayer(ConstructorState &visit, int category, int variant) {
    visit.layers[category].reset();
    ConstructorChoice().variant[category] = variant;
    char path[300];
    std::snprintf(path, sizeof path, "%s%s", kFolder, LayerFile(ConstructorChoice(), category));
    std::unique_ptr<DibImage> layer = BlackRoomPicture();
    OwnedBitmap loaded{
        static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION))};
    if (loaded) {
        BITMAP info{};
        GetObjectA(loaded.get(), sizeof info, &info);
        const int width = info.bmWidth < kRoomWidth ? info.bmWidth : kRoomWidth;
        const int height = info.bmHeight < kRoomHeight ? info.bmHeight : kRoomHeight;
        CopyBitmap(layer->Bitmap(), 0, 0, width, height, loaded.get());
        loaded.reset();
        GdiFlush();
    } else {
        ReportUnloadable(path, "Конструктор"_cp1251);
    }
    visit.layers[category] = std::move(layer);
}

void LoadAllLayers(ConstructorState &visit) {
    for (int c = 0; c < kConstructorCategories; ++c) LoadLayer(visit, c, ConstructorChoice().variant[c]);
}

void ComposeRoom(ConstructorState &visit) {
    DibImage composite(24, kRoomWidth, kRoomHeight);
    if (!composite.bits) return;
    std::memset(composite.bits, 0, static_cast<size_t>(kRoomStride) * kRoomHeight);
    const BYTE *pixels[kConstructorCategories];
    for (int c = 0; c < kConstructorCategories; ++c) pixels[c] = visit.layers[c] ? visit.layers[c]->bits : nullptr;
    ComposeLayers(composite.bits, pixels, CurrentRoom().layerOrder);
    if (DisplayNeedsDither()) AddDitherNoise(&composite);
    CopyBitmap(visit.screen.get(), kRoomLeft, kRoomTop, kRoomWidth, kRoomHeight, composite.Bitmap());
}

void LoadConstructorButtons(ConstructorState &visit) {
    for (int b = 0; b < kConstructorButtons; ++b) {
        visit.buttons[b].reset(static_cast<HBITMAP>(
            LoadImageA(nullptr, content::kConstructorButton[b].picture, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    }
}

// A button's lit picture, as the pointer over it shows it.
void DrawLitButton(HDC dc, const ConstructorState &visit, int b) {
    const RECT &drawn = kConstructorButtonRects[b];
    MemoryDc memory(dc);
    SelectedObject lit(memory.get(), visit.buttons[b].get());
    BitBlt(dc, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, memory.get(), 0, 0, SRCCOPY);
}

void PaintConstructor(HWND window, const ConstructorState &visit) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    {
        MemoryDc memory(dc);
        SelectedObject screen(memory.get(), visit.screen.get());
        BitBlt(dc, 0, 0, 800, 600, memory.get(), 0, 0, SRCCOPY);
    }
    // The button under the pointer stays lit.
    for (int b = 0; b < kConstructorButtons; ++b)
        if (visit.hoverFlags[b] && visit.buttons[b]) DrawLitButton(dc, visit, b);

    const int y = VariantMarkerY(ConstructorChoice().variant[visit.currentCategory]);
    const POINT marker[3] = {{20, y - 5}, {20, y + 5}, {27, y}};
    OwnedBrush brush{CreateSolidBrush(RGB(240, 0, 0))};
    OwnedPen pen{CreatePen(PS_SOLID, 1, RGB(240, 0, 0))};
    {
        SelectedObject fill(dc, brush.get()), outline(dc, pen.get());
        Polygon(dc, marker, 3);
    }
    EndPaint(window, &ps);
}

void TrackConstructorHover(ConstructorState &visit, POINT p) {
    bool before[kConstructorButtons];
    std::memcpy(before, visit.hoverFlags, sizeof before);
    for (int b = 0; b < kConstructorButtons; ++b) visit.hoverFlags[b] = ButtonHovered(b, p);
    std::optional<WindowDc> dc;
    for (int b = 0; b < kConstructorButtons; ++b) {
        if (before[b] && !visit.hoverFlags[b]) InvalidateRect(visit.window, &kConstructorButtonRects[b], FALSE);
        if (visit.hoverFlags[b] && visit.buttons[b]) {
            if (!dc) dc.emplace(visit.window);
            DrawLitButton(dc->get(), visit, b);
        }
    }
}

void OnVariantClick(ConstructorState &visit, POINT p) {
    const int v = VariantAt(p);
    if (v < 0 || v == ConstructorChoice().variant[visit.currentCategory]) return;
    WaitCursorScope wait;
    LoadLayer(visit, visit.currentCategory, v);
    ComposeRoom(visit);
    Redraw(visit.window);
}

void OnCategoryClick(ConstructorState &visit, POINT p) {
    const int c = CategoryAt(p);
    if (c < 0 || c == visit.currentCategory) return;
    WaitCursorScope wait;
    SelectCategory(visit, c);
    Redraw(visit.window);
}

// The variant numbers stay as they were: a kitchen with floor variant 3
// becomes a bedroom with floor variant 3.
void OnRoomClick(ConstructorState &visit, POINT p) {
    const int room = RoomAt(p);
    if (room < 0 || room == ConstructorChoice().room) return;
    ConstructorChoice().room = room;
    WaitCursorScope wait;
    SelectCategory(visit, visit.currentCategory);
    LoadAllLayers(visit);
    ComposeRoom(visit);
    Redraw(visit.window);
}

void OnReturnClick(const ConstructorState &visit, POINT p) {
    if (PointInArea(kConstructorButtonRects[kReturnButton], p)) PostMessageA(visit.window, WM_CLOSE, 0, 0);
}

void OnCompanyClick(const ConstructorState &visit, POINT p) {
    if (!PointInArea(kConstructorButtonRects[kCompanyButton], p)) return;
    WaitCursorScope wait;
    StopMainMusic();
    ShowCompanyWindow(visit.window);
    StartMainMusic();
}

// Gives the window back: the remembered procedure, the pictures freed, the
// quit that ends the caller's loop, and a paint by the window's own screen.
void CloseConstructor(HWND window) {
    ShowWaitCursor();
    const WNDPROC restore = activeVisit ? activeVisit->restoreProc : &DefWindowProcA;
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(restore));
    if (handlersRunning > 0)
        closedVisit = std::move(activeVisit);
    else
        activeVisit.reset();
    PostQuitMessage(0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    SetCursorCached(ArrowCursor, 1);
}

}  // namespace

RoomChoice &ConstructorChoice() {
    static RoomChoice choice;
    return choice;
}

const ConstructorState *ActiveConstructor() { return activeVisit.get(); }

void OpenConstructor(HWND window, WNDPROC restoreProc) {
    activeVisit = std::make_unique<ConstructorState>();
    ConstructorState &visit = *activeVisit;
    visit.window = window;
    visit.restoreProc = restoreProc;

    // Whatever the background does not cover is black: the strip, the room
    // and the marker are drawn over it all the same.
    visit.screen.reset(CompatibleBitmap(800, 600));
    FillBitmapBlack(visit.screen.get(), RECT{0, 0, 800, 600});
    if (OwnedBitmap background{Load_Dithered(content::kConstructorBackground)}) {
        BITMAP info{};
        GetObjectA(background.get(), sizeof info, &info);
        CopyBitmap(visit.screen.get(), 0, 0, info.bmWidth < 800 ? info.bmWidth : 800,
                   info.bmHeight < 600 ? info.bmHeight : 600, background.get());
    }
    SelectCategory(visit, kFloor);
    LoadAllLayers(visit);
    LoadConstructorButtons(visit);
    ComposeRoom(visit);
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ConstructorWindowProc));
    Redraw(window);
}

LRESULT CALLBACK ConstructorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ConstructorState *visit = activeVisit && activeVisit->window == window ? activeVisit.get() : nullptr;
    switch (message) {
        case WM_CLOSE:
            CloseConstructor(window);
            return 0;
        case WM_NCDESTROY:
            // The window going with the constructor still on it: its pictures go too.
            if (visit && handlersRunning > 0)
                closedVisit = std::move(activeVisit);
            else if (visit)
                activeVisit.reset();
            break;
        default:
            break;
    }
    if (!visit) return DefWindowProcA(window, message, wParam, lParam);
    HandlerScope running;
    switch (message) {
        case WM_PAINT:
            PaintConstructor(window, *visit);
            return 0;
        case WM_LBUTTONDOWN: {
            // The areas do not overlap: at most one of them acts.
            const POINT p{LOWORD(lParam), HIWORD(lParam)};
            OnVariantClick(*visit, p);
            OnCategoryClick(*visit, p);
            OnRoomClick(*visit, p);
            OnReturnClick(*visit, p);
            OnCompanyClick(*visit, p);
            return 0;
        }
        case WM_MOUSEMOVE:
            TrackConstructorHover(*visit, POINT{LOWORD(lParam), HIWORD(lParam)});
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
