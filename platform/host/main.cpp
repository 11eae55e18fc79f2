/*
 * Passes the process arguments to RunHost and returns its result.
 */
#include "internal/host.h"

int main(int argc, char **argv) { return plat::RunHost(argc, argv); }
