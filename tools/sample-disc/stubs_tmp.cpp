#include "generators.h"
namespace disc {
void WritePuzzle(Context &) {}
void WriteConstructor(Context &) {}
void WriteMovies(Context &) {}
void WriteMusic(Context &) {}
}
