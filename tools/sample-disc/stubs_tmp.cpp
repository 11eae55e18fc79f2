/*
 * Gives WriteMovies and WriteMusic empty bodies, so calling them does nothing.
 */
#include "generators.h"
namespace disc {
void WriteMovies(Context &) {}
void WriteMusic(Context &) {}
}
