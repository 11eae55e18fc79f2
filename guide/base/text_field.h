// One column of the tab-separated text tables on the disc (the firm catalogue,
// the glossary).
#pragma once
#include <cstddef>
#include <cstdio>

// Reads one text column up to a tab, a line feed or the end of the file into
// a field of width bytes (cut at width - 1, always terminated). Carriage
// returns are dropped wherever they stand.
void ReadTabSeparatedField(FILE *file, char *field, size_t width);
