// Legacy text as UTF-8 (util_legacy_text.h).
#include "core/util_legacy_text.h"

namespace {

// The Unicode code points of Windows-1252's bytes 0x80 to 0x9F (0: unused).
const unsigned short cp1252_high[32] = {
    0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178};

// Code points below 0x10000 only: that is all a single byte can stand for.
void append_utf8(std::string* out, unsigned code)
{
    if (code < 0x80) {
        out->push_back((char)code);
    } else if (code < 0x800) {
        out->push_back((char)(0xc0 | (code >> 6)));
        out->push_back((char)(0x80 | (code & 0x3f)));
    } else {
        out->push_back((char)(0xe0 | (code >> 12)));
        out->push_back((char)(0x80 | ((code >> 6) & 0x3f)));
        out->push_back((char)(0x80 | (code & 0x3f)));
    }
}

} // namespace

bool util_is_utf8(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length) {
        unsigned char c = (unsigned char)text[i];
        size_t more;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xc2 && c <= 0xdf)
            more = 1;
        else if ((c & 0xf0) == 0xe0)
            more = 2;
        else if (c >= 0xf0 && c <= 0xf4)
            more = 3;
        else
            return false;
        if (i + more >= length)
            return false;
        // The second byte's range for the lead bytes that could otherwise
        // spell an overlong form, a surrogate or a code point past U+10FFFF.
        if (more > 0) {
            const unsigned char next = (unsigned char)text[i + 1];
            const unsigned char low = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
            if (next < low || next > high)
                return false;
        }
        for (size_t k = 1; k <= more; ++k)
            if (((unsigned char)text[i + k] >> 6) != 0x2)
                return false;
        i += more + 1;
    }
    return true;
}

std::string util_utf8_from_legacy(const char* text, size_t length)
{
    if (util_is_utf8(text, length))
        return std::string(text, length);
    std::string out;
    out.reserve(length + length / 2);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)text[i];
        unsigned code = c;
        if (c >= 0x80 && c < 0xa0)
            code = cp1252_high[c - 0x80] ? cp1252_high[c - 0x80] : 0xfffd;
        append_utf8(&out, code);
    }
    return out;
}
