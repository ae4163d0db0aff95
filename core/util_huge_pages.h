// Huge pages for large blocks: the first write to fresh memory costs a page
// fault per page, which on a block of many megabytes can cost more than the
// work done on it; backed by 2 MB pages it faults 512 times less often.
#pragma once

#include <cstddef>

// Asks the system to back the whole pages inside [block, block + bytes)
// with huge pages when the block is UTIL_HUGE_PAGE_BLOCK bytes or more;
// smaller blocks and refusals change nothing. The contents are kept.
void util_advise_huge_pages(void* block, size_t bytes);

enum { UTIL_HUGE_PAGE_BLOCK = 4 << 20 };

// Maps every whole page inside [block, block + bytes) at once, for a block
// of UTIL_POPULATE_BLOCK bytes or more that is about to be written
// throughout: one call instead of a page fault per page. Older systems and
// refusals change nothing; the contents are kept.
void util_populate_pages(void* block, size_t bytes);

enum { UTIL_POPULATE_BLOCK = 64 << 10 };
