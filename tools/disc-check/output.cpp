/*
 * Turns a finished report into text, either as plain lines with a closing count or as one JSON
 * document. Paths and messages pass through the code page 1251 to UTF-8 conversion on the way out,
 * so both forms print UTF-8.
 */
#include <cstdio>

#include "disc_check.h"
#include "internal/cp1251.h"

namespace check {

namespace {

std::string Json(const std::string &bytes) {
    std::string text = plat::Cp1251ToUtf8(bytes), out = "\"";
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

}  // namespace

std::string PlainLine(const Problem &problem) {
    std::string line = plat::Cp1251ToUtf8(problem.path);
    if (problem.line > 0) line += ":" + std::to_string(problem.line);
    line += ": ";
    if (problem.severity == Severity::Warning) line += "warning: ";
    return line + plat::Cp1251ToUtf8(problem.message);
}

std::string Summary(const Report &report) {
    return std::to_string(report.filesChecked) + " files checked, " + std::to_string(report.Errors()) + " errors, " +
           std::to_string(report.Warnings()) + " warnings";
}

std::string JsonReport(const Report &report) {
    std::string out = "{\"problems\": [";
    bool first = true;
    for (const Problem &p : report.Problems()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"path\": " + Json(p.path) + ", \"line\": " + std::to_string(p.line) + ", \"severity\": \"" +
               (p.severity == Severity::Error ? "error" : "warning") + "\", \"message\": " + Json(p.message) + "}";
    }
    // With no problems the array closes at once as [], without a stray newline or comma.
    out += first ? "],\n" : "\n],\n";
    out += "\"files\": " + std::to_string(report.filesChecked) + ", \"errors\": " + std::to_string(report.Errors()) +
           ", \"warnings\": " + std::to_string(report.Warnings()) + "}\n";
    return out;
}

}  // namespace check
