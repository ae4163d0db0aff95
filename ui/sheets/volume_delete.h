// Deleting whole volumes (plan volumes or specification documents) and
// sheets of a volume, each after a question that says how much take-off
// would be lost. Server and local projects.
#pragma once

#include "ui/sheets/volume_rules.h"

#include <string>
#include <vector>

struct session_info;
struct frame_info;
class KendavorFrame;
class wxWindow;

// Deletes the volumes `ids` (from frame_info's table) after asking over
// `parent`. True when deleted (or nothing is kept for the project kind);
// false when declined, an id is not in the table, or a deletion failed
// (volumes after a failed one are left alone).
bool m_delete_volume(KendavorFrame* frame, const int* ids, int count, wxWindow* parent);

// Deletes the sheets at `rows` (one unbroken block, ascending) of the
// volume Arrange Sheets lists (session_info's arrange_volume_index, its
// sheets in frame_info's pending list) after asking: the sheets first,
// then their measurements, each step checked; a failure stops and says
// what is left. All rows of the volume delete the volume itself. The
// volume loaded in the main window, whichever it is, is unloaded. True
// when deleted.
bool volume_delete__sheets(KendavorFrame* frame, const std::vector<int>& rows, wxWindow* parent);

// The Delete step of the Arrange Sheets dialog: its selected rows.
void delete_sheets(KendavorFrame* frame);
