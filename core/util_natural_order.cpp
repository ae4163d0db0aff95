// Natural-order comparison of texts.
#include "core/util_natural_order.h"

#include <cassert>
#include <cctype>

static bool is_space(char c)
{
    return isspace((unsigned char)c) != 0;
}

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Two digit runs read as whole numbers: the longer run is the larger; with
// equal lengths the first differing digit decides.
static int compare_right(const char* a, const char* b)
{
    int bias = 0;
    for (;; a++, b++) {
        bool digit_a = is_digit(*a), digit_b = is_digit(*b);
        if (!digit_a && !digit_b)
            return bias;
        if (!digit_a)
            return -1;
        if (!digit_b)
            return +1;
        if (bias == 0 && *a != *b)
            bias = *a < *b ? -1 : +1;
    }
}

// Two digit runs read as fractions: the first differing digit decides,
// and the run that ends first sorts first.
static int compare_left(const char* a, const char* b)
{
    for (;; a++, b++) {
        bool digit_a = is_digit(*a), digit_b = is_digit(*b);
        if (!digit_a && !digit_b)
            return 0;
        if (!digit_a)
            return -1;
        if (!digit_b)
            return +1;
        if (*a != *b)
            return *a < *b ? -1 : +1;
    }
}

int strnatcmp0(const char* a, const char* b, int fold_case)
{
    assert(a && b);
    while (is_space(*a) || *a == '0')
        a++;
    while (is_space(*b) || *b == '0')
        b++;
    for (;;) {
        while (is_space(*a))
            a++;
        while (is_space(*b))
            b++;
        char ca = *a, cb = *b;
        if (is_digit(ca) && is_digit(cb)) {
            bool fractional = ca == '0' || cb == '0';
            int result = fractional ? compare_left(a, b) : compare_right(a, b);
            if (result != 0)
                return result;
        }
        if (!ca && !cb)
            return 0;
        if (fold_case) {
            ca = (char)toupper((unsigned char)ca);
            cb = (char)toupper((unsigned char)cb);
        }
        if (!ca)
            return -1;
        if (!cb)
            return +1;
        if ((signed char)ca < (signed char)cb)
            return -1;
        if ((signed char)ca > (signed char)cb)
            return +1;
        a++;
        b++;
    }
}

int strnatcmp(const char* a, const char* b)
{
    return strnatcmp0(a, b, 0);
}

int strnatcasecmp(const char* a, const char* b)
{
    return strnatcmp0(a, b, 1);
}
