// Kept in a file of its own: only main() needs WinMain, so test binaries that
// run other entries through the host never have to define one.
#include "internal/host.h"

namespace plat {

int RunHost(int argc, char **argv) { return RunHost(argc, argv, &WinMain); }

}  // namespace plat
