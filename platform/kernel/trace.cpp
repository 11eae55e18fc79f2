#include "internal/trace.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "internal/process_state.h"
#include "testing/hooks.h"

namespace plat {
namespace {

using Listener = std::function<void(std::string_view, std::string_view)>;

struct TraceState {
    std::mutex mutex;
    std::FILE *file = nullptr;
    std::shared_ptr<const Listener> listener;
};

// In the process record: threads still running at exit may trace.
TraceState &State() { return Process().trace.Get<TraceState>(); }

}  // namespace

bool OpenTrace(const std::string &path) {
    TraceState &s = State();
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void CloseTrace() {
    TraceState &s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

bool TraceEnabled() {
    TraceState &s = State();
    std::lock_guard lock(s.mutex);
    return s.file || s.listener;
}

void Trace(std::string_view channel, std::string_view details) {
    TraceState &s = State();
    std::shared_ptr<const Listener> listener;
    {
        std::lock_guard lock(s.mutex);
        if (s.file) {
            // One write per line, flushed, so a crash keeps every line before it.
            std::string line;
            line.reserve(channel.size() + details.size() + 3);
            line.append(channel).append(": ").append(details).push_back('\n');
            std::fwrite(line.data(), 1, line.size(), s.file);
            std::fflush(s.file);
        }
        listener = s.listener;
    }
    // Outside the lock: a listener may trace or take other locks.
    if (listener) (*listener)(channel, details);
}

void SetTraceListener(std::function<void(std::string_view channel, std::string_view details)> listener) {
    TraceState &s = State();
    std::lock_guard lock(s.mutex);
    s.listener = listener ? std::make_shared<const Listener>(std::move(listener)) : nullptr;
}

}  // namespace plat
