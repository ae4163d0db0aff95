// Stand-in for the Review window of the Item Creator's
// cycle until they are built: the interfaces they will have and the least
// behaviour.
#pragma once

class KendavorFrame;

// Opens the Review window on the current group; `return_to` is 1 when
// closing it reopens the Item Creator, 0 when nothing is reopened.
// Stand-in: records the call with the return code.
void group_review__open(KendavorFrame* frame, int return_to);
