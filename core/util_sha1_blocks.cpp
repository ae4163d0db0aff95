#include "core/util_sha1_blocks.h"

#include "core/util_cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

uint32_t rotate_left(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// The word of the message schedule for step t, kept in a ring of sixteen:
// the first sixteen are the block's, each later one is made in place of the
// one sixteen steps back.
inline uint32_t schedule(uint32_t* w, int t)
{
    if (t < 16)
        return w[t];
    w[t & 15] = rotate_left(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
    return w[t & 15];
}

void plain_block(uint32_t state[5], const uint8_t* block)
{
    static const uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t w[16];
    for (int t = 0; t < 16; t++)
        w[t] = (uint32_t)block[t * 4] << 24 | (uint32_t)block[t * 4 + 1] << 16 |
               (uint32_t)block[t * 4 + 2] << 8 | (uint32_t)block[t * 4 + 3];

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    // The four rounds of twenty steps, each with its own function: no
    // choice of function inside the loops.
    auto step = [&](uint32_t f, uint32_t k, uint32_t word) {
        const uint32_t temp = rotate_left(a, 5) + f + e + word + k;
        e = d;
        d = c;
        c = rotate_left(b, 30);
        b = a;
        a = temp;
    };
    for (int t = 0; t < 20; t++)
        step((b & c) | (~b & d), K[0], schedule(w, t));
    for (int t = 20; t < 40; t++)
        step(b ^ c ^ d, K[1], schedule(w, t));
    for (int t = 40; t < 60; t++)
        step((b & c) | (b & d) | (c & d), K[2], schedule(w, t));
    for (int t = 60; t < 80; t++)
        step(b ^ c ^ d, K[3], schedule(w, t));
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

#if defined(__x86_64__) && defined(__GNUC__)

#define KD_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// Four rounds with the function of round group `group` (0 to 3); the
// instruction takes the group as an immediate.
KD_SHA_TARGET inline __m128i four_rounds(__m128i abcd, __m128i e_and_words, int group)
{
    switch (group) {
    case 0:
        return _mm_sha1rnds4_epu32(abcd, e_and_words, 0);
    case 1:
        return _mm_sha1rnds4_epu32(abcd, e_and_words, 1);
    case 2:
        return _mm_sha1rnds4_epu32(abcd, e_and_words, 2);
    default:
        return _mm_sha1rnds4_epu32(abcd, e_and_words, 3);
    }
}

// Twenty steps of four rounds. The sixteen-word schedule lives in four
// registers of four words; the words of step i + 1 are finished over the
// three steps before it (the first message instruction, the exclusive or
// with the words two steps on, the second message instruction), so step i
// always finds its words ready.
KD_SHA_TARGET void sha_ni_blocks(uint32_t state[5], const uint8_t* data, size_t blocks)
{
    // Byte order of each word swapped and the four words reversed: the
    // instructions keep word 0 in the high lane.
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)state), 0x1B);
    __m128i e = _mm_set_epi32((int)state[4], 0, 0, 0);
    for (; blocks > 0; blocks--, data += 64) {
        const __m128i abcd_before = abcd, e_before = e;
        __m128i w[4];
        __m128i abcd_last = abcd;
#pragma GCC unroll 20
        for (int i = 0; i < 20; i++) {
            if (i < 4)
                w[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + 16 * i)), order);
            const __m128i words = i == 0 ? _mm_add_epi32(e, w[0])
                                         : _mm_sha1nexte_epu32(abcd_last, w[i & 3]);
            if (i >= 1 && i <= 16)
                w[(i - 1) & 3] = _mm_sha1msg1_epu32(w[(i - 1) & 3], w[i & 3]);
            if (i >= 2 && i <= 17)
                w[(i - 2) & 3] = _mm_xor_si128(w[(i - 2) & 3], w[i & 3]);
            if (i >= 3 && i <= 18)
                w[(i + 1) & 3] = _mm_sha1msg2_epu32(w[(i + 1) & 3], w[i & 3]);
            abcd_last = abcd;
            abcd = four_rounds(abcd, words, i / 5);
        }
        e = _mm_sha1nexte_epu32(abcd_last, e_before);
        abcd = _mm_add_epi32(abcd, abcd_before);
    }
    _mm_storeu_si128((__m128i*)state, _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = (uint32_t)_mm_extract_epi32(e, 3);
}

#endif

} // namespace

void sha1_blocks_plain(uint32_t state[5], const uint8_t* data, size_t blocks)
{
    for (; blocks > 0; blocks--, data += 64)
        plain_block(state, data);
}

bool sha1_blocks_sha_ni(uint32_t state[5], const uint8_t* data, size_t blocks)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (!util_cpu_has_sha())
        return false;
    sha_ni_blocks(state, data, blocks);
    return true;
#else
    (void)state;
    (void)data;
    (void)blocks;
    return false;
#endif
}

void sha1_blocks(uint32_t state[5], const uint8_t* data, size_t blocks)
{
    if (!sha1_blocks_sha_ni(state, data, blocks))
        sha1_blocks_plain(state, data, blocks);
}
