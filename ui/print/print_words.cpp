/*
 * Checks translated printf patterns against their originals by comparing the conversions, and
 * carries names between UTF-32 arrays and UTF-8 strings one character at a time. Both directions
 * put U+FFFD in place of what they cannot convert, and stop at a zero or when the target is full.
 */
#include "ui/print/print_words.h"

#include "core/bridge_translate.h"
#include "core/util_string.h"

#include <cstring>
#include <string>

namespace {

// The conversions of a printf pattern, one after another.
std::string conversions_of(const char* pattern)
{
    std::string found;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%')
            continue;
        const char* start = p++;
        while (*p && !std::strchr("diouxXeEfFgGaAcspn%", *p))
            ++p;
        if (!*p)
            return found + "<open>";
        // The conversion is kept whole, so "%d of %5s" gives "%d|%5s|" and a changed width counts
        // as a difference.
        found.append(start, p - start + 1);
        found += '|';
    }
    return found;
}

bool is_scalar_value(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

int encode_utf8(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// Decodes one character at `text`; sets `length` to the bytes it takes.
char32_t decode_utf8(const unsigned char* text, int* length)
{
    unsigned char lead = text[0];
    // Stray continuation bytes, C0, C1 and everything from F5 up cannot start a character and give
    // -1.
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2
              : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0) {
        *length = 1;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: E2 82 AC gives 2, then 02 and 2C are shifted in,
    // making 20AC.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        // Only the bytes before the bad one are consumed, so it is decoded afresh. The terminating
        // zero fails this test too, which keeps the read inside the text.
        if ((text[i] & 0xC0) != 0x80) {
            *length = i;
            return 0xFFFD;
        }
        c = (c << 6) | (text[i] & 0x3F);
    }
    *length = extra + 1;
    static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Refuses forms longer than needed: E0 80 80 yields 0, below the 0x800 due for three bytes.
    return c < least[extra] || !is_scalar_value(c) ? 0xFFFD : c;
}

}  // namespace

const char* print_translate_pattern(const char* pattern)
{
    const char* translated = bridge_translate(pattern);
    if (translated == pattern || conversions_of(translated) != conversions_of(pattern))
        return pattern;
    return translated;
}

int print_utf32_to_utf8(const char32_t* name, int count, char* out, int out_size)
{
    int length = 0;
    for (int i = 0; i < count && name[i] != 0; ++i) {
        char bytes[4];
        int n = encode_utf8(is_scalar_value(name[i]) ? name[i] : 0xFFFD, bytes);
        // One byte is kept for the terminator, so out_size must be at least 1.
        if (length + n > out_size - 1)
            break;
        std::memcpy(out + length, bytes, n);
        length += n;
    }
    out[length] = '\0';
    return length;
}

void print_utf8_to_utf32(const char* text, char32_t* name, int count)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    int i = 0;
    while (i < count && *p) {
        int length = 1;
        name[i++] = decode_utf8(p, &length);
        p += length;
    }
    for (; i < count; ++i)
        name[i] = 0;
}
