// The measurement file's line reader: lines from memory or a file, one
// line of look-back, and the key=value checks shared by the reader and the
// scanners.
#include "measure/model/meas_file_lines.h"

#include "core/util_line_reader.h"
#include "core/util_number.h"
#include "core/util_string.h"

#include <climits>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whole lines kept ahead of a reader over a paged text: far more than the
// few lines that one call reads in place.
enum { READ_AHEAD = 64 << 10 };

// Reads on over a paged text when few whole lines are left ahead.
inline void read_on(meas_lines* in)
{
    if (in->pages && in->length - in->position < READ_AHEAD && in->length < in->pages->length)
        meas_lines__read_on(in);
}

// The key at the reader's position in its memory text, in place: where its
// value starts, or null when the input is a file, the text has ended or the
// line does not start with the key.
inline const char* key_in_place(meas_lines* in, const char* key)
{
    read_on(in);
    if (!in->text || in->position >= in->length)
        return nullptr;
    const char* p = in->text + in->position;
    const size_t n = strlen(key);
    if ((size_t)(in->length - in->position) < n || memcmp(p, key, n) != 0)
        return nullptr;
    return p + n;
}

// Past the end characters of a line whose text ends at p ("\r" or "\n",
// and the other one right after it, belongs to the same end), or `end`
// when the text ends there; null when more follows on the line.
const char* past_line_end(const char* p, const char* end)
{
    if (p >= end)
        return end;
    const char c = *p;
    if (c != '\n' && c != '\r')
        return nullptr;
    p++;
    if (p < end && *p == (c == '\r' ? '\n' : '\r'))
        p++;
    return p;
}

// Passes over the line read in place when it ends at p, before its end
// characters or the end of the text: the reader then stands at the next
// line with the passed one as the line to put back (its line buffer is not
// filled). False, with nothing moved, when more follows on the line.
bool pass_line_ending_at(meas_lines* in, const char* p)
{
    const char* next = past_line_end(p, in->text + in->length);
    if (!next)
        return false;
    in->line_start = in->position;
    in->position = (int)(next - in->text);
    return true;
}

// "key<integer>" read in place when the value has the writer's plain form
// (see meas_lines__plain_int) and ends the line, which gives what the
// line-wise read gives for it; false, with nothing moved, otherwise.
bool int_in_place(meas_lines* in, const char* key, int* value)
{
    const char* p = key_in_place(in, key);
    int v = 0;
    if (!p || !meas_lines__plain_int(&p, in->text + in->length, &v) || !pass_line_ending_at(in, p))
        return false;
    *value = v;
    return true;
}

// A point line "x,y" at p, both numbers of 1 to 7 digits without a sign
// and without a leading zero before other digits, ended by "\n" and not
// by "\n\r", read with one look at its first 16 bytes (the text must
// hold them): true with the point and *next at the following line. False
// for a line of any other form, which the reader then reads number by
// number, to the same result for every line this reads.
inline bool short_point_line(const char* p, geom_point* point, const char** next)
{
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i less_zero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(less_zero, _mm_set1_epi8(9)), less_zero);
    const unsigned other = ~(unsigned)_mm_movemask_epi8(digit) & 0xFFFFu;
    const unsigned after_comma = other & (other - 1);
    if (!after_comma)
        return false;
    const int comma = __builtin_ctz(other), end = __builtin_ctz(after_comma);
    const int y_digits = end - comma - 1;
    if (comma < 1 || comma > 7 || y_digits < 1 || y_digits > 7 || p[comma] != ',' ||
        p[end] != '\n' || p[end + 1] == '\r' || (comma > 1 && p[0] == '0') ||
        (y_digits > 1 && p[comma + 1] == '0'))
        return false;
    uint64_t x, y;
    memcpy(&x, p, sizeof x);
    memcpy(&y, p + comma + 1, sizeof y);
    point->x = (int)meas_lines__digits_value(x ^ 0x3030303030303030ull, comma);
    point->y = (int)meas_lines__digits_value(y ^ 0x3030303030303030ull, y_digits);
    *next = p + end + 1;
    return true;
#else
    (void)p;
    (void)point;
    (void)next;
    return false;
#endif
}

} // namespace

int meas_lines__points_in_place(meas_lines* in, geom_point* points, int count)
{
    read_on(in);
    if (!in->text || in->position >= in->length)
        return 0;
    const char* end = in->text + in->length;
    const char* p = in->text + in->position;
    const char* last = p;
    int read = 0;
    // The end byte of a short line may be looked at by the fast read: it
    // needs 17 bytes of text from the line's start.
    enum { LOOKED_AT = 17 };
    while (read < count) {
        const char* next = nullptr;
        if (end - p >= LOOKED_AT && short_point_line(p, &points[read], &next)) {
            last = p;
            p = next;
            read++;
            continue;
        }
        const char* q = p;
        int x = 0, y = 0;
        if (q >= end || !meas_lines__plain_int(&q, end, &x) || q >= end || *q != ',')
            break;
        q++;
        if (!meas_lines__plain_int(&q, end, &y) || !(q = past_line_end(q, end)))
            break;
        points[read++] = geom_point{x, y};
        last = p;
        p = q;
    }
    if (read > 0) {
        in->line_start = (int)(last - in->text);
        in->position = (int)(p - in->text);
    }
    return read;
}

void meas_lines__init_text(meas_lines* in, const char* text, int length, int position, char* line,
                           int size)
{
    memset(in, 0, sizeof *in);
    in->text = text;
    in->length = length;
    in->position = position;
    in->line_start = position;
    in->line = line;
    in->size = size;
    line[0] = 0;
}

void meas_lines__init_pages(meas_lines* in, util_paged_text* pages, char* line, int size)
{
    meas_lines__init_text(in, pages->text, 0, 0, line, size);
    in->pages = pages;
    meas_lines__read_on(in);
}

void meas_lines__read_on(meas_lines* in)
{
    meas_lines__read_ahead(in, READ_AHEAD);
}

void meas_lines__read_ahead(meas_lines* in, int bytes)
{
    if (!in->pages)
        return;
    const int end = util_paged_text_lines_past(in->pages, (long long)in->position + bytes);
    if (end > in->length)
        in->length = end;
}

bool meas_lines__read_all(meas_lines* in)
{
    if (!in->pages)
        return true;
    const int end = util_paged_text_lines_past(in->pages, INT_MAX);
    if (end < 0)
        return false;
    in->length = end;
    return true;
}

void meas_lines__init_file(meas_lines* in, FILE* file, char* line, int size)
{
    memset(in, 0, sizeof *in);
    in->file = file;
    in->file_start = ftell(file);
    in->line = line;
    in->size = size;
    line[0] = 0;
}

bool meas_lines__next(meas_lines* in)
{
    if (in->file) {
        in->file_start = ftell(in->file);
        if (util_read_line(in->file, in->line, in->size) <= 0)
            return false;
        if (in->line[0] == 0 && util_read_line(in->file, in->line, in->size) <= 0)
            return false;
        return true;
    }
    read_on(in);
    in->line_start = in->position;
    if (!in->text || in->position >= in->length) {
        in->line[0] = 0;
        return false;
    }
    util_buffer_line(in->text, in->length, &in->position, in->line, in->size);
    return true;
}

void meas_lines__hold(meas_lines* in)
{
    if (in->file)
        fseek(in->file, in->file_start, SEEK_SET);
    else
        in->position = in->line_start;
}

const char* meas_lines__after(const char* line, const char* key)
{
    size_t n = strlen(key);
    return strncmp(line, key, n) == 0 ? line + n : nullptr;
}

bool meas_lines__exact(meas_lines* in, const char* literal)
{
    if (const char* p = key_in_place(in, literal))
        if (pass_line_ending_at(in, p))
            return true;
    return meas_lines__next(in) && strcmp(in->line, literal) == 0;
}

const char* meas_lines__value(meas_lines* in, const char* key)
{
    return meas_lines__next(in) ? meas_lines__after(in->line, key) : nullptr;
}

const char* meas_lines__optional(meas_lines* in, const char* key, const char* other)
{
    // A line of the text that starts with neither key is left where it is,
    // as the line-wise read would leave it after putting it back; only a
    // line that holds a value is copied.
    if (in->text && !key_in_place(in, key) && (!other || !key_in_place(in, other))) {
        in->line_start = in->position;
        return nullptr;
    }
    if (!meas_lines__next(in))
        return nullptr;
    const char* value = meas_lines__after(in->line, key);
    if (!value && other)
        value = meas_lines__after(in->line, other);
    if (!value)
        meas_lines__hold(in);
    return value;
}

bool meas_lines__starts(meas_lines* in, const char* key)
{
    if (in->text) {
        in->line_start = in->position;
        return key_in_place(in, key) != nullptr;
    }
    if (!meas_lines__next(in))
        return false;
    meas_lines__hold(in);
    return meas_lines__after(in->line, key) != nullptr;
}

bool meas_lines__lines_in_place(meas_lines* in, const char* lines, size_t n)
{
    read_on(in);
    if (!in->text || in->position >= in->length)
        return false;
    const size_t rest = (size_t)(in->length - in->position);
    const char* p = in->text + in->position;
    // A "\r" right after the last "\n" would belong to that line's end.
    if (n == 0 || rest < n || memcmp(p, lines, n) != 0 || (rest > n && p[n] == '\r'))
        return false;
    // The last line starts after the line end before the closing one.
    const void* before_last = memrchr(lines, '\n', n - 1);
    const size_t last = before_last ? (size_t)(static_cast<const char*>(before_last) - lines) + 1 : 0;
    in->line_start = in->position + (int)last;
    in->position += (int)n;
    return true;
}

bool meas_lines__unsigned_lines_in_place(meas_lines* in, const char* const* keys, int count,
                                         int* values)
{
    read_on(in);
    if (!in->text || count <= 0)
        return false;
    const char* end = in->text + in->length;
    const char* p = in->text + in->position;
    const char* last = p;
    for (int i = 0; i < count; i++) {
        const size_t n = strlen(keys[i]);
        if ((size_t)(end - p) < n || memcmp(p, keys[i], n) != 0)
            return false;
        const char* q = p + n;
        if (q >= end || *q == '-' || !meas_lines__plain_int(&q, end, &values[i]) || !(q = past_line_end(q, end)))
            return false;
        last = p;
        p = q;
    }
    in->line_start = (int)(last - in->text);
    in->position = (int)(p - in->text);
    return true;
}

const char* meas_lines__value_in_place(meas_lines* in, const char* key, int* length)
{
    // Only a line that would be copied whole: a longer one is read in
    // pieces like any other.
    const char* value = key_in_place(in, key);
    if (!value)
        return nullptr;
    const int end = util_line_end(in->text, in->position, in->length);
    if (end - in->position >= in->size || !pass_line_ending_at(in, in->text + end))
        return nullptr;
    *length = (int)(in->text + end - value);
    return value;
}

bool meas_lines__skip(meas_lines* in, const char* key)
{
    int length = 0;
    return meas_lines__value_in_place(in, key, &length) || meas_lines__value(in, key) != nullptr;
}

bool meas_lines__int(meas_lines* in, const char* key, int* value)
{
    if (int_in_place(in, key, value))
        return true;
    const char* text = meas_lines__value(in, key);
    return text && util_to_int(text, value) == 1;
}

bool meas_lines__parse_number(const char* text, double* value)
{
    return util_parse_number(text, value) == 1;
}

bool meas_lines__number(meas_lines* in, const char* key, double* value)
{
    // A plain integer reads as the decimal reader reads it, but for "-0",
    // which it reads as negative zero.
    int whole = 0;
    const int at = in->position, start = in->line_start;
    if (int_in_place(in, key, &whole)) {
        if (whole != 0 || in->text[at + strlen(key)] != '-') {
            *value = whole;
            return true;
        }
        in->position = at;
        in->line_start = start;
    }
    const char* text = meas_lines__value(in, key);
    return text && meas_lines__parse_number(text, value);
}

bool meas_lines__text(meas_lines* in, const char* key, char* out, int max_bytes)
{
    const char* text = meas_lines__value(in, key);
    if (!text || (int)strlen(text) > max_bytes)
        return false;
    util_strncpy(out, text, max_bytes + 1);
    return true;
}
