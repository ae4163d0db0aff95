// The memory store of the file cache: copies of the files of an internet
// project opened in limited mode, which must never reach the disk cache.
// Held in `session_info` (mem_cache and its counts) as an array kept oldest
// first: a new entry goes to the end, a hit moves its entry to the end, and
// eviction takes entry 0. The store holds at most
// FILE_CACHE_MEMORY_BUDGET bytes. GUI thread only.
#pragma once

#include <cstdint>

struct session_info;

enum {
    FILE_CACHE_MEMORY_BUDGET = 200000000,  // bytes the memory store may hold in all
    FILE_CACHE_NAME_SIZE = 2048            // bytes of cache_entry.name
};

// One copy held in memory.
struct cache_entry {
    unsigned char* data;              // owned, C allocator; freed when the entry goes
    int32_t size;                     // bytes at data
    int64_t mtime;                    // server modification time given with the bytes; -1 unknown
    int64_t checked_at;               // when stored or last confirmed, seconds since 1970
    char name[FILE_CACHE_NAME_SIZE];  // the key, cut to 2047 bytes
};

// Adds an entry named `name` holding `data` (owned by the store from now
// on, in every case), `size` bytes and `mtime`, confirmed now. An entry of
// the same name is replaced; older entries are evicted, oldest first, until
// the new one fits the budget. 1 when stored. 0 when the copy is larger
// than the whole budget or memory ran out: the data is then freed, nothing
// is evicted for it and any older entry of the name is gone.
int volume_cache__mem_add(session_info* session, const char* name, unsigned char* data,
                          int size, long long mtime);

// Removes entry `index` (0 <= index < mem_cache_count) and frees its bytes.
void volume_cache__mem_remove(session_info* session, int index);

// Frees every entry and the array; the store is then empty.
void volume_cache__mem_clear(session_info* session);

// Index of the first entry whose name equals `name` byte for byte, or -1.
int volume_cache__mem_find(const session_info* session, const char* name);

// Moves entry `index`, unchanged, to the end (the most recently used).
void volume_cache__mem_touch(session_info* session, int index);
