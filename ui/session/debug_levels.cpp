// The debug dialog's levels (debug_levels.h).
#include "ui/session/debug_levels.h"

int debug_level_of_choice(int choice)
{
    return choice == 0 ? 10 : choice == 2 ? 0 : 5;
}

int debug_choice_of_level(int level)
{
    return level == 0 ? 2 : level == 10 ? 0 : 1;
}
