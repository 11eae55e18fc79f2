// The JPEG picture decoder: one call that turns a JPEG file into a 24-bit
// bottom-up DIB section (blue, green, red; rows padded to 4 bytes).
//   fileName: content path relative to the disc root
//   size:     null, or two ints receiving width then height
//   bits:     null, or receives the address of the pixel memory
// Returns null for a missing or undecodable file (out-arguments untouched);
// the caller deletes the bitmap with DeleteObject. Safe to call from several
// threads at once. Rows are padded to 4 bytes as in every DIB section: for a
// width that is not a multiple of 4 the picture is not the first
// width x height x 3 bytes, each row starting (width x 3 + 3) & ~3 bytes
// after the one below it.
#ifndef ROVENGAL_JPEG_H
#define ROVENGAL_JPEG_H
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif
HBITMAP WINAPI Load_JPEG_Picture(LPCSTR fileName, int *size, void **bits);
// Decodes a JPEG file straight into an existing bitmap of the picture's size
// (a compatible bitmap or a DIB section of 24 or 32 bits), with no bitmap of
// its own: the screens' back buffers take their backgrounds so. Returns 1
// when decoded, 0 for a missing or undecodable file (the bitmap may then hold
// part of the picture), and -1 (nothing read into the bitmap) when the
// picture is of another size or the bitmap of another format: the caller
// then takes Load_JPEG_Picture. The bitmap must not be deleted meanwhile.
int WINAPI Load_JPEG_Picture_Into(LPCSTR fileName, HBITMAP target);
#ifdef __cplusplus
}
#endif
#endif  // ROVENGAL_JPEG_H
