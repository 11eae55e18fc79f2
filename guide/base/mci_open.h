// The MCI "open" command of a file, written so that no file name can change
// what the command does. Every player of the guide opens its files with it.
#pragma once
#include <cstddef>

// Writes "open", the file name in double quotes and then the flags (a printf
// format with its arguments) into the buffer. Quoted, a name is only ever a
// name, blanks and all: whatever a disc's file says, it cannot add flags to
// the command. False, with nothing to send, when the name holds a double quote
// (no file name can) or the command does not fit the buffer.
bool FormatMciOpen(char *command, size_t size, const char *file, const char *flags, ...);
