// Group 4 encoding of one-bit rows: the coding modes chosen exactly as
// libtiff chooses them, over each row's changing elements, found a word at
// a time.
#include "imaging/g4_encode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct code {
    uint16_t bits;
    uint8_t length;
};

// A code written as its bit string, first bit first.
constexpr code C(const char* text)
{
    code c{0, 0};
    for (; *text; ++text, ++c.length)
        c.bits = (uint16_t)(c.bits << 1 | (*text == '1'));
    return c;
}

// Terminating codes of runs 0 to 63, white then black.
const code TERMINATING[2][64] = {
    {C("00110101"), C("000111"),   C("0111"),     C("1000"),     C("1011"),     C("1100"),
     C("1110"),     C("1111"),     C("10011"),    C("10100"),    C("00111"),    C("01000"),
     C("001000"),   C("000011"),   C("110100"),   C("110101"),   C("101010"),   C("101011"),
     C("0100111"),  C("0001100"),  C("0001000"),  C("0010111"),  C("0000011"),  C("0000100"),
     C("0101000"),  C("0101011"),  C("0010011"),  C("0100100"),  C("0011000"),  C("00000010"),
     C("00000011"), C("00011010"), C("00011011"), C("00010010"), C("00010011"), C("00010100"),
     C("00010101"), C("00010110"), C("00010111"), C("00101000"), C("00101001"), C("00101010"),
     C("00101011"), C("00101100"), C("00101101"), C("00000100"), C("00000101"), C("00001010"),
     C("00001011"), C("01010010"), C("01010011"), C("01010100"), C("01010101"), C("00100100"),
     C("00100101"), C("01011000"), C("01011001"), C("01011010"), C("01011011"), C("01001010"),
     C("01001011"), C("00110010"), C("00110011"), C("00110100")},
    {C("0000110111"),   C("010"),          C("11"),           C("10"),
     C("011"),          C("0011"),         C("0010"),         C("00011"),
     C("000101"),       C("000100"),       C("0000100"),      C("0000101"),
     C("0000111"),      C("00000100"),     C("00000111"),     C("000011000"),
     C("0000010111"),   C("0000011000"),   C("0000001000"),   C("00001100111"),
     C("00001101000"),  C("00001101100"),  C("00000110111"),  C("00000101000"),
     C("00000010111"),  C("00000011000"),  C("000011001010"), C("000011001011"),
     C("000011001100"), C("000011001101"), C("000001101000"), C("000001101001"),
     C("000001101010"), C("000001101011"), C("000011010010"), C("000011010011"),
     C("000011010100"), C("000011010101"), C("000011010110"), C("000011010111"),
     C("000001101100"), C("000001101101"), C("000011011010"), C("000011011011"),
     C("000001010100"), C("000001010101"), C("000001010110"), C("000001010111"),
     C("000001100100"), C("000001100101"), C("000001010010"), C("000001010011"),
     C("000000100100"), C("000000110111"), C("000000111000"), C("000000100111"),
     C("000000101000"), C("000001011000"), C("000001011001"), C("000000101011"),
     C("000000101100"), C("000001011010"), C("000001100110"), C("000001100111")}};

// Make-up codes of runs 64 to 1728 in steps of 64, white then black.
const code MAKE_UP[2][27] = {
    {C("11011"),     C("10010"),     C("010111"),    C("0110111"),   C("00110110"),
     C("00110111"),  C("01100100"),  C("01100101"),  C("01101000"),  C("01100111"),
     C("011001100"), C("011001101"), C("011010010"), C("011010011"), C("011010100"),
     C("011010101"), C("011010110"), C("011010111"), C("011011000"), C("011011001"),
     C("011011010"), C("011011011"), C("010011000"), C("010011001"), C("010011010"),
     C("011000"),    C("010011011")},
    {C("0000001111"),    C("000011001000"),  C("000011001001"),  C("000001011011"),
     C("000000110011"),  C("000000110100"),  C("000000110101"),  C("0000001101100"),
     C("0000001101101"), C("0000001001010"), C("0000001001011"), C("0000001001100"),
     C("0000001001101"), C("0000001110010"), C("0000001110011"), C("0000001110100"),
     C("0000001110101"), C("0000001110110"), C("0000001110111"), C("0000001010010"),
     C("0000001010011"), C("0000001010100"), C("0000001010101"), C("0000001011010"),
     C("0000001011011"), C("0000001100100"), C("0000001100101")}};

// Make-up codes of runs 1792 to 2560 in steps of 64, for both colours.
const code EXTENDED_MAKE_UP[13] = {
    C("00000001000"),  C("00000001100"),  C("00000001101"),  C("000000010010"), C("000000010011"),
    C("000000010100"), C("000000010101"), C("000000010110"), C("000000010111"), C("000000011100"),
    C("000000011101"), C("000000011110"), C("000000011111")};

const code PASS = C("0001");
const code HORIZONTAL = C("001");
// Vertical modes by b1 - a1, from -3 (a1 three to the right of b1) to 3.
const code VERTICAL[7] = {C("0000011"), C("000011"), C("011"),    C("1"),
                          C("010"),     C("000010"), C("0000010")};
const code END_OF_LINE = C("000000000001");

// The output: bits gathered first bit highest, stored four bytes at a time.
struct bit_writer {
    unsigned char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    uint64_t pending = 0; // bits not stored yet, from the top
    int count = 0;        // how many
    bool failed = false;

    bool reserve(size_t more)
    {
        if (size + more <= capacity)
            return true;
        size_t grown = capacity * 2 > size + more ? capacity * 2 : size + more;
        unsigned char* bigger = (unsigned char*)std::realloc(data, grown);
        if (!bigger) {
            failed = true;
            return false;
        }
        data = bigger;
        capacity = grown;
        return true;
    }
    void put(code c)
    {
        if (failed)
            return;
        pending |= (uint64_t)c.bits << (64 - count - c.length);
        count += c.length;
        if (count < 32)
            return;
        if (!reserve(4))
            return;
        for (int i = 0; i < 4; ++i)
            data[size++] = (unsigned char)(pending >> (56 - 8 * i));
        pending <<= 32;
        count -= 32;
    }
    // The last bits, padded with zeros to a whole byte.
    void finish()
    {
        if (!reserve(4))
            return;
        for (; count > 0; count -= 8, pending <<= 8)
            data[size++] = (unsigned char)(pending >> 56);
        count = 0;
    }
};

// A run of `span` pixels of `colour` (0 white, 1 black): make-up codes of
// 2560 while 2624 or more are left, one more make-up code for the 64s, and
// the terminating code.
void put_span(bit_writer* out, uint32_t span, int colour)
{
    while (span >= 2624) {
        out->put(EXTENDED_MAKE_UP[12]);
        span -= 2560;
    }
    if (span >= 64) {
        uint32_t sixty_fours = span >> 6;
        out->put(sixty_fours <= 27 ? MAKE_UP[colour][sixty_fours - 1]
                                   : EXTENDED_MAKE_UP[sixty_fours - 28]);
        span -= sixty_fours << 6;
    }
    out->put(TERMINATING[colour][span]);
}

// Sentinels after a row's changes: lookups run up to three places past the
// last change.
enum { SENTINELS = 3 };

// The changing elements of a row of `bits` pixels (positions whose pixel
// differs from the one before; a black first pixel counts, the row starting
// after an imaginary white one) into `changes`, followed by SENTINELS
// copies of `bits`. Change k turns the row black when k is even. Returns
// the count of changes.
size_t row_changes(const unsigned char* row, uint32_t bits, uint32_t* changes)
{
    const size_t bytes = ((size_t)bits + 7) / 8;
    size_t count = 0;
    uint64_t before = 0; // the last pixel of the previous word, as bit 63
    for (size_t i = 0; i < bytes; i += 8) {
        uint64_t word = 0;
        if (i + 8 <= bytes) {
            std::memcpy(&word, row + i, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            word = __builtin_bswap64(word);
#endif
        } else {
            for (size_t k = i; k < bytes; ++k)
                word |= (uint64_t)row[k] << (56 - 8 * (k - i));
        }
        uint64_t flips = word ^ (word >> 1 | before);
        before = word << 63;
        while (flips) {
            const int lead = __builtin_clzll(flips);
            const uint64_t at = i * 8 + (uint64_t)lead;
            if (at >= bits)
                break;
            changes[count++] = (uint32_t)at;
            flips &= ~((uint64_t)1 << (63 - lead));
        }
    }
    for (int k = 0; k < SENTINELS; ++k)
        changes[count + k] = bits;
    return count;
}

// A row the same as the row above: every change, and the end of the row,
// falls on b1, so each is coded in vertical mode 0, a single 1 bit.
void put_same_row(bit_writer* out, size_t changes)
{
    size_t ones = changes + 1;
    for (; ones >= 16; ones -= 16)
        out->put(code{0xFFFF, 16});
    if (ones > 0)
        out->put(code{(uint16_t)((1u << ones) - 1), (uint8_t)ones});
}

// One row (its changes `cur`) against the row above (its changes `ref`),
// coded as libtiff codes it: a1 is the first change of the row past a0, b1
// the first change of the row above past a0 that turns to the colour
// opposite a0's, b2 the change after b1.
void encode_row(bit_writer* out, const uint32_t* cur, const uint32_t* ref, uint32_t bits)
{
    uint32_t a0 = 0;
    size_t i = 0; // cur[i] is a1
    size_t j = 0; // ref[j] is the first change of the row above past a0
    size_t b = 0; // ref[b] is b1
    uint32_t a1 = cur[0], b1 = ref[0];
    for (;;) {
        const uint32_t b2 = ref[b + 1];
        if (b2 >= a1) {
            const int64_t d = (int64_t)b1 - (int64_t)a1;
            if (d < -3 || d > 3) {
                const uint32_t a2 = cur[i + 1];
                out->put(HORIZONTAL);
                // a0 on the imaginary white pixel before the row, or on white
                // (an even count of changes up to a0).
                const int first = (a0 + a1 == 0 || (i & 1) == 0) ? 0 : 1;
                put_span(out, a1 - a0, first);
                put_span(out, a2 - a1, 1 - first);
                a0 = a2;
            } else {
                out->put(VERTICAL[d + 3]);
                a0 = a1;
            }
        } else {
            out->put(PASS);
            a0 = b2;
        }
        if (a0 >= bits)
            break;
        while (cur[i] <= a0)
            ++i;
        a1 = cur[i];
        // a0 is black after an odd count of changes; change j turns black
        // when j is even, and b1 turns to the colour opposite a0's.
        while (ref[j] <= a0)
            ++j;
        b = (j & 1) == (i & 1) ? j : j + 1;
        b1 = ref[b];
    }
}

} // namespace

unsigned char* g4_encode_rows(const unsigned char* rows, size_t stride, int width, int height,
                              size_t* length)
{
    *length = 0;
    if (!rows || width <= 0 || height <= 0 || stride < ((size_t)width + 7) / 8)
        return nullptr;
    const uint32_t bits = (uint32_t)width;
    // The changes of the row and of the row above; the first row is coded
    // against a white one.
    const size_t list = (size_t)bits + SENTINELS;
    uint32_t* lists = (uint32_t*)std::malloc(2 * list * sizeof(uint32_t));
    bit_writer out;
    // Drawings compress to a few percent of their raw size.
    if (!lists || !out.reserve(stride * (size_t)height / 16 + 4096)) {
        std::free(lists);
        std::free(out.data);
        return nullptr;
    }
    uint32_t* ref = lists;
    uint32_t* cur = lists + list;
    for (int k = 0; k < SENTINELS; ++k)
        ref[k] = bits;
    const size_t bytes = ((size_t)bits + 7) / 8;
    size_t ref_count = 0;
    for (int y = 0; y < height && !out.failed; ++y) {
        const unsigned char* row = rows + stride * (size_t)y;
        // Drawings repeat most rows: a repeated row keeps the changes above.
        if (y > 0 && std::memcmp(row, row - stride, bytes) == 0) {
            put_same_row(&out, ref_count);
            continue;
        }
        ref_count = row_changes(row, bits, cur);
        encode_row(&out, cur, ref, bits);
        uint32_t* above = cur;
        cur = ref;
        ref = above;
    }
    out.put(END_OF_LINE);
    out.put(END_OF_LINE);
    out.finish();
    std::free(lists);
    if (out.failed) {
        std::free(out.data);
        return nullptr;
    }
    *length = out.size;
    return out.data;
}
