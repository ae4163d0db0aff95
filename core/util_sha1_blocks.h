// The SHA-1 compression of whole 64-byte blocks into the five chaining
// words, with the processor's SHA instructions where it has them.
#pragma once

#include <cstddef>
#include <cstdint>

// Compresses `blocks` blocks of `data` into `state`, by the fastest way
// the processor offers.
void sha1_blocks(uint32_t state[5], const uint8_t* data, size_t blocks);

// The same, one round at a time in plain C++, on any processor.
void sha1_blocks_plain(uint32_t state[5], const uint8_t* data, size_t blocks);

// The same with the processor's SHA instructions. False, with `state`
// untouched, when the processor has none.
bool sha1_blocks_sha_ni(uint32_t state[5], const uint8_t* data, size_t blocks);
