// Plan rows turned into output pixels: the last step of every layer
// painting, over every pixel the layer reaches. Where the processor has
// AVX2, eight output pixels are composed a step; the rest one by one.
#include "measure/engine/rasterize_plan_paint.h"

#include "core/util_cpu_features.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KD_COMPOSE_X86 1
#endif

namespace {

void compose_pixels(const uint32_t* const* rows, int u, unsigned char* out, int x0, int x1)
{
    for (int x = x0; x < x1; x++) {
        unsigned char* px = out + (size_t)x * 3;
        const unsigned char base[3] = {px[0], px[1], px[2]};
        if (u == 1) {
            geom_fill_plan_pixel(rows[0][x], base, px);
            continue;
        }
        const uint32_t* top = rows[0] + 2 * x;
        const uint32_t* bottom = rows[1] + 2 * x;
        if ((top[0] | top[1] | bottom[0] | bottom[1]) == 0)
            continue; // nothing painted: the sheet pixel stays
        if (top[0] == top[1] && top[0] == bottom[0] && top[0] == bottom[1]) {
            geom_fill_plan_pixel(top[0], base, px); // the mean of four equal pixels
            continue;
        }
        int sum[3] = {2, 2, 2};
        for (int k = 0; k < 2; k++)
            for (int j = 0; j < 2; j++) {
                unsigned char c[3];
                geom_fill_plan_pixel(rows[k][2 * x + j], base, c);
                sum[0] += c[0], sum[1] += c[1], sum[2] += c[2];
            }
        px[0] = (unsigned char)(sum[0] / 4), px[1] = (unsigned char)(sum[1] / 4),
        px[2] = (unsigned char)(sum[2] / 4);
    }
}

#ifdef KD_COMPOSE_X86

// Lanes of 32 bits hold a pixel as a plan word does: b, g, r, then the
// mode byte.

// floor(a * b / 255) of 16-bit lanes holding bytes: (v + 1 + (v >> 8)) >> 8
// equals v / 255 for every product of two bytes.
__attribute__((target("avx2"))) inline __m256i times_over_255(__m256i a, __m256i b)
{
    const __m256i v = _mm256_mullo_epi16(a, b);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(1)), _mm256_srli_epi16(v, 8)),
                             8);
}

// What the plan words `w` leave of the sheet pixels `base`, lane by lane,
// as geom_fill_plan_pixel: an opaque word's colour, a translucent word's
// colour times the sheet's / 255 (rounded down), the sheet pixel under an
// empty word.
__attribute__((target("avx2"))) inline __m256i plan_pixels(__m256i w, __m256i base)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_set1_epi32(0xFFFFFF);
    const __m256i mode = _mm256_srli_epi32(w, 24);
    const __m256i low = times_over_255(_mm256_unpacklo_epi8(w, zero), _mm256_unpacklo_epi8(base, zero));
    const __m256i high = times_over_255(_mm256_unpackhi_epi8(w, zero), _mm256_unpackhi_epi8(base, zero));
    const __m256i multiplied = _mm256_and_si256(_mm256_packus_epi16(low, high), colour);
    const __m256i opaque = _mm256_cmpeq_epi32(mode, _mm256_set1_epi32(GEOM_PAINT_OPAQUE));
    const __m256i translucent = _mm256_cmpeq_epi32(mode, _mm256_set1_epi32(GEOM_PAINT_TRANSLUCENT));
    const __m256i out = _mm256_blendv_epi8(base, _mm256_and_si256(w, colour), opaque);
    return _mm256_blendv_epi8(out, multiplied, translucent);
}

// The four plan pixels' sum per colour byte plus 2, divided by 4.
__attribute__((target("avx2"))) inline __m256i mean_of_four(__m256i a, __m256i b, __m256i c, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = _mm256_add_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
    low = _mm256_add_epi16(low, _mm256_add_epi16(_mm256_unpacklo_epi8(c, zero), _mm256_unpacklo_epi8(d, zero)));
    low = _mm256_srli_epi16(_mm256_add_epi16(low, _mm256_set1_epi16(2)), 2);
    __m256i high = _mm256_add_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
    high = _mm256_add_epi16(high, _mm256_add_epi16(_mm256_unpackhi_epi8(c, zero), _mm256_unpackhi_epi8(d, zero)));
    high = _mm256_srli_epi16(_mm256_add_epi16(high, _mm256_set1_epi16(2)), 2);
    return _mm256_packus_epi16(low, high);
}

// The even and the odd words of the sixteen from `p`, eight lanes each.
__attribute__((target("avx2"))) inline void split_pairs(const uint32_t* p, __m256i* even, __m256i* odd)
{
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i a = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), order);
    const __m256i b = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8)), order);
    *even = _mm256_permute2x128_si256(a, b, 0x20);
    *odd = _mm256_permute2x128_si256(a, b, 0x31);
}

// Output pixels x0..x1-1 eight at a time while 28 bytes of pixels lie
// within them (the loads read 28), the rest one by one.
__attribute__((target("avx2"))) void compose_pixels_256(const uint32_t* const* rows, int u,
                                                        unsigned char* out, int x0, int x1)
{
    // Bytes r, g, b of four pixels into four lanes, in each half.
    const __m256i to_lanes = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,
                                              2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m256i to_bytes = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                                              2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = x0;
    for (; x + 10 <= x1; x += 8) {
        unsigned char* px = out + (size_t)x * 3;
        __m256i result;
        if (u == 1) {
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[0] + x));
            if (_mm256_testz_si256(w, w))
                continue;
            const __m256i base = _mm256_shuffle_epi8(
                _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(px + 12), reinterpret_cast<const __m128i*>(px)),
                to_lanes);
            result = plan_pixels(w, base);
        } else {
            __m256i te, to, be, bo;
            split_pairs(rows[0] + 2 * x, &te, &to);
            split_pairs(rows[1] + 2 * x, &be, &bo);
            const __m256i any = _mm256_or_si256(_mm256_or_si256(te, to), _mm256_or_si256(be, bo));
            if (_mm256_testz_si256(any, any))
                continue; // nothing painted: the sheet pixels stay
            const __m256i base = _mm256_shuffle_epi8(
                _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(px + 12), reinterpret_cast<const __m128i*>(px)),
                to_lanes);
            result = mean_of_four(plan_pixels(te, base), plan_pixels(to, base), plan_pixels(be, base),
                                  plan_pixels(bo, base));
        }
        const __m256i bytes = _mm256_shuffle_epi8(result, to_bytes);
        // The low half's four spare bytes fall on pixels the high half
        // writes next; the high half writes its twelve bytes only.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm256_castsi256_si128(bytes));
        const __m128i high = _mm256_extracti128_si256(bytes, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(px + 12), high);
        const int last_four = _mm_extract_epi32(high, 2);
        memcpy(px + 20, &last_four, 4);
    }
    compose_pixels(rows, u, out, x, x1);
}

#endif

} // namespace

void rasterize__compose_plan_row(const uint32_t* const* rows, int u, unsigned char* out, int x0,
                                 int x1)
{
#ifdef KD_COMPOSE_X86
    if (util_cpu_has_avx2()) {
        compose_pixels_256(rows, u, out, x0, x1);
        return;
    }
#endif
    compose_pixels(rows, u, out, x0, x1);
}
