// SHA-1 (FIPS 180), with the context, reset, input and result steps of the
// reference implementation, and its hexadecimal helpers.
#include "core/util_sha.h"

#include "core/util_file_stream.h"
#include "core/util_sha1_blocks.h"

#include <cstdio>
#include <cstring>

namespace {

void process_block(sha1_context* c)
{
    sha1_blocks(c->intermediate, c->block, 1);
    c->block_index = 0;
}

void pad_message(sha1_context* c)
{
    c->block[c->block_index++] = 0x80;
    if (c->block_index > 56) {
        while (c->block_index < 64)
            c->block[c->block_index++] = 0;
        process_block(c);
    }
    while (c->block_index < 56)
        c->block[c->block_index++] = 0;
    for (int i = 0; i < 4; i++) {
        c->block[56 + i] = (uint8_t)(c->length_high >> (24 - 8 * i));
        c->block[60 + i] = (uint8_t)(c->length_low >> (24 - 8 * i));
    }
    process_block(c);
}

} // namespace

void sha1_reset(sha1_context* c)
{
    memset(c, 0, sizeof *c);
    c->intermediate[0] = 0x67452301;
    c->intermediate[1] = 0xEFCDAB89;
    c->intermediate[2] = 0x98BADCFE;
    c->intermediate[3] = 0x10325476;
    c->intermediate[4] = 0xC3D2E1F0;
}

void sha1_input(sha1_context* c, const void* bytes, uint32_t count)
{
    if (count == 0)
        return;
    if (c->computed) {
        c->corrupted = 1;
        return;
    }
    if (c->corrupted)
        return;
    // The length in bits, carried across its two 32-bit halves; a message
    // of 2^64 bits or more cannot be hashed.
    const uint64_t bits = (uint64_t)c->length_high << 32 | c->length_low;
    const uint64_t added = (uint64_t)count * 8;
    if (bits + added < bits) {
        c->corrupted = 1;
        return;
    }
    c->length_low = (uint32_t)(bits + added);
    c->length_high = (uint32_t)((bits + added) >> 32);
    // A block begun by an earlier call is filled first; then whole blocks
    // go through one at a time and the rest waits in the block.
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (c->block_index > 0) {
        const uint32_t take = count < (uint32_t)(64 - c->block_index) ? count : (uint32_t)(64 - c->block_index);
        memcpy(c->block + c->block_index, p, take);
        c->block_index += (int)take;
        p += take;
        count -= take;
        if (c->block_index == 64)
            process_block(c);
    }
    if (count >= 64) {
        sha1_blocks(c->intermediate, p, count / 64);
        p += count & ~63u;
        count &= 63;
    }
    if (count > 0) {
        memcpy(c->block, p, count);
        c->block_index = (int)count;
    }
}

int sha1_result(sha1_context* c)
{
    if (c->corrupted)
        return 0;
    if (!c->computed) {
        pad_message(c);
        memset(c->block, 0, sizeof c->block);
        c->length_low = 0;
        c->length_high = 0;
        c->computed = 1;
    }
    return 1;
}

namespace {

void format_sha1(const sha1_context* c, char* destination)
{
    snprintf(destination, 41, "%08x%08x%08x%08x%08x", c->intermediate[0], c->intermediate[1],
             c->intermediate[2], c->intermediate[3], c->intermediate[4]);
}

} // namespace

int util_sha1_hex(const void* bytes, uint32_t count, char* destination)
{
    sha1_context context;
    sha1_reset(&context);
    sha1_input(&context, bytes, count);
    if (!sha1_result(&context)) {
        destination[0] = 0;
        return 0;
    }
    format_sha1(&context, destination);
    return 1;
}

long long util_sha1_file_hex(const char* path, char* destination)
{
    destination[0] = 0;
    sha1_context context;
    sha1_reset(&context);
    // Streamed in blocks, so a large sheet file is never held whole.
    long long size = util_stream_file(path, [&](const unsigned char* bytes, size_t count) {
        sha1_input(&context, bytes, (uint32_t)count);
    });
    if (size <= 0 || !sha1_result(&context))
        return 0;
    format_sha1(&context, destination);
    return size;
}
