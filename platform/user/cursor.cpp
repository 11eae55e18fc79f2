// Cursors: the system set, the one shown, the display count, and what the
// backend needs to draw it.
#include <mutex>

#include "internal/display.h"
#include "internal/gdi_objects.h"
#include "internal/input.h"
#include "internal/process_state.h"
#include "user/user_state.h"

namespace plat::user {
namespace {

// System cursors are fixed handle values far from GDI's object numbers.
constexpr uintptr_t kSystemCursorBase = 0xFFFF0000u;

struct SystemCursorInfo {
    int id;
    CursorShape shape;
};

constexpr SystemCursorInfo kSystemCursors[] = {
    {32512, CursorShape::Arrow}, {32513, CursorShape::IBeam},   {32514, CursorShape::Wait},
    {32515, CursorShape::Cross}, {32516, CursorShape::UpArrow}, {32646, CursorShape::SizeAll},
    {32648, CursorShape::No},    {32649, CursorShape::Hand},    {32650, CursorShape::AppStarting},
};

// Has a mutex of its own, so asking for the cursor does not wait for WorldLock.
struct CursorState {
    std::mutex mutex;
    HCURSOR current = reinterpret_cast<HCURSOR>(kSystemCursorBase + 32512);
    // The cursor shows at 0 and above and is hidden below.
    int showCount = 0;
    // Rises whenever the handle or the visibility changes, so a caller can compare it with the
    // value it saw last and skip unchanged cursors.
    uint64_t generation = 1;
};

CursorState &Cursors() { return Process().cursors.Get<CursorState>(); }

// Tells system handles from others: 0xFFFF7F00 is the base plus 32512 and gives Arrow. On false,
// shape is left unwritten.
bool SystemShape(HCURSOR h, CursorShape *shape) {
    const uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v < kSystemCursorBase) return false;
    for (const auto &c : kSystemCursors)
        if (kSystemCursorBase + uintptr_t(c.id) == v) {
            *shape = c.shape;
            return true;
        }
    return false;
}

}  // namespace

HCURSOR SystemCursor(int resourceId) {
    for (const auto &c : kSystemCursors)
        if (c.id == resourceId) return reinterpret_cast<HCURSOR>(kSystemCursorBase + uintptr_t(resourceId));
    return nullptr;
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    // The program has no cursor resources of its own: only the system set.
    if (hInstance || !IS_INTRESOURCE(lpCursorName)) return nullptr;
    // An integer name carries the id in the pointer's value, so no string is read. An id outside
    // the table gives null.
    return SystemCursor(int(reinterpret_cast<uintptr_t>(lpCursorName)));
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    CursorState &s = Cursors();
    std::lock_guard lk(s.mutex);
    HCURSOR old = s.current;
    // DefWindowProcA sets the class cursor again with each WM_SETCURSOR it handles, so an
    // unchanged handle must not wake the presenter.
    if (old != hCursor) {
        s.current = hCursor;
        ++s.generation;
        WakePresenter();
    }
    return old;
}

HCURSOR WINAPI GetCursor(void) {
    CursorState &s = Cursors();
    std::lock_guard lk(s.mutex);
    return s.current;
}

int WINAPI ShowCursor(BOOL bShow) {
    CursorState &s = Cursors();
    std::lock_guard lk(s.mutex);
    const bool wasShown = s.showCount >= 0;
    s.showCount += bShow ? 1 : -1;
    // Only a step between 0 and -1 changes what is seen: going from 0 to 1 leaves the generation
    // alone.
    if (wasShown != (s.showCount >= 0)) {
        ++s.generation;
        WakePresenter();
    }
    return s.showCount;
}

namespace plat {

CursorShape CurrentCursorShape() {
    CursorState &s = Cursors();
    std::lock_guard lk(s.mutex);
    if (s.showCount < 0 || !s.current) return CursorShape::Hidden;
    CursorShape shape;
    // Custom tells the caller that the picture has to come from CurrentCursorImage.
    return SystemShape(s.current, &shape) ? shape : CursorShape::Custom;
}

bool CurrentCursorImage(CursorImage *out) {
    if (!out) return false;
    HCURSOR h;
    {
        CursorState &s = Cursors();
        std::lock_guard lk(s.mutex);
        // The handle is copied under the lock and decoded after it, so SetCursor need not wait for
        // the decoding.
        h = s.current;
        CursorShape shape;
        // Hidden, null and system cursors have no image here; CurrentCursorShape describes those.
        if (s.showCount < 0 || !h || SystemShape(h, &shape)) return false;
    }
    DecodedImage img;
    if (!IconImage(h, &img)) return false;
    out->width = img.width;
    out->height = img.height;
    out->hotX = img.hotX;
    out->hotY = img.hotY;
    // Pixels with their own alpha stay as they are. Otherwise the mask decides below: a masked
    // pixel becomes 0, and 0x00123456 outside the mask becomes the opaque 0xFF123456.
    out->argb = img.argb;
    // The AND mask marks transparent pixels of icons without alpha.
    if (!img.hasAlpha && img.mask.size() == img.argb.size())
        for (size_t i = 0; i < out->argb.size(); ++i) out->argb[i] = img.mask[i] ? 0 : (out->argb[i] | 0xFF000000u);
    return true;
}

uint64_t CursorGeneration() {
    CursorState &s = Cursors();
    std::lock_guard lk(s.mutex);
    return s.generation;
}

}  // namespace plat
