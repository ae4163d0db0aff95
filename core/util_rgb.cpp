// Comparing colours.
#include "core/util_rgb.h"

// Compares field by field; two null pointers also count as different.
bool util_rgb_differs(const rgb_color* a, const rgb_color* b)
{
    if (!a || !b)
        return true;
    return a->r != b->r || a->g != b->g || a->b != b->b;
}
