// The run blocks of mono run images, kept for the next image when one is
// freed. Showing a sheet builds a run image block by block; on a machine
// where first touching fresh memory is dear, faulting in the blocks anew
// for every sheet cost several times the decoding itself. Up to
// RLE_MONO_POOL_BLOCKS freed blocks are kept; any thread may take or give.
#pragma once

#include <cstdint>

enum { RLE_MONO_POOL_BLOCKS = 8 };

// A block of RLE_MONO_BLOCK_ENTRIES 16-bit entries (contents undefined),
// a kept one when there is one; null when memory runs out.
uint16_t* rle_mono_block_take();

// Keeps `block` (from rle_mono_block_take) for the next take, or frees it
// when the pool is full. `block` may be null.
void rle_mono_block_give(uint16_t* block);
