// The memory store: a growable array of cache entries with a byte budget and
// eviction of the least recently used entry.
#include "imaging/file_cache_memory.h"

#include "core/records/session_info.h"
#include "core/util_array.h"
#include "core/util_string.h"
#include "imaging/file_cache_clock.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

// Keeps a session's file copies in one array, least recently used first, beside a running byte
// total. Adding drops an entry of the same name, evicts from index 0 until the new copy fits, then
// appends. A lookup does not reorder, so a caller that counts it as a hit must touch the entry as
// well. Removing or touching shifts entries, so indexes found earlier may then be stale.
int volume_cache__mem_find(const session_info* session, const char* name)
{
    if (!session || !name || !session->mem_cache)
        return -1;
    for (int i = 0; i < session->mem_cache_count; i++) {
        if (strcmp(session->mem_cache[i].name, name) == 0)
            return i;
    }
    return -1;
}

void volume_cache__mem_remove(session_info* session, int index)
{
    assert(session && index >= 0 && index < session->mem_cache_count);
    cache_entry* entry = &session->mem_cache[index];
    // The size and data pointer must be used before the array closes the gap, since `entry` then
    // no longer refers to the removed copy.
    session->mem_cache_bytes -= entry->size;
    free(entry->data);
    util_array_remove(index, 1, session->mem_cache, session->mem_cache_count);
    session->mem_cache_count--;
    assert(session->mem_cache_bytes >= 0);
}

int volume_cache__mem_add(session_info* session, const char* name, unsigned char* data,
                          int size, long long mtime)
{
    if (!session || !name || size < 0) {
        free(data);
        return 0;
    }
    if (session->mem_cache) {
        int old = volume_cache__mem_find(session, name);
        if (old >= 0)
            volume_cache__mem_remove(session, old);
    }
    if (size > FILE_CACHE_MEMORY_BUDGET) {
        // Emptying the store would not make room for it.
        free(data);
        return 0;
    }
    // With 150000000 bytes held and 60000000 arriving, the sum 210000000 is over budget, so entry
    // 0 goes and the sum is tested again. An empty store ends the loop, as the size alone was
    // checked above.
    while (session->mem_cache_count > 0 &&
           (long long)session->mem_cache_bytes + size > FILE_CACHE_MEMORY_BUDGET)
        volume_cache__mem_remove(session, 0);
    if (!util_array_reserve(session->mem_cache_count + 1, &session->mem_cache,
                            &session->mem_cache_capacity)) {
        free(data);
        return 0;
    }
    cache_entry* entry = &session->mem_cache[session->mem_cache_count];
    entry->data = data;
    entry->size = size;
    entry->mtime = mtime;
    entry->checked_at = file_cache_clock__now();
    util_strncpy(entry->name, name, sizeof entry->name);
    session->mem_cache_count++;
    session->mem_cache_bytes += size;
    return 1;
}

void volume_cache__mem_clear(session_info* session)
{
    if (!session)
        return;
    for (int i = 0; i < session->mem_cache_count; i++)
        free(session->mem_cache[i].data);
    free(session->mem_cache);
    session->mem_cache = nullptr;
    session->mem_cache_capacity = 0;
    session->mem_cache_count = 0;
    session->mem_cache_bytes = 0;
}

void volume_cache__mem_touch(session_info* session, int index)
{
    assert(session && index >= 0 && index < session->mem_cache_count);
    int last = session->mem_cache_count - 1;
    if (index == last)
        return;
    cache_entry moved = session->mem_cache[index];
    // Touching index 1 of A B C D shifts C and D down and puts B last: A C D B. The ranges
    // overlap, hence memmove.
    memmove(&session->mem_cache[index], &session->mem_cache[index + 1],
            sizeof(cache_entry) * (size_t)(last - index));
    session->mem_cache[last] = moved;
}
