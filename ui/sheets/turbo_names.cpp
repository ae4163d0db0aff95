// Storing typed sheet names through the volume store, which reports a
// refusal of the server or the local project so that no name seems saved
// and vanishes at the next reload.
#include "ui/sheets/turbo_names.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "ui/items/item_controls.h"
#include "ui/sheets/turbo_rules.h"
#include "volume/loaded_sheets.h"
#include "volume/volume_set.h"

#include <cstring>

#include <wx/intl.h>
#include <wx/textctrl.h>

namespace {

// The typed text as the store takes it: UTF-8 in 401 bytes, cut on a
// character.
void to_buffer(const wxString& text, char (&buffer)[401])
{
    util_strncpy(buffer, text.utf8_str(), sizeof buffer);
}

// Project kinds 3 and 4 read the volume table held in the session; every other kind asks the
// loaded sheet list. The local branch leaves `*count` at 0 whenever it gives nullptr.
const sheet_record* stored_list(const session_info* s, const frame_info* f, int* count)
{
    *count = 0;
    if (s->project_kind == 3 || s->project_kind == 4) {
        if (!s->local_volumes || f->volume_index < 0 || f->volume_index >= s->local_volume_count)
            return nullptr;
        const volume_record& volume = s->local_volumes[f->volume_index];
        *count = volume.sheet_count;
        return volume.sheets;
    }
    return volume_sheet__loaded_sheets(s, f, count);
}

// The view's copy of the shown sheet's name.
void set_view_name(view* v, const char* name)
{
    // The view holds 200 bytes and the terminator, so a longer name is cut again here.
    util_strncpy(v->sheet_desc, name, 201);
}

} // namespace

// The session and the window play no part in the cleaning, which turbo_clean_text does on UTF-8
// bytes.
bool turbo_clean_name(session_info*, wxString& name, const wxString& old_name, wxWindow*)
{
    name = wxString::FromUTF8(
        turbo_clean_text(name.utf8_string(), old_name.utf8_string()).c_str());
    return true;
}

// The name is copied out, so the caller keeps the old text whatever a later save does to the sheet
// list.
bool turbo_stored_name(const session_info* s, const frame_info* f, int index, std::string* name)
{
    name->clear();
    int count = 0;
    const sheet_record* sheets = stored_list(s, f, &count);
    if (!sheets || index < 0 || index >= count)
        return false;
    *name = sheets[index].description;
    return true;
}

// The stored name is read first because it serves twice: as the fallback when cleaning leaves
// nothing, and as the old name the store is given. `name` is already cleaned when a refusal gives
// false.
bool turbo_save_sheet(session_info* s, frame_info* f, view* v, int index, wxString& name,
                      wxWindow* parent)
{
    std::string stored;
    if (!turbo_stored_name(s, f, index, &stored))
        return false;
    const wxString old_name = wxString::FromUTF8(stored.c_str());
    turbo_clean_name(s, name, old_name, parent);
    char buffer[401];
    to_buffer(name, buffer);
    if (!volume_turbo__save_sheet_name(s, f, buffer, sizeof buffer, stored.c_str(), index, parent))
        return false;
    // The view holds one name only, that of the shown sheet, so saving another sheet must leave it
    // alone.
    if (index == v->sheet_index)
        set_view_name(v, buffer);
    name = wxString::FromUTF8(buffer);
    return true;
}

bool turbo_save(session_info* s, frame_info* f, view* v, wxWindow* window)
{
    report__log(s->log_path, "volume_dialog", __LINE__, REPORT_TRACE, "top of turbo_save",
                nullptr);
    // An empty view name counts as no sheet shown, and nothing is stored.
    if (!v->sheet_desc[0])
        return true;
    char buffer[401];
    to_buffer(wxString::FromUTF8(item_text(window, "ID_turbo_sheet_name").c_str()), buffer);
    // Here the old name comes from the view, not from the sheet list as in turbo_save_sheet.
    char old_name[401];
    util_strncpy(old_name, v->sheet_desc, sizeof old_name);
    if (!volume_turbo__save_sheet_name(s, f, buffer, sizeof buffer, old_name, v->sheet_index,
                                       window)) {
        // An emptied field keeps the old name and is no failure.
        if (buffer[0])
            turbo_report_save_failure(window, "Kendavor");
        return false;
    }
    // The view is set before the field, which then shows the name as the view cut it.
    set_view_name(v, buffer);
    item_set_text_quiet(window, "ID_turbo_sheet_name", wxString::FromUTF8(v->sheet_desc));
    return true;
}

// `caption` is translated here, so callers pass the untranslated text.
void turbo_report_save_failure(wxWindow* parent, const char* caption)
{
    MessageBox_replace(wxGetTranslation("Error Saving Sheet Name").utf8_str(),
                       wxGetTranslation(caption).utf8_str(), MB_OK | MB_ICON_INFORMATION,
                       parent);
}
