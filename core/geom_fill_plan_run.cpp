// The plan runs, written with vector instructions: GCC at -O2 leaves
// loops of unknown length scalar, and a scalar translucent run branches
// on every word's mode. Runs of eight words or more (four without AVX2)
// are painted a vector at a time; the last vector is worked out from the
// words as they were before the run and stored last, overlapping the one
// before it, so that no word is mixed twice and no scalar tail is left.
// With AVX2 a shorter run is two overlapping vectors of four from its
// ends. The rows of one polygon are painted in one call with its paint
// worked out once: a call per row, with its choice of instructions, cost
// about as much as a short run.
#include "core/geom_fill_plan_run.h"

#include "core/geom_fill_types.h"
#include "core/util_cpu_features.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KD_PLAN_RUN_X86 1
#endif

namespace {

// The mean of one word with the colour whose bytes are `rgb`, `half`
// holding each of them halved: (a >> 1) + (b >> 1) + (a & b & 1) byte by
// byte; no byte carries into the next.
inline uint32_t mean_word(uint32_t old, uint32_t empty, uint32_t rgb, uint32_t half)
{
    const uint32_t mixed = (old & 0xFF000000) + ((old & 0xFEFEFE) >> 1) + half + (old & rgb & 0x010101);
    return (old >> 24) != GEOM_PAINT_NONE ? mixed : empty;
}

void mean_words(uint32_t* p, int n, uint32_t empty, uint32_t rgb, uint32_t half)
{
    for (int x = 0; x < n; x++)
        p[x] = mean_word(p[x], empty, rgb, half);
}

void solid_words(uint32_t* p, int n, uint32_t word)
{
    for (int x = 0; x < n; x++)
        p[x] = word;
}

#ifdef KD_PLAN_RUN_X86

// The words' constants of a translucent run in every lane of a vector.
struct mean_lanes_128 {
    __m128i empty, half, low_bits, top, colour_bits;
    mean_lanes_128(uint32_t e, uint32_t rgb, uint32_t h)
        : empty(_mm_set1_epi32((int)e)), half(_mm_set1_epi32((int)h)),
          low_bits(_mm_set1_epi32((int)(rgb & 0x010101))), top(_mm_set1_epi32((int)0xFF000000u)),
          colour_bits(_mm_set1_epi32(0xFEFEFE))
    {
    }
    __m128i mean(__m128i old) const
    {
        __m128i mixed = _mm_add_epi32(_mm_and_si128(old, top),
                                      _mm_srli_epi32(_mm_and_si128(old, colour_bits), 1));
        mixed = _mm_add_epi32(_mm_add_epi32(mixed, half), _mm_and_si128(old, low_bits));
        const __m128i none = _mm_cmpeq_epi32(_mm_and_si128(old, top), _mm_setzero_si128());
        return _mm_or_si128(_mm_and_si128(none, empty), _mm_andnot_si128(none, mixed));
    }
};

// Four words a step (SSE2, which every x86-64 processor has).
void mean_words_128(uint32_t* p, int n, uint32_t empty, uint32_t rgb, uint32_t half)
{
    if (n < 4) {
        mean_words(p, n, empty, rgb, half);
        return;
    }
    const mean_lanes_128 lanes(empty, rgb, half);
    __m128i* last_at = reinterpret_cast<__m128i*>(p + n - 4);
    const __m128i last = lanes.mean(_mm_loadu_si128(last_at));
    for (int x = 0; x + 4 <= n; x += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(p + x);
        _mm_storeu_si128(at, lanes.mean(_mm_loadu_si128(at)));
    }
    _mm_storeu_si128(last_at, last);
}

void solid_words_128(uint32_t* p, int n, uint32_t word)
{
    if (n < 4) {
        solid_words(p, n, word);
        return;
    }
    const __m128i w = _mm_set1_epi32((int)word);
    for (int x = 0; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), w);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), w);
}

// The mean of eight words with the translucent paint `word`, as
// mean_lanes_128::mean takes it, in fewer steps: each colour byte's
// floor((a + b) / 2) is the rounded-up average less the low bit of a ^ b.
// The mode byte goes through the same sum with the paint's mode, 2, which
// leaves an opaque word's 1 and a translucent word's 2 as they were; an
// empty word takes the paint itself.
static_assert(GEOM_PAINT_OPAQUE == 1 && GEOM_PAINT_TRANSLUCENT == 2, "the mode byte's mean keeps 1 and 2");
__attribute__((target("avx2"))) inline __m256i mean_256(__m256i old, __m256i word)
{
    const __m256i low_bits = _mm256_set1_epi32(0x01010101);
    const __m256i mixed =
        _mm256_sub_epi8(_mm256_avg_epu8(old, word), _mm256_and_si256(_mm256_xor_si256(old, word), low_bits));
    const __m256i none = _mm256_cmpeq_epi32(_mm256_srli_epi32(old, 24), _mm256_setzero_si256());
    return _mm256_blendv_epi8(mixed, word, none);
}

// A run shorter than eight words: two vectors of four (or of two) from
// its ends, overlapping in the middle, both worked out from the words as
// they were, so that no word outside the run is read or written and none
// is mixed twice. Masked moves would do it in one step, but a masked store
// is slow on some processors and a load that overlaps one just stored
// waits for it to reach the cache, which the stroke pieces of one outline,
// painted one after another over the same words, meet all the time.
__attribute__((target("avx2"), always_inline)) inline void short_run(uint32_t* p, int n, const fill_run_paint& paint)
{
    if (n >= 4) {
        __m128i* head = reinterpret_cast<__m128i*>(p);
        __m128i* tail = reinterpret_cast<__m128i*>(p + n - 4);
        if (!paint.translucent) {
            const __m128i w = _mm_set1_epi32((int)paint.word);
            _mm_storeu_si128(head, w);
            _mm_storeu_si128(tail, w);
            return;
        }
        const mean_lanes_128 lanes(paint.word, paint.word & 0xFFFFFF, paint.half);
        const __m128i a = lanes.mean(_mm_loadu_si128(head)), b = lanes.mean(_mm_loadu_si128(tail));
        _mm_storeu_si128(head, a);
        _mm_storeu_si128(tail, b);
        return;
    }
    if (!paint.translucent) {
        for (int i = 0; i < n; i++)
            p[i] = paint.word;
        return;
    }
    for (int i = 0; i < n; i++)
        p[i] = mean_word(p[i], paint.word, paint.word & 0xFFFFFF, paint.half);
}

// A row's runs, eight words a step; inlined into the painting of a
// polygon's rows, so that its constants are set up once per polygon.
__attribute__((target("avx2"), always_inline)) inline void runs_256(uint32_t* plan, const int* x, int count,
                                                                   int width, const fill_run_paint& paint)
{
    const __m256i word = _mm256_set1_epi32((int)paint.word);
    for (int k = 0; k < count; k += 2) {
        const int g = x[k], n = (k + 1 < count ? x[k + 1] : width) - g;
        if (n <= 0)
            continue;
        uint32_t* p = plan + g;
        if (n < 8) {
            short_run(p, n, paint);
            continue;
        }
        __m256i* last_at = reinterpret_cast<__m256i*>(p + n - 8);
        if (!paint.translucent) {
            for (int i = 0; i + 8 <= n; i += 8)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), word);
            _mm256_storeu_si256(last_at, word);
            continue;
        }
        const __m256i last = mean_256(_mm256_loadu_si256(last_at), word);
        for (int i = 0; i + 8 <= n; i += 8) {
            __m256i* at = reinterpret_cast<__m256i*>(p + i);
            _mm256_storeu_si256(at, mean_256(_mm256_loadu_si256(at), word));
        }
        _mm256_storeu_si256(last_at, last);
    }
}

__attribute__((target("avx2"))) void row_runs_256(uint32_t* plan, const int* x, int count, int width,
                                                 const fill_run_paint& paint)
{
    runs_256(plan, x, count, width, paint);
}

#endif

// A row's runs without AVX2: four words a step on x86-64 (SSE2), else one.
void row_runs_narrow(uint32_t* plan, const int* x, int count, int width, const fill_run_paint& paint)
{
    for (int k = 0; k < count; k += 2) {
        const int g = x[k], n = (k + 1 < count ? x[k + 1] : width) - g;
        if (n <= 0)
            continue;
#ifdef KD_PLAN_RUN_X86
        if (paint.translucent)
            mean_words_128(plan + g, n, paint.word, paint.word & 0xFFFFFF, paint.half);
        else
            solid_words_128(plan + g, n, paint.word);
#else
        if (paint.translucent)
            mean_words(plan + g, n, paint.word, paint.word & 0xFFFFFF, paint.half);
        else
            solid_words(plan + g, n, paint.word);
#endif
    }
}

// Widens row r's reach to hold its runs, the n crossings at x.
inline void widen_reach(const fill_row_runs& rows, int r, const int* x, int n, int width)
{
    if (x[0] < rows.left[r])
        rows.left[r] = x[0];
    const int end = n % 2 ? width : x[n - 1];
    if (end > rows.right[r])
        rows.right[r] = end;
}

// Every row of `rows` painted by `row_runs`, with the reach of its runs.
template <class RowRuns>
inline void each_row(const fill_row_runs& rows, int width, RowRuns&& row_runs)
{
    for (int r = 0; r < rows.rows; r++) {
        const int n = rows.counts[r];
        if (n == 0)
            continue;
        const int* x = rows.x + r * rows.x_stride;
        row_runs(rows.plan + r * rows.plan_stride, x, n);
        widen_reach(rows, r, x, n, width);
    }
}

#ifdef KD_PLAN_RUN_X86
// As each_row with the AVX2 runs written in the loop (a lambda would not
// take the instruction set with it), the paint's vectors set up once.
__attribute__((target("avx2"))) void rows_runs_256(const fill_row_runs& rows, int width,
                                                  const fill_run_paint& paint)
{
    for (int r = 0; r < rows.rows; r++) {
        const int n = rows.counts[r];
        if (n == 0)
            continue;
        const int* x = rows.x + r * rows.x_stride;
        runs_256(rows.plan + r * rows.plan_stride, x, n, width, paint);
        widen_reach(rows, r, x, n, width);
    }
}
#endif

} // namespace

fill_run_paint geom_fill_run_paint(rgb_color color, int mode)
{
    fill_run_paint paint;
    paint.translucent = mode == GEOM_PAINT_TRANSLUCENT;
    paint.word = geom_fill_plan_word(mode, color);
    paint.half = (paint.word & 0xFEFEFE) >> 1;
    paint.low_bits = paint.word & 0x010101;
    return paint;
}

void geom_fill_plan_row_runs(uint32_t* plan, const int* x, int count, int width, const fill_run_paint& paint)
{
#ifdef KD_PLAN_RUN_X86
    if (util_cpu_has_avx2()) {
        row_runs_256(plan, x, count, width, paint);
        return;
    }
#endif
    row_runs_narrow(plan, x, count, width, paint);
}

void geom_fill_plan_rows_runs(const fill_row_runs& rows, int width, const fill_run_paint& paint)
{
#ifdef KD_PLAN_RUN_X86
    if (util_cpu_has_avx2()) {
        rows_runs_256(rows, width, paint);
        return;
    }
#endif
    each_row(rows, width,
             [&](uint32_t* plan, const int* x, int n) { row_runs_narrow(plan, x, n, width, paint); });
}
