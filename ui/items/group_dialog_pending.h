// Stand-ins for the review and variables windows of the Item Creator's
// cycle until they are built: the interfaces they will have and the least
// behaviour.
#pragma once

class KendavorFrame;

// Opens the Review window on the current group; `return_to` is 1 when
// closing it reopens the Item Creator, 0 when nothing is reopened.
// Stand-in: records the call with the return code.
void group_review__open(KendavorFrame* frame, int return_to);

// Opens the Variables dialog of the current group, which reopens the Item
// Creator when it closes. Stand-in: records the call.
void group_vars__open_dlg(KendavorFrame* frame);
