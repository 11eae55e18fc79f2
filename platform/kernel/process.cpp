// Per-thread error codes, the module handle and the debug channel.
#include <windows.h>

#include <string>

#include "internal/cp1251.h"
#include "internal/trace.h"

namespace {
thread_local DWORD lastError = 0;
// The program's one module; any fixed non-null value serves as its instance.
const HMODULE kInstance = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));
}  // namespace

DWORD WINAPI GetLastError(void) { return lastError; }
void WINAPI SetLastError(DWORD dwErrCode) { lastError = dwErrCode; }

HMODULE WINAPI GetModuleHandleA(LPCSTR) { return kInstance; }

void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
    if (!lpOutputString) return;
    std::string_view text = lpOutputString;
    // Debug strings usually end in a line break of their own; the trace adds one.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    plat::Trace("debug", plat::Cp1251ToUtf8(text));
}
