// The Arrange Volumes dialog: the project's volumes in order, moved as one
// block; New Volume, Merge and New Project are handed to the Select Sheet
// dialog through the main timer. Also the block-selection helpers of the
// arranging lists.
#pragma once

#include "ui/sheets/volume_rules.h"

#include <vector>

struct session_info;
struct frame_info;
class KendavorFrame;
class wxGenericListCtrl;
class wxWindow;

// The lowest and highest selected rows and the last focused row of `list`
// (-1 each when none; highest -1 too when nothing is selected).
void list_selection_range(wxGenericListCtrl* list, int* lowest, int* highest, int* focused);
// Selects rows lowest..highest, scrolls lowest into view, focuses row
// `focused` and the list; nothing when the range is not rows of the list.
void list_reselect_range(int lowest, int highest, int focused, wxGenericListCtrl* list);

// Fills the dialog's list with frame_info's volume table.
void m_arrange_volumes_fill_list(session_info* s, frame_info* f, wxGenericListCtrl* list);
// Enables the move, Merge and New Project buttons for the block.
void m_arrange_volumes_update_buttons(session_info* s, frame_info* f, int lowest, int highest,
                                      wxWindow* dialog);
// Moves the block up or down by `step` places and stores the order; the
// places moved, 0 when nothing moved or storing failed.
int m_arrange_volumes_move(KendavorFrame* frame, bool up, int step, int lowest, int highest,
                           wxWindow* parent);
// Opens the dialog over the Select Sheet dialog with its selected volume.
void m_arrange_volumes_dlg(KendavorFrame* frame);
