// Percent-encoding of parameter values (see url_encode.h).
#include "core/url_encode.h"

#include <cstdlib>
#include <cstring>

namespace {

bool stays_plain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

char* url_encode(const char* text)
{
    static const char hex_digits[] = "0123456789abcdef";
    size_t length = text ? strlen(text) : 0;
    // The worst case is three bytes for each input byte plus the terminator: "a b" reserves 10 and
    // uses 6 for "a%20b".
    char* result = (char*)malloc(3 * length + 1);
    if (!result)
        return nullptr;
    char* out = result;
    for (size_t i = 0; i < length; i++) {
        // Unsigned, because a negative char would give a negative table index below. Byte 0xc3
        // splits into 12 and 3 and becomes "%c3".
        unsigned char c = (unsigned char)text[i];
        if (stays_plain(c)) {
            *out++ = (char)c;
        } else {
            *out++ = '%';
            *out++ = hex_digits[c >> 4];
            *out++ = hex_digits[c & 15];
        }
    }
    *out = 0;
    return result;
}
