// Least behaviour of copy mode's repeat tests: nothing repeats.
#include "measure/engine/vector_copy_repeat_pending.h"

int vector_copy__repeat_count(const vector*, const measure*, bool)
{
    return 0;
}

int vector_copy__deduct_repeat_count(const vector*, const measure*, bool)
{
    return 0;
}
