// The interior constructor: a kitchen or a bedroom laid from five layers
// (floor, walls, ceiling, furniture, tables or furnishings), each chosen
// from five variants. It takes the screen window over with its own procedure
// and gives it back to the procedure it was opened with.
#pragma once
#include <windows.h>

#include <memory>

#include "shell/dib_image.h"

enum : int {
    kConstructorCategories = 5,
    kConstructorVariants = 5,
    kConstructorButtons = 9,
    kRoomWidth = 565,
    kRoomHeight = 424,
    kRoomStride = 1696,  // bytes per row: 565 x 3 rounded up to a multiple of 4
    kRoomLeft = 197,
    kRoomTop = 134,
};

enum ConstructorRoomId : int { kKitchen = 0, kBedroom = 1 };

// The tables of one room. Variant v uses the file with the digit v + 1.
struct ConstructorRoom {
    const char *layerFiles[kConstructorCategories][kConstructorVariants];
    const char *strips[kConstructorCategories];
    int layerOrder[kConstructorCategories];  // later layers cover earlier ones
};
extern const ConstructorRoom kConstructorRooms[2];

extern HBITMAP constructorScreen;  // 800 x 600, what painting copies to the window
extern int currentRoom;
extern int currentVariant[kConstructorCategories];
extern int currentCategory;
extern std::unique_ptr<DibImage> layerBitmap[kConstructorCategories];
extern BYTE *layerPixels[kConstructorCategories];
extern bool hoverFlags[kConstructorButtons];
extern HBITMAP constructorButtons[kConstructorButtons];

// Takes the screen window over; restoreProc goes back on it at the end.
void OpenConstructor(HWND window, WNDPROC restoreProc);
// A display-compatible bitmap of "Constructor\" + name at its own size, or
// null after telling the user.
HBITMAP Load_Dithered(const char *name);
void SelectCategory(int category);
void LoadLayer(int category, int variant);
void LoadAllLayers();
void ComposeRoom();
void LoadConstructorButtons();
void TrackConstructorHover(POINT p);
void OnVariantClick(POINT p);
void OnCategoryClick(POINT p);
void OnRoomClick(POINT p);
void OnReturnClick(POINT p);
void OnCompanyClick(POINT p);
LRESULT CALLBACK ConstructorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Lays 24-bit rows of kRoomStride bytes over out in the given order: every
// pixel that is not pure black replaces what lies below it.
void ComposeLayers(BYTE *out, const BYTE *const layers[kConstructorCategories],
                   const int order[kConstructorCategories]);
