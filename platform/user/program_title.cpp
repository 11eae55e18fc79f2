// The title the desktop shows for the program: that of its first visible
// top-level window with a title (the main window; side windows and message
// boxes come later and lie above it).
#include "internal/cp1251.h"
#include "internal/input.h"
#include "internal/world_lock.h"
#include "user/user_state.h"

namespace plat {

std::string ProgramTitle() {
    WorldGuard lock(WorldLock());
    user::UserState &s = user::State();
    // topLevels runs top first: the bottom-most is the oldest.
    for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it) {
        const user::Window *w = user::Find(*it);
        if (!w || w->destroying || !(w->style & WS_VISIBLE) || w->text.empty()) continue;
        return Cp1251ToUtf8(w->text);
    }
    return {};
}

}  // namespace plat
