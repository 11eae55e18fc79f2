#include "internal/world_lock.h"

namespace plat {

std::recursive_mutex &WorldLock() {
    // Function-local so it exists before any static constructor that draws.
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace plat
