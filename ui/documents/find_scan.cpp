// Matching the search pattern against the characters of a words file.
#include "ui/documents/find_scan.h"

#include <cstring>

namespace {

// Finds a search pattern in a words file and reports each match with its page and boxes.
// find_make_pattern reduces the typed text to lower-case letters, digits and single blanks;
// find_scan walks the file line by line and feeds characters and separators to scan_state, which
// moves through the pattern and calls the sink on a full match. Only the file's characters are
// lowered during the scan, so the pattern must already have been through find_make_pattern.
enum { LINE_MAX_BYTES = 100, TEXT_MAX = 500, RECTS_MAX = 10 };

bool is_alnum(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

unsigned char lower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c - 'A' + 'a') : c;
}

// A decimal real at text[*at] (optional sign, digits, optional point and
// fraction, optional exponent), read without the locale; moves *at past it.
double read_real(const char* text, int* at)
{
    // For "12.5e2" the digits give 12, the fraction adds 5 * 0.1, and two exponent rounds make
    // 1250. Text without digits gives 0.
    int i = *at;
    double sign = 1;
    if (text[i] == '-' || text[i] == '+')
        sign = text[i++] == '-' ? -1 : 1;
    double value = 0;
    while (text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    if (text[i] == '.') {
        i++;
        double scale = 0.1;
        while (text[i] >= '0' && text[i] <= '9') {
            value += (text[i++] - '0') * scale;
            scale /= 10;
        }
    }
    // The exponent is taken only when a digit follows, directly or after a sign; in "3e," the e
    // stays unread and the value is 3.
    if ((text[i] == 'e' || text[i] == 'E') &&
        ((text[i + 1] >= '0' && text[i + 1] <= '9') ||
         ((text[i + 1] == '-' || text[i + 1] == '+') && text[i + 2] >= '0' &&
          text[i + 2] <= '9'))) {
        i++;
        int exponent_sign = 1;
        if (text[i] == '-' || text[i] == '+')
            exponent_sign = text[i++] == '-' ? -1 : 1;
        int exponent = 0;
        while (text[i] >= '0' && text[i] <= '9') {
            // Digits stop adding up once the exponent reaches 400, which keeps it below 4000 and
            // bounds the loop below for a damaged file; the remaining digits are still skipped.
            if (exponent < 400)
                exponent = exponent * 10 + (text[i] - '0');
            i++;
        }
        for (int e = 0; e < exponent; e++)
            value = exponent_sign > 0 ? value * 10 : value / 10;
    }
    *at = i;
    return sign * value;
}

// The box of a character line (within the line): left, top, width and
// height from byte 6 on, separated by commas.
find_rect read_box(const char* line)
{
    find_rect box = {0, 0, 0, 0};
    int at = 5;
    if ((int)strlen(line) <= at)
        return box;
    double values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        values[i] = read_real(line, &at);
        // Reading ends at the first missing comma, and the values not reached stay 0.
        if (line[at] != ',')
            break;
        at++;
    }
    box.left = values[0];
    box.top = values[1];
    box.width = values[2];
    box.height = values[3];
    return box;
}

bool box_empty(const find_rect& box)
{
    return box.width == 0 || box.height == 0;
}

find_rect empty_box()
{
    return find_rect{0, 0, -1, -1};
}

// The whole part of a coordinate, within +-10^15 (far beyond any page, and
// a difference of two still fits): a damaged words file may hold any number.
long whole(double value)
{
    // Both range tests are written negated so that NaN fails the first one and becomes 0.
    // Converting NaN or a value outside the range of long would be undefined.
    if (!(value > -1e15))
        return value != value ? 0 : -1000000000000000L;
    if (!(value < 1e15))
        return 1000000000000000L;
    return (long)value;
}

// Grows `box` by the character box `c` in the integer steps of the search.
void add_box(find_rect* box, const find_rect& c)
{
    if (box_empty(*box)) {
        *box = c;
        return;
    }
    // Growth is measured between whole edges, while the box keeps its fractions: left 10.6 and
    // width 4.8 end at 15, a character ending at 20.2 ends at 20, so the width grows by 5 to 9.8.
    long right = whole(box->left + box->width), c_right = whole(c.left + c.width);
    if (right < c_right)
        box->width += (double)(c_right - right);
    long bottom = whole(box->top + box->height), c_bottom = whole(c.top + c.height);
    if (bottom < c_bottom)
        box->height += (double)(c_bottom - bottom);
    // Moving the left edge out adds the same amount to the width, so the right edge worked out
    // above stays where it is.
    if (box->left > c.left) {
        long d = whole(box->left - c.left);
        box->left -= (double)d;
        box->width += (double)d;
    }
    if (box->top > c.top) {
        long d = whole(box->top - c.top);
        box->top -= (double)d;
        box->height += (double)d;
    }
}

// k counts the pattern characters matched so far and stays below pattern_length between calls,
// because a full match resets it at once. gap is set while the last input was a separator already
// dealt with.
struct scan_state {
    const char* pattern;
    int pattern_length;
    int k = 0;
    find_rect box = empty_box();
    find_hit hit = {};
    bool gap = false;
    int page = 0;
    int hits = 0;
    find_hit_sink sink;
    void* context;
    bool stop = false;

    void reset_candidate()
    {
        k = 0;
        box = empty_box();
        hit.rect_count = 0;
    }

    void store_box()
    {
        // A match with more than RECTS_MAX boxes still counts; only the further boxes are dropped.
        if (!box_empty(box) && hit.rect_count < RECTS_MAX)
            hit.rects[hit.rect_count++] = box;
    }

    void complete_if_done()
    {
        if (k != pattern_length)
            return;
        store_box();
        hits++;
        // The hit is counted before the sink is asked, so the one that stops the scan is part of
        // the result.
        if (sink && !sink(context, hits, page, hit))
            stop = true;
        // Matching starts afresh after a hit, so hits do not overlap: "aa" is found twice in
        // "aaaa".
        reset_candidate();
        gap = false;
    }

    void character(unsigned char ch, const char* line)
    {
        if (ch == (unsigned char)pattern[k]) {
            k++;
            gap = false;
            add_box(&box, read_box(line));
            complete_if_done();
        } else {
            reset_candidate();
            gap = false;
        }
    }

    // A run of separators counts as one, like the single blank in the pattern. For "a b", the a
    // makes k 1, the separator closes the first box and makes k 2, and the b completes a hit with
    // two boxes.
    void separator()
    {
        if (gap)
            return;
        if (pattern[k] == ' ') {
            k++;
            store_box();
            box = empty_box();
            gap = true;
            complete_if_done();
        } else {
            reset_candidate();
            gap = true;
        }
    }
};

} // namespace

int find_make_pattern(const char* text, char* pattern)
{
    int length = 0;
    bool last_other = false;
    // The pattern buffer needs FIND_PATTERN_MAX + 1 bytes for the closing zero.
    for (int i = 0; text && text[i] && i < TEXT_MAX && length < FIND_PATTERN_MAX; i++) {
        unsigned char c = (unsigned char)text[i];
        if (is_alnum(c)) {
            pattern[length++] = (char)lower(c);
            last_other = false;
        } else if (!last_other) {
            // Other characters collapse into one blank: "A-1 / b" becomes "a 1 b". Bytes outside
            // ASCII count as such too, and a trailing one leaves a blank that a separator must
            // match.
            pattern[length++] = ' ';
            last_other = true;
        }
    }
    pattern[length] = 0;
    return length;
}

int find_scan(const char* words, int32_t length, const char* pattern, int pattern_length,
              find_hit_sink sink, void* context)
{
    if (!words || length <= 0 || !pattern || pattern_length <= 0)
        return 0;
    scan_state s;
    s.pattern = pattern;
    s.pattern_length = pattern_length;
    s.sink = sink;
    s.context = context;
    char line[LINE_MAX_BYTES + 1];
    int32_t at = 0;
    while (at < length && !s.stop) {
        const void* found = memchr(words + at, '\n', (size_t)(length - at));
        if (!found)
            break;  // a last line without its line feed
        int32_t end = (int32_t)((const char*)found - words);
        int32_t line_length = end - at;
        // A longer line would not fit the buffer, so the scan ends and returns the hits found so
        // far.
        if (line_length > LINE_MAX_BYTES)
            break;
        // The zero-terminated copy lets the parsers stop at the line's end without knowing its
        // length.
        memcpy(line, words + at, (size_t)line_length);
        line[line_length] = 0;
        at = end + 1;
        if (line[0] == 'p') {
            int page = 0;
            // The bound allows at most nine digits, which an int can hold.
            for (int i = 1; line[i] >= '0' && line[i] <= '9' && page < 100000000; i++)
                page = page * 10 + (line[i] - '0');
            s.page = page;
            // A match cannot run from one page into the next.
            s.reset_candidate();
        } else if (line[0] == 'c' && line[1] == ' ' && line_length >= 3) {
            unsigned char ch = lower((unsigned char)line[2]);
            // Punctuation in the file acts as a separator, just as in the pattern, so "co-op" is
            // found by "co op".
            if (is_alnum(ch))
                s.character(ch, line);
            else
                s.separator();
        } else if (line[0] == 's') {
            s.separator();
        } else {
            break;  // "end", or a line of no known kind
        }
    }
    return s.hits;
}
