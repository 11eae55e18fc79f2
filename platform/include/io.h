// C runtime file calls with the Windows semantics the guide relies on: names are
// content paths (backslashes, any letter case), text mode drops the CR of CR LF
// and Ctrl+Z ends a text file, share flags are accepted.
#ifndef ROVENGAL_IO_H
#define ROVENGAL_IO_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000
#ifndef O_BINARY
#define O_BINARY _O_BINARY
#endif
#ifndef O_TEXT
#define O_TEXT _O_TEXT
#endif

#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40
#define SH_DENYRW _SH_DENYRW
#define SH_DENYWR _SH_DENYWR
#define SH_DENYRD _SH_DENYRD
#define SH_DENYNO _SH_DENYNO

// Stream opens: mode as for fopen, with "t" (the default) or "b".
FILE *_fsopen(const char *filename, const char *mode, int shflag);
FILE *win_fopen(const char *filename, const char *mode);

// Low-level opens: only reading is supported (the disc is read-only).
int _open(const char *filename, int oflag, ...);
int _sopen(const char *filename, int oflag, int shflag, ...);
int _read(int fd, void *buffer, unsigned int count);
int _close(int fd);
long _lseek(int fd, long offset, int origin);
long _tell(int fd);
long _filelength(int fd);
int _eof(int fd);
int _access(const char *path, int mode);

int _stricmp(const char *a, const char *b);
int _strnicmp(const char *a, const char *b, size_t n);
char *_itoa(int value, char *buffer, int radix);
char *_ltoa(long value, char *buffer, int radix);

#ifdef __cplusplus
}
#endif

#endif  // ROVENGAL_IO_H
