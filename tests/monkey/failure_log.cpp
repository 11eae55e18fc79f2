/*
 * Keeps a bounded tail of action lines in memory and touches the disk only when Write is called,
 * which replaces any earlier file at that path.
 */
#include "failure_log.h"

#include <fstream>

namespace monkey {

void FailureLog::Note(uint64_t index, const std::string &line) {
    done_ = index;
    last_.push_back("#" + std::to_string(index) + " " + line);
    // Dropping from the front keeps the newest: the 51st line pushes out #1.
    if (last_.size() > kKept) last_.pop_front();
}

bool FailureLog::Write(const std::string &reason) const {
    std::ofstream out(path_, std::ios::trunc);
    out << "failure: " << reason << "\n"
        << "seed " << seed_ << ", events " << events_ << "\n"
        << "replay: scripts/monkey --seed " << seed_ << " --events " << events_ << "\n"
        << "actions made: " << done_ << "\n"
        << "last actions, oldest first:\n";
    for (const std::string &l : last_) out << l << "\n";
    return bool(out);
}

}  // namespace monkey
