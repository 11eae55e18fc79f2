// The pixel memory of bitmaps, with a few freed blocks of picture size kept
// for reuse: a block taken again costs one clearing pass instead of a page
// fault for every 4 KB of it.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "gdi/gdi_private.h"
#include "internal/process_state.h"

namespace plat::gdi {
namespace {

constexpr size_t kPooledFrom = 256 * 1024;      // smaller blocks come and go with malloc
constexpr size_t kPoolBytes = size_t(6) << 20;  // at most this much is kept
constexpr size_t kPoolBlocks = 3;               // a screen switch frees and takes three

struct Block {
    uint8_t *p;
    size_t bytes;
};

struct Pool {
    std::mutex mutex;
    std::vector<Block> blocks;  // oldest first
    size_t bytes = 0;
    Pool() = default;
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;
    // A pool is only ever dropped by a reset of the process state: the
    // blocks it kept go with it.
    ~Pool() {
        for (const Block &b : blocks) std::free(b.p);
    }
};

// In the process record: bitmaps may be freed while the process exits.
Pool &ThePool() { return Process().pixelPool.Get<Pool>(); }

}  // namespace

PixelMemory AllocatePixels(size_t bytes, PixelFill fill, bool *stale) {
    if (stale) *stale = false;
    if (bytes >= kPooledFrom) {
        Pool &pool = ThePool();
        uint8_t *reused = nullptr;
        {
            std::lock_guard lock(pool.mutex);
            for (size_t i = pool.blocks.size(); i-- > 0;) {
                if (pool.blocks[i].bytes != bytes) continue;
                reused = pool.blocks[i].p;
                pool.bytes -= bytes;
                pool.blocks.erase(pool.blocks.begin() + std::ptrdiff_t(i));
                break;
            }
        }
        if (reused) {
            if (fill == PixelFill::Zero) std::memset(reused, 0, bytes);
            if (fill == PixelFill::ZeroOnFirstUse && stale) *stale = true;
            return PixelMemory(reused, PixelRelease{bytes});
        }
    }
    auto *p = static_cast<uint8_t *>(fill == PixelFill::WrittenWhole ? std::malloc(bytes ? bytes : 1)
                                                                     : std::calloc(bytes ? bytes : 1, 1));
    return PixelMemory(p, PixelRelease{bytes});
}

void PixelRelease::operator()(uint8_t *p) const {
    if (!p) return;
    if (bytes >= kPooledFrom && bytes <= kPoolBytes) {
        Pool &pool = ThePool();
        std::vector<uint8_t *> dropped;
        {
            std::lock_guard lock(pool.mutex);
            pool.blocks.push_back({p, bytes});
            pool.bytes += bytes;
            while (pool.blocks.size() > kPoolBlocks || pool.bytes > kPoolBytes) {
                dropped.push_back(pool.blocks.front().p);
                pool.bytes -= pool.blocks.front().bytes;
                pool.blocks.erase(pool.blocks.begin());
            }
        }
        for (uint8_t *d : dropped) std::free(d);
        return;
    }
    std::free(p);
}

}  // namespace plat::gdi
