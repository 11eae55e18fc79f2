// One lock guards the framebuffer, the GDI objects and the window tree. Every
// layer call takes it for its own duration; none holds it while calling into
// the program (a window procedure, a thread routine) or while sleeping.
#pragma once
#include <mutex>

namespace plat {
// Thread: any thread; see the lock order in THREADS.md.
std::recursive_mutex &WorldLock();
using WorldGuard = std::lock_guard<std::recursive_mutex>;
}  // namespace plat
