// Least stand-ins for the Select Sheet dialog's neighbours (see
// sheet_calls_pending.h).
#include "app/sheet_calls_pending.h"

#include "app/pending_calls.h"

#include <string>

void m_new_volume_name_dlg(KendavorFrame*, int mode)
{
    pending_call("m_new_volume_name_dlg", std::to_string(mode));
}

void m_arrange_sheets_dlg(KendavorFrame*)
{
    pending_call("m_arrange_sheets_dlg");
}

void m_edit_sheet_dlg(KendavorFrame*)
{
    pending_call("m_edit_sheet_dlg");
}

void peek_show_sheet(KendavorFrame*, frame_info*, int row, int sheet, int phase)
{
    pending_call("peek_show_sheet", std::to_string(row) + " " + std::to_string(sheet) + " " +
                                        std::to_string(phase));
}

void m_add_to_volume_dlg(KendavorFrame*, int volume_row)
{
    pending_call("m_add_to_volume_dlg", std::to_string(volume_row));
}
