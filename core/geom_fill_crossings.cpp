// The polygon fill's crossings worked out exactly.
#include "core/geom_fill_crossings.h"

#include "core/util_cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KD_CROSSINGS_X86 1
#endif

__attribute__((noinline, cold)) long long geom_fill_exact_crossing(const fill_vertex* p,
                                                                   const fill_vertex* c, int y)
{
    __int128 den = (__int128)c->y - p->y;
    __int128 num = (__int128)p->x * den + ((__int128)y - p->y) * ((__int128)c->x - p->x);
    if (den < 0) {
        den = -den;
        num = -num;
    }
    // floor((2 |num| + den) / (2 den)), with the sign of num put back.
    __int128 magnitude = ((num < 0 ? -num : num) * 2 + den) / (2 * den);
    return (long long)(num < 0 ? -magnitude : magnitude);
}

namespace {

void edge_crossings(const fill_vertex* p, const fill_vertex* c, int from, int to, int* out)
{
    for (int y = from; y <= to; y++)
        *out++ = (int)geom_fill_edge_crossing(p, c, y);
}

#ifdef KD_CROSSINGS_X86

// Four rows a step: the same subtraction, product and sum as the scalar
// crossing (no fused multiply-add, which would round once less), the floor,
// and a row next to half a pixel worked out exactly. The crossings lie
// between the edge's ends, so they fit in 32 bits.
__attribute__((target("avx2"))) void edge_crossings_256(const fill_vertex* p, const fill_vertex* c,
                                                        int from, int to, int* out)
{
    const __m256d slope = _mm256_set1_pd(p->inverse_slope);
    const __m256d start_x = _mm256_set1_pd((double)p->x);
    const __m256d start_y = _mm256_set1_pd((double)p->y);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d near_half = _mm256_set1_pd(1e-6);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d steps = _mm256_setr_pd(0, 1, 2, 3);
    int y = from;
    for (; y + 3 <= to; y += 4, out += 4) {
        const __m256d rows = _mm256_add_pd(_mm256_set1_pd((double)y), steps);
        const __m256d x = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(rows, start_y), slope), start_x);
        const __m256d whole = _mm256_floor_pd(x);
        const __m256d fraction = _mm256_sub_pd(x, whole);
        const __m256d off_half = _mm256_andnot_pd(sign, _mm256_sub_pd(fraction, half));
        if (_mm256_movemask_pd(_mm256_cmp_pd(off_half, near_half, _CMP_LT_OQ))) {
            edge_crossings(p, c, y, y + 3, out);
            continue;
        }
        const __m256d up = _mm256_and_pd(_mm256_cmp_pd(fraction, half, _CMP_GT_OQ), _mm256_set1_pd(1.0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_cvttpd_epi32(_mm256_add_pd(whole, up)));
    }
    edge_crossings(p, c, y, to, out);
}

#endif

} // namespace

void geom_fill_edge_crossings(const fill_vertex* p, const fill_vertex* c, int from, int to, int* out)
{
#ifdef KD_CROSSINGS_X86
    if (util_cpu_has_avx2()) {
        edge_crossings_256(p, c, from, to, out);
        return;
    }
#endif
    edge_crossings(p, c, from, to, out);
}
