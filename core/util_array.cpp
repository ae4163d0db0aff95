// Growable arrays: the three operations that every list of the core uses.
#include "core/util_array.h"

#include "core/util_huge_pages.h"
#include "core/util_work_pool.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

// Makes the block `new_capacity` elements long (more than it holds).
int grow_to(long long new_capacity, void** storage, int* capacity, int element_size)
{
    // The byte size must stay a signed 32-bit figure.
    long long bytes = new_capacity * element_size;
    if (bytes > 0x7fffffffLL)
        return 0;

    // A first block comes zeroed from calloc, which leaves a large one's
    // pages untouched until they are used; so does a block that grows to
    // many times its size (such as the one-slot array of a new store
    // reserved at a file's count), its few bytes copied over. Any other
    // block is grown in place where the allocator can (a large one is
    // moved by remapping its pages, not by copying them), and only its new
    // tail is zeroed.
    const size_t old_bytes = *storage ? (size_t)*capacity * (size_t)element_size : 0;
    void* block;
    if (old_bytes * 4 <= (size_t)bytes) {
        block = calloc((size_t)new_capacity, (size_t)element_size);
        if (!block)
            return 0;
        util_advise_huge_pages(block, (size_t)bytes);
        if (*storage) {
            memcpy(block, *storage, old_bytes);
            free(*storage);
        }
    } else {
        block = realloc(*storage, (size_t)bytes);
        if (!block)
            return 0;
        util_advise_huge_pages(block, (size_t)bytes);
        memset(static_cast<char*>(block) + old_bytes, 0, (size_t)bytes - old_bytes);
    }
    *storage = block;
    *capacity = (int)new_capacity;
    return 1;
}

} // namespace

int util_array_reserve(int needed, void** storage, int* capacity, int element_size)
{
    assert(storage && capacity && element_size > 0);
    int wanted = needed > 0 ? needed : 1;
    if (*capacity >= wanted)
        return 1;
    long long new_capacity;
    if (needed <= 20000)
        new_capacity = (long long)*capacity + wanted + 100;
    else
        new_capacity = (long long)((double)wanted * 1.4);
    return grow_to(new_capacity, storage, capacity, element_size);
}

int util_array_reserve_exact(int needed, void** storage, int* capacity, int element_size)
{
    assert(storage && capacity && element_size > 0);
    int wanted = needed > 0 ? needed : 1;
    if (*capacity >= wanted)
        return 1;
    return grow_to(wanted, storage, capacity, element_size);
}

int util_array_reserve_exact_zeroed_by_pool(int needed, void** storage, int* capacity,
                                            int element_size, int workers)
{
    assert(storage && capacity && element_size > 0);
    enum : long long { LEAST = 4 << 20, MOST = 32 << 20 };
    const int wanted = needed > 0 ? needed : 1;
    if (*capacity >= wanted)
        return 1;
    const long long bytes = (long long)wanted * element_size;
    const size_t old_bytes = *storage ? (size_t)*capacity * (size_t)element_size : 0;
    if (workers < 2 || bytes < LEAST || bytes > MOST || old_bytes * 4 > (size_t)bytes)
        return util_array_reserve_exact(needed, storage, capacity, element_size);
    void* block = malloc((size_t)bytes);
    if (!block)
        return 0;
    util_advise_huge_pages(block, (size_t)bytes);
    util_work_pool_zero(block, (size_t)bytes, workers);
    if (*storage) {
        memcpy(block, *storage, old_bytes);
        free(*storage);
    }
    *storage = block;
    *capacity = wanted;
    return 1;
}

void util_array_remove(int index, int number, void* storage, int element_size, int count)
{
    assert(index >= 0 && number >= 0 && index + number <= count);
    if (number <= 0 || !storage)
        return;
    char* base = static_cast<char*>(storage);
    if (index + number < count)
        memmove(base + (size_t)index * element_size,
                base + (size_t)(index + number) * element_size,
                (size_t)(count - index - number) * element_size);
    memset(base + (size_t)(count - number) * element_size, 0, (size_t)number * element_size);
}

int util_array_insert(int index, void** storage, int* capacity, int element_size, int count)
{
    if (index > count || index < 0)
        return 0;
    if (!util_array_reserve(count + 1, storage, capacity, element_size))
        return 0;
    if (index == count)
        return 1;
    char* base = static_cast<char*>(*storage);
    memmove(base + (size_t)(index + 1) * element_size,
            base + (size_t)index * element_size,
            (size_t)(count - index) * element_size);
    memset(base + (size_t)index * element_size, 0, (size_t)element_size);
    return 1;
}
