// The Arrange Sheets dialog: the arranged volume's sheets in stored order,
// moved as one block, their descriptions appended to, deleted, imported
// into, or separated into another volume. m_arrange_sheets_dlg is declared
// in app/sheet_calls.h, which the Select Sheet dialog includes; the
// handlers are KendavorFrame methods (declared by the generated table).
#pragma once

struct session_info;
struct frame_info;
class wxGenericListCtrl;
class wxWindow;
class KendavorFrame;

// Deletes all rows of `list` and inserts one per sheet of frame_info's
// pending_sheets: the mark ("X" not uploaded, "*" measured) and the name.
void m_arrange_sheets_fill_list(session_info* s, frame_info* f, int volume_index,
                                wxGenericListCtrl* list);

// Enables the dialog's buttons for the block lowest..highest of `count`
// sheets (lowest -1: nothing selected).
void m_arrange_sheets_update_buttons(session_info* s, int count, int lowest, int highest,
                                     wxWindow* dialog);

// With Auto on, selects the leading run of rows that belong together by
// their sheet-number prefix (or remembered volume name).
void m_arrange_sheets_auto_select(session_info* s, frame_info* f, wxGenericListCtrl* list);

// The Arrange Sheets dialog's list.
wxGenericListCtrl* arrange_sheets_list(KendavorFrame* frame);

// Marks the arranged volume's sheets, refills the list and leaves the
// buttons for no selection (after Append Descriptions stored names).
void arrange_sheets_reload(KendavorFrame* frame, wxWindow* parent);
