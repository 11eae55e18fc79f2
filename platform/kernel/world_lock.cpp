#include "internal/world_lock.h"

namespace plat {

std::recursive_mutex &WorldLock() {
    // Function-local so it exists before any static constructor that draws,
    // and never destroyed, so threads still drawing while the process exits
    // find it intact.
    static std::recursive_mutex *lock = new std::recursive_mutex;
    return *lock;
}

}  // namespace plat
