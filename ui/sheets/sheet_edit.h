// The Edit Sheet and Add to Volume dialogs over the Select Sheet dialog.
// m_edit_sheet_dlg and m_add_to_volume_dlg are declared in
// app/sheet_calls.h, which the Select Sheet dialog includes; the
// handlers are KendavorFrame methods (declared by the generated table).
#pragma once

#include <string>

struct session_info;
struct sheet_record;
class wxWindow;

// The stored name of sheet `index` of `sheets` (`count` of them), UTF-8;
// empty for an index outside the table.
std::string sheet_list_name(const session_info* s, const sheet_record* sheets, int count,
                            int index);

// Trims `name` in place; false, after telling the user "Sheet Name can not
// be blank" over `parent`, when nothing is left.
bool edit_sheet_check_name(std::string* name, wxWindow* parent);
