// Feeds arbitrary values texts, variable texts and descriptions (as a
// measurement or library file may hold them) to the item formula.
#include "core/item_formula.h"
#include "core/util_string.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Splits the input at its first newline into a values text and a variable text and copies both
// into one measure_item. Quantity, share and text are then worked out on that item, whose amounts
// and rounding follow from the input's length. Last, two scanners walk the uncut texts until they
// return zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string values = input.substr(0, split);
    // Without a newline split is npos, and npos + 1 would wrap to 0 and hand over the whole input
    // twice.
    const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);

    measure_item item = {};
    util_strncpy(item.values, values.c_str(), sizeof item.values);
    util_strncpy(item.mult_var_1, text.c_str(), sizeof item.mult_var_1);
    util_strncpy(item.addend_var, text.c_str(), sizeof item.addend_var);
    util_strncpy(item.raw_what, "Area", sizeof item.raw_what);
    item.raw_quantity = (double)size * 1e12;
    item.selected_raw = (double)size;
    item.mult_2 = item.divisor_1 = item.divisor_2 = 1;
    item.precision = size % 5;
    item.round_up = size % 3 == 0;
    item_calc_item_quantity(&item);
    item_calc_item_share(&item, 3.5, 1.25);
    char out[64];
    item_calc_item_text(&item, out, sizeof out, (int)(size & 1), (int)(size & 2));
    item_calc_fill_variables(item.values, text.c_str(), out, sizeof out);

    char name[8];
    int position = 0;
    while (item_calc_next_variable(text.c_str(), nullptr, &position, name, sizeof name)) {
    }
    double value = 0;
    char number[6];
    // Both walks share position, so it goes back to 0 here.
    position = 0;
    while (item_calc_next_value(values.c_str(), &position, name, sizeof name, &value, number,
                                sizeof number)) {
    }
    return 0;
}
