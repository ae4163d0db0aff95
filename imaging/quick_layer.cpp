// The quick frame's layer words and rows. Where the processor has AVX2
// both take eight pixels a step: the words compare the frame's pixels with
// the sheet's widened to lanes; a row fetches its eight words, widens the
// fresh sheet pixels to lanes, blends the two by the words' top byte and
// narrows them back. The rest one by one.
#include "imaging/quick_layer.h"

#include "core/util_cpu_features.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KD_QUICK_X86 1
#endif

namespace {

// Pixels x..last-1 one by one.
void row_pixels(const uint32_t* words, const int* columns, int x, int last, const unsigned char* fresh,
                unsigned char* out)
{
    for (; x < last; x++) {
        const uint32_t word = words[columns[x]];
        unsigned char* to = out + (size_t)x * 3;
        if (word) {
            to[0] = (unsigned char)(word >> 16);
            to[1] = (unsigned char)(word >> 8);
            to[2] = (unsigned char)word;
        } else {
            memcpy(to, fresh + (size_t)x * 3, 3);
        }
    }
}

#ifdef KD_QUICK_X86

// Eight pixels of 3 bytes from `p` (28 bytes read) as lanes r << 16 | g << 8 | b.
__attribute__((target("avx2"))) inline __m256i pixel_lanes(const unsigned char* p)
{
    const __m256i to_lanes = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,
                                              2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    return _mm256_shuffle_epi8(
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 12), reinterpret_cast<const __m128i*>(p)),
        to_lanes);
}

// The words of pixels 0..count-1 eight at a time while the 28 bytes the
// loads read lie within them; returns where it stopped.
__attribute__((target("avx2"))) size_t words_256(const unsigned char* frame, const unsigned char* sheet,
                                                size_t count, uint32_t* words)
{
    const __m256i top = _mm256_set1_epi32((int)0xFF000000u);
    size_t i = 0;
    for (; i + 10 <= count; i += 8) {
        const __m256i layered = pixel_lanes(frame + i * 3);
        const __m256i same = _mm256_cmpeq_epi32(layered, pixel_lanes(sheet + i * 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + i),
                            _mm256_andnot_si256(same, _mm256_or_si256(layered, top)));
    }
    return i;
}

// Pixels first..last-1 eight at a time while the 28 bytes the loads read
// lie within the row's w pixels, the rest one by one.
__attribute__((target("avx2"))) void row_pixels_256(const uint32_t* words, int word_count, const int* columns,
                                                    int first, int last, const unsigned char* fresh,
                                                    unsigned char* out, int w)
{
    // Lanes r << 16 | g << 8 | b back to bytes r, g, b, in each half.
    const __m256i to_bytes = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                                              2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = first;
    for (; x + 8 <= last && x + 10 <= w; x += 8) {
        const size_t at = (size_t)x * 3;
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        // Zoomed in, the eight words lie within eight from the first: one
        // load and a permutation instead of a gather, which is slow on
        // some processors.
        const int from = columns[x];
        __m256i layer;
        if (columns[x + 7] - from < 8 && from + 8 <= word_count)
            layer = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + from)),
                _mm256_sub_epi32(index, _mm256_set1_epi32(from)));
        else
            layer = _mm256_i32gather_epi32(reinterpret_cast<const int*>(words), index, 4);
        const __m256i sheet = pixel_lanes(fresh + at);
        const __m256i changed = _mm256_srai_epi32(layer, 31);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_blendv_epi8(sheet, layer, changed), to_bytes);
        // The low half's four spare bytes fall on pixels the high half
        // writes next; the high half writes its twelve bytes only.
        unsigned char* to = out + at;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(bytes));
        const __m128i high = _mm256_extracti128_si256(bytes, 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 12), high);
        const int last_four = _mm_extract_epi32(high, 2);
        memcpy(to + 20, &last_four, 4);
    }
    row_pixels(words, columns, x, last, fresh, out);
}

#endif

} // namespace

void quick_layer_words(const unsigned char* frame, const unsigned char* sheet, size_t count,
                       uint32_t* words)
{
    size_t i = 0;
#ifdef KD_QUICK_X86
    if (util_cpu_has_avx2())
        i = words_256(frame, sheet, count, words);
#endif
    for (; i < count; i++) {
        const unsigned char* a = frame + i * 3;
        const unsigned char* b = sheet + i * 3;
        const bool changed = a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
        words[i] = changed ? 0xFF000000u | (uint32_t)a[0] << 16 | (uint32_t)a[1] << 8 | a[2] : 0;
    }
}

void quick_layer_row(const uint32_t* words, int word_count, const int* columns, int first, int last,
                     const unsigned char* fresh, unsigned char* out, int w)
{
    if (first > 0)
        memcpy(out, fresh, (size_t)first * 3);
    if (last < w)
        memcpy(out + (size_t)last * 3, fresh + (size_t)last * 3, (size_t)(w - last) * 3);
#ifdef KD_QUICK_X86
    if (util_cpu_has_avx2()) {
        row_pixels_256(words, word_count, columns, first, last, fresh, out, w);
        return;
    }
#endif
    row_pixels(words, columns, first, last, fresh, out);
}
