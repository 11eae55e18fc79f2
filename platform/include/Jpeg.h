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
#ifdef __cplusplus
}
#endif
#endif  // ROVENGAL_JPEG_H
