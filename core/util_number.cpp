// Numbers to and from text, independent of the user's locale.
#include "core/util_number.h"

#include "core/util_string.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

int util_parse_number(const char* text, double* value)
{
    if (!text || !value)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        p++;

    // The extent: digits, "-" and "." wherever they appear.
    int extent = 0;
    bool digit_seen = false;
    for (;; extent++) {
        char c = p[extent];
        if (c >= '0' && c <= '9') {
            digit_seen = true;
        } else if (c != '-' && c != '.') {
            if (c != 0 && !digit_seen)
                return 0;
            break;
        }
        if (extent >= 50)
            return 0;
    }

    // Evaluate: an optional leading "-", integer digits, one "." and the
    // fraction digits; anything else ends the number. The clean text is
    // converted with correct rounding.
    char clean[64];
    int length = 0;
    int i = 0;
    bool negative = false;
    if (i < extent && p[i] == '-') {
        negative = true;
        i++;
    }
    bool point_seen = false;
    for (; i < extent; i++) {
        char c = p[i];
        if (c >= '0' && c <= '9') {
            clean[length++] = c;
        } else if (c == '.' && !point_seen) {
            point_seen = true;
            clean[length++] = '.';
        } else {
            break;
        }
    }
    double result = 0;
    bool has_digit = false;
    for (int k = 0; k < length; k++)
        if (clean[k] != '.')
            has_digit = true;
    if (has_digit) {
        // from_chars needs a digit before a trailing point: "5." -> "5".
        if (clean[length - 1] == '.')
            length--;
        std::from_chars(clean, clean + length, result, std::chars_format::fixed);
    }
    *value = negative ? -result : result;
    return 1;
}

void util_trim_zeros(char* text)
{
    if (!text)
        return;
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == '0')
        text[--length] = 0;
    if (length > 0 && text[length - 1] == '.')
        text[--length] = 0;
}

char* util_format_number(double value, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return nullptr;
    // Formatted whole and trimmed before it is cut to the buffer, so a
    // short buffer never loses zeros of the integer part.
    char text[400];
    // A whole number (scales, widths and sizes mostly are) is written as the
    // integer it is: the digits the fixed form gives once its zeros and
    // point are trimmed, without the slower conversion of a double. Minus
    // zero keeps the fixed form, which writes its sign.
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
        *std::to_chars(text, text + sizeof text - 1, (long long)value).ptr = 0;
        util_strncpy(buffer, text, size);
        return buffer;
    }
    auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 8);
    if (result.ec != std::errc()) {
        util_strncpy(buffer, "", size);
        return buffer;
    }
    *result.ptr = 0;
    if (strchr(text, '.'))
        util_trim_zeros(text);
    util_strncpy(buffer, text, size);
    return buffer;
}

int util_parse_digits(const char* text, int* position)
{
    if (!text || !position)
        return -1;
    const char* start = text + *position;
    if (!util_is_digit(*start))
        return -1;
    int run = 0;
    while (util_is_digit(start[run]))
        run++;
    if (run >= 8)
        return -1;
    // Decimal, also when the run begins with 0: callers read decimal fields.
    int number = 0;
    for (int i = 0; i < run; i++)
        number = number * 10 + (start[i] - '0');
    *position += run;
    return number;
}

int util_to_int(const char* text, int* result)
{
    if (!text || !result)
        return 0;
    errno = 0;
    long value = strtol(text, nullptr, 0);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return 0;
    *result = (int)value;
    return 1;
}

int util_to_int64(const char* text, long long* result)
{
    if (!text || !result)
        return 0;
    errno = 0;
    long long value = strtoll(text, nullptr, 0);
    if (errno == ERANGE)
        return 0;
    *result = value;
    return 1;
}

int util_to_uint(const char* text, unsigned int* result)
{
    if (!text || !result)
        return 0;
    // strtoul negates a "-" number in the width of unsigned long; the
    // stored texts expect the 32-bit result ("-1" is 4294967295), so the
    // magnitude is read and negated in 32 bits.
    const char* p = text;
    while (isspace((unsigned char)*p))
        p++;
    bool negative = *p == '-';
    if (negative)
        p++;
    else if (*p == '+')
        p++;
    if (!util_is_digit(*p)) {
        // No number after the sign: 0, like a text without digits.
        *result = 0;
        return 1;
    }
    errno = 0;
    unsigned long long value = strtoull(p, nullptr, 0);
    if (errno == ERANGE || value > UINT_MAX)
        return 0;
    *result = negative ? (unsigned int)(0u - (unsigned int)value) : (unsigned int)value;
    return 1;
}

int util_order_prefix(const char* text)
{
    if (!text)
        return -1;
    for (int i = 0; i < 4; i++)
        if (!util_is_digit(text[i]))
            return -1;
    if (text[4] != '^')
        return -1;
    return (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
}

int util_min(int a, int b)
{
    return a < b ? a : b;
}

bool util_is_nan(double value)
{
    return std::isnan(value);
}

double util_inverse(double value)
{
    return value > 0 ? 1.0 / value : 0.0;
}
