// The table of GDI objects. A handle is a small integer: a tag, the slot's
// generation and its index. A stale or foreign handle matches no live slot and
// fails cleanly.
#include <cstring>

#include "gdi/gdi_private.h"
#include "internal/process_state.h"
#include "internal/world_lock.h"

namespace plat::gdi {
namespace {

// Bits 0-23 of a handle hold the slot index plus one, bits 24-39 the generation and bits 40-47
// this tag. The first object ever added, slot 0 at generation 1, gets 0x470001000001. The layout
// needs a 64-bit uintptr_t.
constexpr uintptr_t kTag = uintptr_t(0x47) << 40;
constexpr uintptr_t kTagMask = uintptr_t(0xFF) << 40;
constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

// An empty slot has a null obj but keeps its generation, so the count carries on when the slot is
// used again.
struct Slot {
    std::unique_ptr<Object> obj;
    uint16_t generation = 1;
};

// Slots are never erased, since their positions are baked into handles. freeList holds the
// zero-based indices of the empty ones, and the last one freed is reused first.
struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
};

// Objects that the program keeps in static storage are deleted by their
// destructors at process exit, and threads may still draw then: the table
// lives in the process record, which outlives every static destructor.
Table &TheTable() { return Process().gdiObjects.Get<Table>(); }

}  // namespace

// Takes ownership and returns the handle, or 0 when the table is full, in which case the object is
// destroyed on return. Growing the vector moves the slots but not the objects they point to, so an
// Object pointer stays good until its removal.
uintptr_t AddObject(std::unique_ptr<Object> obj) {
    Table &t = TheTable();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        // The largest index allowed is 0xFFFFFE, because the handle stores index + 1 and that must
        // still fit in 24 bits.
        if (t.slots.size() >= kIndexMask) return 0;
        index = uint32_t(t.slots.size());
        t.slots.emplace_back();
    }
    Slot &s = t.slots[index];
    s.obj = std::move(obj);
    return kTag | (uintptr_t(s.generation) << kIndexBits) | uintptr_t(index + 1);
}

Object *LookupObject(const void *handle) {
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    if ((v & kTagMask) != kTag) return nullptr;
    uint32_t index = uint32_t(v & kIndexMask);
    uint32_t gen = uint32_t((v >> kIndexBits) & 0xFFFF);
    // The index field starts at 1, so 0 names no slot and would underflow the subtraction below.
    if (index == 0) return nullptr;
    Table &t = TheTable();
    if (index - 1 >= t.slots.size()) return nullptr;
    Slot &s = t.slots[index - 1];
    // An empty slot fails the first test. A slot reused since the handle was made fails the
    // second: a handle of generation 1 no longer matches once the slot is at 2.
    if (!s.obj || s.generation != gen) return nullptr;
    return s.obj.get();
}

bool RemoveObject(const void *handle) {
    // The lookup proves tag, index and generation, so the index can be taken from the handle below
    // without further checks.
    if (!LookupObject(handle)) return false;
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    uint32_t index = uint32_t(v & kIndexMask) - 1;
    Table &t = TheTable();
    Slot &s = t.slots[index];
    // Held in a local so that the destructor runs at return, when the slot is already empty,
    // renumbered and on the free list.
    std::unique_ptr<Object> dying = std::move(s.obj);
    // Generation 0 is never handed out, so a wrapped counter still differs.
    if (++s.generation == 0) s.generation = 1;
    t.freeList.push_back(index);
    return true;
}

namespace {

// Handles made on first request, indexed by the stock object number; DC_PEN is the highest one
// accepted. Null means not made yet, or a number that CreateStock does not support.
struct StockSet {
    HGDIOBJ objects[DC_PEN + 1]{};
    HBITMAP defaultBitmap = nullptr;
};

StockSet &Stocks() { return Process().stockObjects.Get<StockSet>(); }

HGDIOBJ MakeBrush(COLORREF c, UINT style, bool dc) {
    auto b = std::make_unique<Brush>();
    b->stock = true;
    b->color = c;
    b->style = style;
    b->dcBrush = dc;
    return reinterpret_cast<HGDIOBJ>(AddObject(std::move(b)));
}

HGDIOBJ MakePen(COLORREF c, int style, bool dc) {
    auto p = std::make_unique<Pen>();
    p->stock = true;
    p->color = c;
    p->style = style;
    p->dcPen = dc;
    return reinterpret_cast<HGDIOBJ>(AddObject(std::move(p)));
}

HGDIOBJ MakeFont(const char *face, int height, int weight, BYTE pitch) {
    auto f = std::make_unique<Font>();
    f->stock = true;
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = DEFAULT_CHARSET;
    f->lf.lfPitchAndFamily = pitch;
    // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
    // terminated.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return reinterpret_cast<HGDIOBJ>(AddObject(std::move(f)));
}

HGDIOBJ CreateStock(int i) {
    switch (i) {
        case WHITE_BRUSH:
            return MakeBrush(RGB(255, 255, 255), BS_SOLID, false);
        case LTGRAY_BRUSH:
            return MakeBrush(RGB(192, 192, 192), BS_SOLID, false);
        case GRAY_BRUSH:
            return MakeBrush(RGB(128, 128, 128), BS_SOLID, false);
        case DKGRAY_BRUSH:
            return MakeBrush(RGB(64, 64, 64), BS_SOLID, false);
        case BLACK_BRUSH:
            return MakeBrush(RGB(0, 0, 0), BS_SOLID, false);
        case NULL_BRUSH:
            return MakeBrush(0, BS_NULL, false);
        case WHITE_PEN:
            return MakePen(RGB(255, 255, 255), PS_SOLID, false);
        case BLACK_PEN:
            return MakePen(RGB(0, 0, 0), PS_SOLID, false);
        case NULL_PEN:
            return MakePen(0, PS_NULL, false);
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
            return MakeFont("Courier New", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        case ANSI_VAR_FONT:
            return MakeFont("Arial", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        case SYSTEM_FONT:
            return MakeFont("Arial", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        case DEFAULT_GUI_FONT:
            // A negative height asks for the character height, where the positive ones above ask
            // for the cell height.
            return MakeFont("Arial", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        case DC_BRUSH:
            return MakeBrush(RGB(255, 255, 255), BS_SOLID, true);
        case DC_PEN:
            return MakePen(0, PS_SOLID, true);
        default:
            return nullptr;
    }
}

}  // namespace

HGDIOBJ Stock(int index) {
    if (index < 0 || index > DC_PEN) return nullptr;
    StockSet &s = Stocks();
    if (!s.objects[index]) s.objects[index] = CreateStock(index);
    return s.objects[index];
}

// The bitmap reports one bit per pixel, yet its image is 32-bit like other drawing targets here.
// Given no memory, pixman allocates the pixel itself and frees it with the image.
HBITMAP DefaultBitmapHandle() {
    StockSet &s = Stocks();
    if (!s.defaultBitmap) {
        auto b = std::make_unique<Bitmap>();
        b->stock = true;
        b->width = b->height = 1;
        b->bitsPixel = 1;
        b->mono = true;
        b->image.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, 1, 1, nullptr, 0));
        s.defaultBitmap = reinterpret_cast<HBITMAP>(AddObject(std::move(b)));
    }
    return s.defaultBitmap;
}

Bitmap *DefaultBitmap() { return LookupBitmap(DefaultBitmapHandle()); }

// The bitmap handle is left null here; pen, brush and font are shared stock handles.
DcState DefaultState() {
    DcState st;
    st.pen = static_cast<HPEN>(Stock(BLACK_PEN));
    st.brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
    st.font = static_cast<HFONT>(Stock(SYSTEM_FONT));
    return st;
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ WINAPI GetStockObject(int i) {
    plat::WorldGuard lock(plat::WorldLock());
    return Stock(i);
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
    plat::WorldGuard lock(plat::WorldLock());
    Object *o = LookupObject(h);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::Dc:
            return static_cast<Dc *>(o)->type == Dc::Type::Memory ? OBJ_MEMDC : OBJ_DC;
        case Kind::Bitmap:
            return OBJ_BITMAP;
        case Kind::Brush:
            return OBJ_BRUSH;
        case Kind::Pen:
            return OBJ_PEN;
        case Kind::Font:
            return OBJ_FONT;
        case Kind::Rgn:
            return OBJ_REGION;
        // Gives the same answer as an invalid handle, as icons are USER objects and have no OBJ_
        // code.
        case Kind::Icon:
            return 0;
    }
    return 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    plat::WorldGuard lock(plat::WorldLock());
    Object *o = LookupObject(ho);
    // DCs and icons are refused because they have release calls of their own, such as DestroyIcon.
    if (!o || o->kind == Kind::Dc || o->kind == Kind::Icon) return FALSE;
    if (o->stock) return TRUE;  // stock objects live for the process
    if (o->kind == Kind::Bitmap) {
        // A bitmap selected into a DC cannot be deleted (the DC still draws on it).
        Bitmap *b = static_cast<Bitmap *>(o);
        // selectedIn alone does not block deletion: the DC must still exist and still have this
        // very bitmap selected.
        if (Dc *dc = LookupDc(b->selectedIn); dc && dc->st.bitmap == static_cast<HBITMAP>(ho)) return FALSE;
    }
    return RemoveObject(ho) ? TRUE : FALSE;
}

BOOL WINAPI GdiFlush(void) { return TRUE; }
