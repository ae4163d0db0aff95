// Writing a group's values text.
#include "measure/model/group_values.h"

#include "core/util_number.h"
#include "core/util_string.h"

#include <cstring>

// Builds a name and number pair in its own small buffer and appends it to a values text only when
// the whole result fits.
enum {
    VALUES_TEXT_MAX = 120, // characters the values text may reach
    PAIR_MAX = 29          // characters of one appended pair
};

int group__append_value(char* values, int capacity, const char* name, double value)
{
    if (!values || !name || capacity <= 0) return 0;
    char number[64];
    util_format_number(value, number, (int)sizeof number);
    char pair[PAIR_MAX + 1] = "";
    if (values[0] != '\0') util_strncat(pair, ",", (int)sizeof pair);
    util_strncat(pair, name, (int)sizeof pair);
    util_strncat(pair, ":", (int)sizeof pair);
    util_strncat(pair, number, (int)sizeof pair);
    const size_t length = strlen(values) + strlen(pair);
    // In a large enough buffer, a text of 110 characters takes a pair of 10 but not one of 11. The
    // second test leaves room for the terminator in smaller buffers.
    if (length > VALUES_TEXT_MAX || length >= (size_t)capacity) return 0;
    util_strncat(values, pair, capacity);
    return 1;
}
