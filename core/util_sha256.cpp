// SHA-256 (FIPS 180-4) and its hexadecimal helpers.
#include "core/util_sha.h"

#include "core/util_file_stream.h"
#include "core/util_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Computes SHA-256 over a message that arrives in pieces of any length. Create or init sets the
// starting state, each update compresses the full blocks it has and leaves the remainder in the
// context, and the final step pads, compresses the last one or two blocks and writes the digits to
// the thread's buffer. The two helpers at the end run this sequence once, over a buffer or a
// streamed file, and copy the digits out of that shared buffer.
struct sha256_context {
    uint64_t compressed_bytes; // bytes already compressed
    uint64_t fill;             // bytes waiting in block
    uint8_t block[64];
    uint32_t state[8];
};

namespace {

const uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

void compress(sha256_context* c, const uint8_t* block)
{
    uint32_t w[64];
    for (int i = 0; i < 16; i++)
        w[i] = (uint32_t)block[i * 4] << 24 | (uint32_t)block[i * 4 + 1] << 16 |
               (uint32_t)block[i * 4 + 2] << 8 | (uint32_t)block[i * 4 + 3];
    for (int i = 16; i < 64; i++) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The third working word is called cc because c is the context here.
    uint32_t a = c->state[0], b = c->state[1], cc = c->state[2], d = c->state[3],
             e = c->state[4], f = c->state[5], g = c->state[6], h = c->state[7];
    for (int i = 0; i < 64; i++) {
        uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        uint32_t ch = (e & f) ^ (~e & g);
        uint32_t t1 = h + s1 + ch + K[i] + w[i];
        uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        uint32_t maj = (a & b) ^ (a & cc) ^ (b & cc);
        uint32_t t2 = s0 + maj;
        h = g;
        g = f;
        f = e;
        // The shift runs from h down to a, so each word is read before it is overwritten; e needs
        // the old d, and d is replaced only afterwards.
        e = d + t1;
        d = cc;
        cc = b;
        b = a;
        a = t1 + t2;
    }
    c->state[0] += a;
    c->state[1] += b;
    c->state[2] += cc;
    c->state[3] += d;
    c->state[4] += e;
    c->state[5] += f;
    c->state[6] += g;
    c->state[7] += h;
    c->compressed_bytes += 64;
}

// One text per thread, so digests completed on the GUI thread and on a
// background thread never overwrite each other.
thread_local char final_hex[65];

} // namespace

sha256_context* sha256_create()
{
    // malloc leaves the memory unset, so the context goes through init before anyone sees it.
    sha256_context* context = static_cast<sha256_context*>(malloc(sizeof(sha256_context)));
    if (context)
        sha256_init(context);
    return context;
}

void sha256_init(sha256_context* c)
{
    static const uint32_t initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    memset(c, 0, sizeof *c);
    memcpy(c->state, initial, sizeof initial);
}

void sha256_update(sha256_context* c, const void* bytes, int count)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        // Full blocks are compressed straight from the caller's memory, but only while nothing
        // waits in the block; otherwise later bytes would be hashed ahead of earlier ones.
        if (c->fill == 0 && count >= 64) {
            compress(c, p);
            p += 64;
            count -= 64;
            continue;
        }
        int take = 64 - (int)c->fill;
        if (take > count)
            take = count;
        memcpy(c->block + c->fill, p, (size_t)take);
        c->fill += (uint64_t)take;
        p += take;
        count -= take;
        // A full block is emptied at once, so between calls fill stays below 64 and the final step
        // has room for its marker byte.
        if (c->fill == 64) {
            compress(c, c->block);
            c->fill = 0;
        }
    }
}

const char* sha256_final_hex(sha256_context* c)
{
    // Taken before padding, because fill and compressed_bytes then also count bytes that are not
    // part of the message. Three bytes give 24 bits.
    uint64_t bits = (c->compressed_bytes + c->fill) * 8;
    c->block[c->fill++] = 0x80;
    // The last 8 bytes of the block belong to the length. A remainder of 55 bytes becomes 56 with
    // the marker and still fits; 56 becomes 57, so this block is zero-filled and compressed and
    // the length goes into another.
    if (c->fill > 56) {
        memset(c->block + c->fill, 0, (size_t)(64 - c->fill));
        compress(c, c->block);
        c->fill = 0;
    }
    memset(c->block + c->fill, 0, (size_t)(56 - c->fill));
    for (int i = 0; i < 8; i++)
        c->block[56 + i] = (uint8_t)(bits >> (56 - 8 * i));
    compress(c, c->block);
    c->fill = 0;
    // Each pass writes 8 digits and a terminator that the next pass overwrites; the last
    // terminator lands on final_hex[64].
    for (int i = 0; i < 8; i++)
        snprintf(final_hex + i * 8, 9, "%08x", c->state[i]);
    return final_hex;
}

void sha256_destroy(sha256_context* context)
{
    free(context);
}

int sha256_text_hex(const void* bytes, int count, char* destination, int size)
{
    sha256_context* context = sha256_create();
    if (!context) {
        util_strncpy(destination, "", size);
        return 0;
    }
    sha256_update(context, bytes, count);
    // A destination of fewer than 65 bytes receives a shortened digest.
    util_strncpy(destination, sha256_final_hex(context), size);
    sha256_destroy(context);
    return 1;
}

long long sha256_file_hex(const char* path, char* destination, int size)
{
    if (!destination || size <= 0)
        return 0;
    util_strncpy(destination, "", size);
    if (!path)
        return 0;
    sha256_context* context = sha256_create();
    if (!context)
        return 0;
    long long total = util_stream_file(path, [&](const unsigned char* bytes, size_t count) {
        sha256_update(context, bytes, (int)count);
    });
    // The destination was emptied beforehand, so a file that yields no size leaves it empty.
    if (total > 0)
        util_strncpy(destination, sha256_final_hex(context), size);
    sha256_destroy(context);
    return total > 0 ? total : 0;
}
