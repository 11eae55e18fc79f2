// Fuzzes the C runtime's text-mode reading: a stream opened "rt" and a
// descriptor read in text mode in chunks of every size must both give exactly
// the file's bytes with the CR of each CR LF dropped, up to the first Ctrl+Z.
// The first byte picks the descriptor's chunk size; the rest is the file.
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "loader_fuzz_folder.h"

namespace {

std::string Expected(const uint8_t *data, size_t size) {
    std::string out;
    for (size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') continue;
        out += char(data[i]);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const unsigned chunk = 1 + data[0] % 64;
    ++data;
    --size;
    loader_fuzz::DiscRoot &root = loader_fuzz::Root();
    root.Write("page.txt", data, size);
    const loader_fuzz::DiscRoot::Inside inside(root);
    const std::string expected = Expected(data, size);

    FILE *f = _fsopen("PAGE.TXT", "rt", _SH_DENYNO);
    if (!f) abort();
    std::string streamed;
    char buffer[97];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) streamed.append(buffer, n);
    // Back to the start: the same bytes again.
    if (fseek(f, 0, SEEK_SET) != 0) abort();
    std::string again;
    for (int c; (c = fgetc(f)) != EOF;) again += char(c);
    fclose(f);
    if (streamed != expected || again != expected) abort();

    const int fd = _open("page.txt", _O_RDONLY | _O_TEXT);
    if (fd < 0) abort();
    std::string read;
    std::string piece(chunk, '\0');
    for (int n; (n = _read(fd, piece.data(), chunk)) != 0;) {
        if (n < 0 || unsigned(n) > chunk) abort();
        read.append(piece.data(), size_t(n));
    }
    if (_eof(fd) != 1) abort();
    _close(fd);
    if (read != expected) abort();
    return 0;
}
