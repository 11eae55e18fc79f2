// Fuzzes the host's script parser: any text either parses into commands in
// the order of their lines or fails at a line that exists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    std::vector<plat::ScriptCommand> commands;
    plat::ScriptError error;
    if (plat::ParseScript(text, &commands, &error)) {
        int previous = 0;
        for (const plat::ScriptCommand &c : commands) {
            if (c.line <= previous || c.line > lines) std::abort();
            previous = c.line;
        }
    } else if (error.line < 0 || error.line > lines || error.message.empty()) {
        std::abort();
    }
    return 0;
}
