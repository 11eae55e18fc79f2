// The monkey's record of a run for replaying a failure: the seed, the count
// of actions so far and the last ones, written to a file when the run fails.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

namespace monkey {

class FailureLog {
  public:
    static constexpr size_t kKept = 50;

    FailureLog(std::string path, uint64_t seed, uint64_t events)
        : path_(std::move(path)), seed_(seed), events_(events) {}
    // Records action number `index` (counted from 1) as the newest.
    void Note(uint64_t index, const std::string &line);
    // Writes the log, the reason first; false when the file cannot be written.
    bool Write(const std::string &reason) const;
    const std::string &Path() const { return path_; }

  private:
    std::string path_;
    uint64_t seed_, events_;
    uint64_t done_ = 0;
    std::deque<std::string> last_;
};

}  // namespace monkey
