// The host's plain-text trace (--trace FILE): one event a line, "channel: details",
// of what the program never reports itself (missing content files, message
// boxes, MCI commands). Safe from any thread.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Thread: host thread, before the program starts.
bool OpenTrace(const std::string &path);
// Thread: host thread, after the program has ended.
void CloseTrace();
// Thread: any thread.
bool TraceEnabled();
// Thread: any thread; takes only the trace's own lock.
void Trace(std::string_view channel, std::string_view details);
// Listening to every traced line: SetTraceListener in testing/hooks.h.

}  // namespace plat
