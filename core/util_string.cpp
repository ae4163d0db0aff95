// Bounded texts: the copy and append through which the core moves every
// text, and the small in-place edits and tests that go with them.
#include "core/util_string.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

// Copies, joins, edits and tests zero-terminated byte texts in the caller's buffers. Copy and
// append both ask util_utf8_prefix_length how much fits, so the rule against splitting a character
// lives in one place, and util_replace_all is built on these two. The other edits work in place
// and never lengthen the text. Blanks, letters and digits are judged by plain ASCII ranges,
// independent of the locale.
bool is_space4(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

char ascii_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

} // namespace

int util_utf8_prefix_length(const char* text, int max_bytes)
{
    int n = 0;
    while (n < max_bytes && text[n])
        n++;
    // Either the text ended within the limit or nothing may be taken. Otherwise text[n] is the
    // first byte left out, and it decides whether the cut falls inside a character.
    if (text[n] == 0 || n == 0)
        return n;
    // Cut inside the text: step back over continuation bytes to the lead
    // byte, and drop that character when it does not fit whole.
    int lead = n;
    // With "é" as the two bytes C3 A9, "aé" cut at 2 stops on A9, steps back to C3 and returns 1,
    // leaving just "a".
    while (lead > 0 && (((unsigned char)text[lead]) & 0xC0) == 0x80)
        lead--;
    return lead;
}

int util_utf8_chars_length(const char* text, int max_chars)
{
    if (!text)
        return 0;
    int n = 0, chars = 0;
    // A character starts at each byte that is no continuation byte.
    for (; text[n]; n++)
        if ((((unsigned char)text[n]) & 0xC0) != 0x80 && chars++ == max_chars)
            break;
    return n;
}

int util_strncpy(char* destination, const char* source, int size)
{
    assert(destination && size >= 1);
    int length = source ? util_utf8_prefix_length(source, size - 1) : 0;
    // memmove, so source and destination may overlap.
    if (length > 0)
        memmove(destination, source, (size_t)length);
    memset(destination + length, 0, (size_t)(size - length));
    return length;
}

int util_strncat(char* destination, const char* source, int size)
{
    assert(destination && size >= 1);
    int used = (int)strnlen(destination, (size_t)size);
    assert(used < size);
    // Reached only where assert is compiled out: a destination without a terminator gets one in
    // its last byte, and nothing is appended.
    if (used >= size) {
        destination[size - 1] = 0;
        return size - 1;
    }
    int length = source ? util_utf8_prefix_length(source, size - 1 - used) : 0;
    if (length > 0)
        memmove(destination + used, source, (size_t)length);
    destination[used + length] = 0;
    destination[size - 1] = 0;
    return used + length;
}

int util_replace_char(char find, char replacement, char* text)
{
    if (!text)
        return -1;
    int count = 0;
    for (char* p = text; *p; p++) {
        if (*p == find) {
            *p = replacement;
            count++;
        }
    }
    return count;
}

int util_replace_all(const char* find, const char* replacement, char* text, int size)
{
    if (!find || !*find || !replacement || !text || size <= 1)
        return -1;
    size_t find_length = strlen(find);
    // A replacement that starts with the text to find would be found again
    // at the same position for ever.
    assert(strncmp(replacement, find, find_length) != 0);
    // As large as the text's own buffer, so the tail behind a match fits whole.
    char* rest = (char*)malloc((size_t)size);
    if (!rest)
        return -1;
    int count = 0;
    int position = 0;
    while (text[position]) {
        if (strncmp(text + position, find, find_length) == 0) {
            // The tail must be saved before the text is cut at the match, since the appends then
            // write over it.
            util_strncpy(rest, text + position + find_length, size);
            text[position] = 0;
            util_strncat(text, replacement, size);
            util_strncat(text, rest, size);
            count++;
            // Nothing was left behind the match and nothing was put in its place, so the end is
            // reached.
            if ((int)strlen(text) <= position)
                break;
            // The position stays put: replacing two blanks by one turns "a", three blanks, "b"
            // into two blanks and then one, counting 2.
            continue;
        }
        position++;
    }
    free(rest);
    return count;
}

void util_trim_left(char* text)
{
    if (!text)
        return;
    size_t skip = 0;
    while (text[skip] && is_space4(text[skip]))
        skip++;
    // The extra byte moves the terminator along with the text.
    if (skip)
        memmove(text, text + skip, strlen(text + skip) + 1);
}

void util_trim_right(char* text)
{
    if (!text)
        return;
    size_t length = strlen(text);
    while (length > 0 && is_space4(text[length - 1]))
        text[--length] = 0;
}

int util_strip_line_end(char* text)
{
    if (!text)
        return 0;
    size_t length = strlen(text);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        text[--length] = 0;
    return (int)length;
}

void util_drop_prefix(char* text, int count)
{
    if (!text || count <= 0)
        return;
    size_t length = strlen(text);
    // Handled apart because the subtraction below would wrap around for a count above the length.
    if ((size_t)count >= length) {
        text[0] = 0;
        return;
    }
    memmove(text, text + count, length - (size_t)count + 1);
}

void util_printable(char* text, int max_length)
{
    if (!text)
        return;
    for (int i = 0; i < max_length && text[i]; i++) {
        unsigned char c = (unsigned char)text[i];
        // Works on bytes, so a two-byte UTF-8 character becomes two blanks.
        if (c < 32 || c > 126)
            text[i] = ' ';
    }
}

void util_to_lower(char* text)
{
    for (; text && *text; text++)
        *text = ascii_lower(*text);
}

void util_to_upper(char* text)
{
    for (; text && *text; text++)
        *text = ascii_upper(*text);
}

const char* util_stristr(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return nullptr;
    if (!*pattern)
        return text;
    for (const char* start = text; *start; start++) {
        const char* t = start;
        const char* p = pattern;
        while (*t && *p && ascii_lower(*t) == ascii_lower(*p)) {
            t++;
            p++;
        }
        // The whole pattern was matched; if the text ran out first, p still points at a pattern
        // character.
        if (!*p)
            return start;
    }
    return nullptr;
}

char* util_stristr(char* text, const char* pattern)
{
    // The cast is sound because the result points into the caller's own writable text.
    return const_cast<char*>(util_stristr(static_cast<const char*>(text), pattern));
}

bool util_is_blank(const char* text)
{
    if (!text)
        return true;
    for (; *text; text++)
        if (!is_space4(*text))
            return false;
    return true;
}

bool util_is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool util_all_digits(const char* text)
{
    // A null text skips the loop and gives true, as an empty one does, so a caller that needs at
    // least one digit must test for that itself.
    for (; text && *text; text++)
        if (!util_is_digit(*text))
            return false;
    return true;
}

bool util_all_letters(const char* text)
{
    // Bytes of non-ASCII letters fall outside both ranges, so "é" gives false.
    for (; text && *text; text++)
        if (!((*text >= 'A' && *text <= 'Z') || (*text >= 'a' && *text <= 'z')))
            return false;
    return true;
}
