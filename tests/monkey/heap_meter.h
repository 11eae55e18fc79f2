// The live heap of the process, sampled through a monkey run, and whether it
// stayed flat from the first quarter of the run to the last.
#pragma once
#include <cstddef>
#include <vector>

namespace monkey {

// Bytes the program holds in malloc'ed blocks right now: the sanitizer's
// allocator count under a sanitizer, glibc's arenas and mapped blocks otherwise.
size_t LiveHeapBytes();
// Which of the two LiveHeapBytes reads.
const char *LiveHeapSource();

struct HeapVerdict {
    double firstQuarter = 0, lastQuarter = 0;  // mean bytes
    double ratio = 1;                          // last / first
    double limit = 0;                          // what the last quarter may reach
    bool flat = true;
};

// The last quarter's mean may exceed the first's by `growth` (a fraction) plus
// `slackBytes`. Fewer than four samples compare nothing and are flat.
HeapVerdict CompareQuarters(const std::vector<size_t> &samples, double growth, double slackBytes);

}  // namespace monkey
