#include "generators.h"
namespace disc {
void WriteSlideShows(Context &) {}
void WritePuzzle(Context &) {}
void WriteConstructor(Context &) {}
void WriteMovies(Context &) {}
void WriteMusic(Context &) {}
}
