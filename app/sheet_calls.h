// What the Select Sheet dialog and its result handling call in other
// modules: the volume and sheet dialogs opened from it, and the Peek
// window's volume.
#pragma once

struct session_info;
struct frame_info;
class KendavorFrame;
class wxWindow;

// The New Volume dialog (built: ui/documents/new_volume_dlg.cpp).
void m_new_volume_dlg(KendavorFrame* frame);
// The New Volume Name dialog (mode 0: merging the selected volumes; 1:
// separating the arranged sheets; ui/sheets/new_volume_name_dlg.cpp).
void m_new_volume_name_dlg(KendavorFrame* frame, int mode);
// The Sheet Options dialog (built: ui/sheets/sheet_options.cpp).
void m_sheet_options_dlg(KendavorFrame* frame);
// The Arrange Sheets dialog (ui/sheets/sheet_arrange_dlg.cpp).
void m_arrange_sheets_dlg(KendavorFrame* frame);
// The Edit Volume dialog over the Select Sheet dialog (built:
// ui/sheets/volume_edit.cpp).
void m_edit_volume_dlg(KendavorFrame* frame);
// The Edit Sheet dialog over the Select Sheet dialog (ui/sheets/sheet_edit_dlg.cpp).
void m_edit_sheet_dlg(KendavorFrame* frame);
// Loads volume row `row` of `f`'s table into the Peek window and shows
// `sheet` in `phase` (-1: no measurements) there, building it on first use.
void peek_show_sheet(KendavorFrame* frame, frame_info* f, int row, int sheet, int phase);
// The Add to Document Volume dialog for the selected volume row (ui/sheets/sheet_edit_dlg.cpp),
// its colour choice the saved one (`saved_colour`) or black and white.
void m_add_to_volume_dlg(KendavorFrame* frame, int volume_row, bool saved_colour = true);
