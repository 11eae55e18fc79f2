// The host: what main() runs. It reads the host options (the program itself
// takes none), starts the display, audio, trace and clock, changes to the disc
// folder and runs the program's entry on the calling thread, the window thread.
#pragma once
#include <windows.h>

namespace plat {

// A function with WinMain's signature.
using ProgramEntry = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

// Runs WinMain; returns the process exit code (WinMain's, or 1/2 for host
// failures: 1 no display could be opened, 2 bad options or script).
// Thread: the process's first thread, which becomes the window thread.
int RunHost(int argc, char **argv);
// The same with another entry in place of WinMain (tests link their own).
// Thread: as above.
int RunHost(int argc, char **argv, ProgramEntry entry);

}  // namespace plat
