// Huge pages for large blocks.
#include "core/util_huge_pages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

// Both functions round the block's start up and its end down to page bounds before calling
// madvise, so pages shared with neighbouring data are left out, and they ignore its result.
void util_advise_huge_pages(void* block, size_t bytes)
{
    if (!block || bytes < (size_t)UTIL_HUGE_PAGE_BLOCK)
        return;
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t start = ((uintptr_t)block + page - 1) / page * page;
    const uintptr_t end = ((uintptr_t)block + bytes) / page * page;
    if (end > start)
        madvise((void*)start, end - start, MADV_HUGEPAGE);
}

void util_populate_pages(void* block, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (!block || bytes < (size_t)UTIL_POPULATE_BLOCK)
        return;
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    // With 4096-byte pages, 70000 bytes at address 5000 give start 8192 and end 73728.
    const uintptr_t start = ((uintptr_t)block + page - 1) / page * page;
    const uintptr_t end = ((uintptr_t)block + bytes) / page * page;
    if (end > start)
        madvise((void*)start, end - start, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}
