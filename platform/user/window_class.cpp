// Window classes: the program's registrations and the layer's own ("static"
// and the message box). Names compare without regard to letter case.
#include "internal/process_state.h"
#include "internal/world_lock.h"
#include "user/user_state.h"

namespace plat::user {

// Keeps the table of window classes that CreateWindowExA draws on, keyed by lower-case name and
// also searchable by atom. Lookups and program registrations first make sure the layer's own
// classes are in, so that a program's class of the same name replaces them and not the other way
// round. Windows share ownership of their class record, so a replaced class lives on for the
// windows already using it. The table is read and changed under WorldLock.
LRESULT CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
extern const char kMessageBoxClass[];

namespace {

// Finds a class by name or by atom; caller holds WorldLock. An atom arrives as a small integer in
// the pointer, which must not be read as a string, and is found by a scan because the map is keyed
// by name.
std::shared_ptr<WindowClass> FindByName(const char *name) {
    auto &cs = State().classes;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = ATOM(reinterpret_cast<uintptr_t>(name));
        for (auto &[key, cls] : cs)
            if (cls->atom == atom) return cls;
        return nullptr;
    }
    auto it = cs.find(LowerAscii(name));
    return it == cs.end() ? nullptr : it->second;
}

ATOM Register(const WindowClass &proto, bool system) {
    UserState &s = State();
    if (proto.name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string key = LowerAscii(proto.name.c_str());
    auto it = s.classes.find(key);
    // A program's class may take the name of a layer class; a second
    // registration of a program class fails.
    if (it != s.classes.end() && !it->second->system) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>(proto);
    cls->system = system;
    // Each registration takes the next atom, also when it replaces a layer class. The layer's two
    // classes come first with 0xC000 and 0xC001, so the first program class gets 0xC002.
    cls->atom = s.nextAtom++;
    s.classes[key] = cls;
    return cls->atom;
}

}  // namespace

void RegisterSystemClasses() {
    WorldGuard g(WorldLock());
    UserState &s = State();
    if (s.systemClassesRegistered) return;
    // Set under the same lock as the check, so two threads cannot both register the classes.
    s.systemClassesRegistered = true;
    WindowClass st;
    st.name = "Static";
    st.proc = StaticProc;
    st.cursor = SystemCursor(32512);
    Register(st, true);
    WindowClass mb;
    mb.name = kMessageBoxClass;
    mb.proc = MessageBoxProc;
    mb.cursor = SystemCursor(32512);
    Register(mb, true);
}

std::shared_ptr<WindowClass> FindClass(const char *name) {
    RegisterSystemClasses();
    WorldGuard g(WorldLock());
    return FindByName(name);
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

namespace {

bool ValidClassName(LPCSTR name) { return name && (IS_INTRESOURCE(name) || *name); }

}  // namespace

// Widens the older structure and leaves all checks to RegisterClassExA, which is why cbSize must
// be filled in. The small icon stays null from the zero initialisation.
ATOM WINAPI RegisterClassA(const WNDCLASSA *wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !ValidClassName(wc->lpszClassName) ||
        IS_INTRESOURCE(wc->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RegisterSystemClasses();
    WindowClass c;
    c.name = wc->lpszClassName;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.clsExtra = wc->cbClsExtra > 0 ? wc->cbClsExtra : 0;
    // Negative counts become 0. CreateWindowExA turns this value into an unsigned size, where -1
    // would ask for an enormous buffer.
    c.wndExtra = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
    c.instance = wc->hInstance;
    c.icon = wc->hIcon;
    c.iconSmall = wc->hIconSm;
    c.cursor = wc->hCursor;
    c.background = wc->hbrBackground;
    WorldGuard g(WorldLock());
    return Register(c, false);
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
    if (!ValidClassName(lpClassName)) return FALSE;
    WorldGuard g(WorldLock());
    UserState &s = State();
    std::shared_ptr<WindowClass> cls = FindByName(lpClassName);
    // The layer's classes cannot be removed and are reported as if they did not exist.
    if (!cls || cls->system) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Compares the record, not the name: windows still on a replaced layer class do not keep the
    // program's class of that name from being removed.
    for (auto &[h, w] : s.windows)
        if (w->cls == cls) return FALSE;  // still has windows
    s.classes.erase(LowerAscii(cls->name.c_str()));
    return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR lpClassName, LPWNDCLASSA wc) {
    if (!wc || !ValidClassName(lpClassName)) return FALSE;
    // FindClass registers the layer's classes if needed, so "static" is found even before the
    // first window. The shared pointer keeps the record alive while it is copied without the lock.
    std::shared_ptr<WindowClass> cls = FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->cbClsExtra = cls->clsExtra;
    wc->cbWndExtra = cls->wndExtra;
    wc->hInstance = cls->instance;
    wc->hIcon = cls->icon;
    wc->hCursor = cls->cursor;
    wc->hbrBackground = cls->background;
    wc->lpszMenuName = nullptr;
    // Hands back the caller's own pointer, which may be an atom, so it stays valid only as long as
    // the caller's string does.
    wc->lpszClassName = lpClassName;
    return TRUE;
}
