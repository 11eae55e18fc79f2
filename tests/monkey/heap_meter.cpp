/*
 * Reads the live heap from a source fixed at build time, and judges a series of readings by the
 * means of its two ends, ignoring the middle.
 */
#include "heap_meter.h"

#include <malloc.h>

#if defined(MONKEY_SANITIZER_HEAP)
#include <sanitizer/allocator_interface.h>
#endif

namespace monkey {

size_t LiveHeapBytes() {
#if defined(MONKEY_SANITIZER_HEAP)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped outside the arenas, so both counts are needed.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

const char *LiveHeapSource() {
#if defined(MONKEY_SANITIZER_HEAP)
    return "sanitizer allocator";
#else
    return "malloc arenas";
#endif
}

HeapVerdict CompareQuarters(const std::vector<size_t> &samples, double growth, double slackBytes) {
    HeapVerdict v;
    // Rounds down: ten samples give 2, comparing samples 0 and 1 with 8 and 9.
    const size_t quarter = samples.size() / 4;
    if (quarter == 0) return v;
    double first = 0, last = 0;
    for (size_t i = 0; i < quarter; ++i) {
        first += double(samples[i]);
        last += double(samples[samples.size() - quarter + i]);
    }
    v.firstQuarter = first / double(quarter);
    v.lastQuarter = last / double(quarter);
    v.ratio = v.firstQuarter > 0 ? v.lastQuarter / v.firstQuarter : 1;
    v.limit = v.firstQuarter * (1 + growth) + slackBytes;
    v.flat = v.lastQuarter <= v.limit;
    return v;
}

}  // namespace monkey
