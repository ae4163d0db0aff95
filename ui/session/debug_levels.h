// The debug dialog's "Progress Log" choice and the trace log's report
// level, each way: choice 0 is level 10 (nothing written), 1 level 5 (the
// basic level), 2 level 0 (every line).
#pragma once

// The report level of choice `choice` (any other choice: the basic level).
int debug_level_of_choice(int choice);

// The choice that shows report level `level`: 0 shows as 2, 10 as 0, any
// other level as 1.
int debug_choice_of_level(int level);
