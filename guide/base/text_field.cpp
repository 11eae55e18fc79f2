/*
 * Reads byte by byte and consumes the delimiter too, so successive calls walk along the columns
 * and rows.
 */
#include "base/text_field.h"

void ReadTabSeparatedField(FILE *file, char *field, size_t width) {
    size_t n = 0;
    int c;
    while ((c = fgetc(file)) != EOF && c != '\t' && c != '\n') {
        if (c == '\r') continue;
        if (n + 1 < width) field[n++] = static_cast<char>(c);
    }
    if (width > 0) field[n] = 0;
}
