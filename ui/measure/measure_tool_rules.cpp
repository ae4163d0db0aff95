// The rules of the Measure Tool dialog and its tool options.
#include "ui/measure/measure_tool_rules.h"

#include "core/records/vector_saved.h"

#include <strings.h>

// Answers the dialog's questions from the arguments alone: no window is touched and nothing is
// stored between calls. The tool family is the common base, because the opening tool and the radio
// buttons are both decided through it and a code without a family counts as no tool. The size and
// place-point functions turn out-of-range input into a usable value instead of reporting an error.
int measure_tool__family(int tool)
{
    switch (tool) {
    case MEASURE_TOOL_RECTANGLE:
    case MEASURE_TOOL_POLYGON:
        return MEASURE_FAMILY_AREA;
    case MEASURE_TOOL_RECTANGLE_LINE:
    case MEASURE_TOOL_POLYGON_LINE:
    case MEASURE_TOOL_LINE:
        return MEASURE_FAMILY_LENGTH;
    case MEASURE_TOOL_COUNT:
        return MEASURE_FAMILY_COUNT;
    default:
        return MEASURE_FAMILY_NONE;
    }
}

int measure_tool__opening_tool(int stored_tool, int first_tool, bool mixed)
{
    if (!mixed && measure_tool__family(first_tool) != MEASURE_FAMILY_NONE)
        return first_tool;
    return measure_tool__family(stored_tool) != MEASURE_FAMILY_NONE ? stored_tool
                                                                    : MEASURE_TOOL_POLYGON;
}

bool measure_tool__radio_enabled(int tool, int current_tool, int first_tool, bool mixed)
{
    if (mixed || first_tool == 0)
        return true;
    // Codes without a family compare equal to each other here, so current_tool should already have
    // passed through measure_tool__opening_tool.
    return measure_tool__family(tool) == measure_tool__family(current_tool);
}

namespace {

int held(int value, int least, int most)
{
    return value < least ? least : value > most ? most : value;
}

} // namespace

int measure_tool__thickness(int stored)
{
    // A stored 0 gives 6 and a stored 75 gives 60.
    return held(stored, 6, 60);
}

int measure_tool__symbol_size(int stored)
{
    return held(stored, 25, 4000);
}

bool measure_tool__apply_enabled(int checked_tool, int current_tool, bool has_points)
{
    return has_points && checked_tool == current_tool;
}

bool measure_tool__units_match(const char* sheet_units, const char* group_units)
{
    return sheet_units && group_units && strcasecmp(sheet_units, group_units) == 0;
}

namespace {

// Action code of each radio item of the place-point methods.
const int k_codes[8] = {0, 5, 10, 1, 2, 3, 4, PLACE_POINT_OFF};

} // namespace

int place_point__item_of_code(int code)
{
    for (int item = 0; item < 8; item++)
        if (k_codes[item] == code)
            return item;
    // Item 0 also carries code 0, so a stored code 7 is shown as item 0 and comes back as 0.
    return 0;
}

int place_point__code_of_item(int item)
{
    return item >= 0 && item < 8 ? k_codes[item] : 0;
}
