// The interior constructor: a kitchen or a bedroom laid from five layers
// (floor, walls, ceiling, furniture, tables or furnishings), each chosen
// from five variants. It takes the screen window over with its own procedure
// and gives it back to the procedure it was opened with. The rooms' tables
// and the laying of the layers are in constructor_model.h.
#pragma once
#include <windows.h>

#include <memory>

#include "base/dib_image.h"
#include "base/gdi_holders.h"
#include "features/games/constructor_model.h"

// One visit's record, from OpenConstructor to the window's WM_CLOSE. The
// screen window's user data stays its screen's, so the record is the one
// active visit (ActiveConstructor) rather than the window's.
struct ConstructorState {
    HWND window = nullptr;                                     // the screen window taken over
    WNDPROC restoreProc = nullptr;                             // put back on it at the end
    int currentCategory = kFloor;                              // the category whose strip is shown
    OwnedBitmap screen;                                        // 800 x 600, what painting copies to the window
    std::unique_ptr<DibImage> layers[kConstructorCategories];  // 24-bit room-sized layer pictures
    bool hoverFlags[kConstructorButtons]{};
    OwnedBitmap buttons[kConstructorButtons];  // the lit pictures
};

// Takes the screen window over; restoreProc goes back on it at the end.
void OpenConstructor(HWND window, WNDPROC restoreProc);
LRESULT CALLBACK ConstructorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The visit under way, null while the constructor is closed.
const ConstructorState *ActiveConstructor();
// The room and variants chosen last: each visit starts from them.
RoomChoice &ConstructorChoice();
