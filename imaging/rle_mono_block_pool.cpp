// The pool of freed run blocks.
#include "imaging/rle_mono_block_pool.h"

#include "imaging/rle_mono_image.h"

#include <cstdlib>
#include <mutex>

namespace {
// Guards both the array and its count, which must change together.
std::mutex pool_mutex;
uint16_t* pool[RLE_MONO_POOL_BLOCKS];
// Entries below this index are the kept blocks; the last one given is taken first.
int pooled = 0;
}  // namespace

uint16_t* rle_mono_block_take()
{
    {
        std::lock_guard<std::mutex> lock(pool_mutex);
        if (pooled > 0)
            return pool[--pooled];
    }
    return (uint16_t*)std::malloc(RLE_MONO_BLOCK_ENTRIES * sizeof(uint16_t));
}

void rle_mono_block_give(uint16_t* block)
{
    if (!block)
        return;
    {
        std::lock_guard<std::mutex> lock(pool_mutex);
        if (pooled < RLE_MONO_POOL_BLOCKS) {
            pool[pooled++] = block;
            return;
        }
    }
    // Reached only with a full pool, after the lock is released.
    std::free(block);
}
