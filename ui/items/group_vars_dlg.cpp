// The Variables dialog (DLG_Vars): the values of the current group's
// variables, offered with the value last saved for each name and the values
// already used in the phase; saving writes them into the group and its
// items so that their quantities, descriptions and line width follow.
//
// Values are shown so that they read back exactly: a plain Save of an
// unchanged dialog never changes a stored value.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/group_variables.h"
#include "ui/items/group_dialog.h"
#include "ui/items/group_dialog_rules.h"
#include "ui/items/item_controls.h"

#include <charconv>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/stattext.h>

namespace {

// Runs one round per opening: group_vars__open_dlg collects the group's variables into the
// session's list and fills one row of controls for each, and OnVars_ModalClose reads the fields
// back, saves and frees the list. In between, the handlers work on the controls and leave the list
// alone, so a cancelled dialog changes no variable. Rows count from 1 in control names and
// handlers but from 0 in the list, hence the `row - 1` at each access. Fields are filled with
// quiet writes, so filling them raises no change events.
const char* const LAST_VALUE_KEY = "/Group_Variables/Last_Value/";

// The caller passes its own __LINE__, so the log points at the traced handler and not at this
// helper.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

// Builds the XRC name of a row's control: "var_", 3 and "_value" give "var_3_value".
std::string row_name(const char* prefix, int row, const char* ending)
{
    return prefix + std::to_string(row) + ending;
}

// Caps the count at the number of rows the dialog has. Loops and handlers test against this before
// they index the list with `row - 1`.
int variable_rows(const session_info* s)
{
    return s->group_variable_count < GROUP_VARIABLES_MAX ? s->group_variable_count
                                                          : GROUP_VARIABLES_MAX;
}

// The value fields of the listed rows, as typed.
std::vector<std::string> value_texts(KendavorFrame* frame)
{
    std::vector<std::string> texts;
    for (int row = 1; row <= variable_rows(&frame->session_info); row++)
        texts.push_back(item_text(frame->DLG_Vars, row_name("var_", row, "_value").c_str()));
    return texts;
}

void set_value(KendavorFrame* frame, int row, double value)
{
    item_set_text_quiet(frame->DLG_Vars, row_name("var_", row, "_value").c_str(),
                        wxString::FromUTF8(group_vars__value_text(value).c_str()));
}

// Fills row `row` from variable `row` of the list, or hides it. True when
// the row offers a last value.
bool fill_row(KendavorFrame* frame, int row)
{
    wxDialog* dialog = frame->DLG_Vars;
    const session_info* s = &frame->session_info;
    // Prefix and ending of the five controls that make up a row; row_name puts the row number
    // between them.
    const char* const parts[5][2] = {{"var_", "_name"}, {"var_", "_value"}, {"var_", "_pd"},
                                     {"last_", "_label"}, {"last_", "_use"}};
    const bool listed = row <= variable_rows(s);
    for (auto& part : parts)
        item_show(dialog, row_name(part[0], row, part[1]).c_str(), listed);
    if (!listed)
        return false;
    const group_variable& variable = s->group_variables[row - 1];
    item_set_label(dialog, row_name("var_", row, "_name").c_str(),
                   wxString::FromUTF8(group_vars__display_name(variable.name).c_str()));
    // A value of 0 means not set yet and is shown as an empty field; take_values turns an empty
    // field back into 0, so the round trip holds.
    if (variable.value == 0)
        item_set_text_quiet(dialog, row_name("var_", row, "_value").c_str(), wxString());
    else
        set_value(frame, row, variable.value);
    const std::string label = row_name("last_", row, "_label");
    // With value 12 and last value 8 the row offers "Last: 8". With both at 8, or with no last
    // value (0), there is nothing to offer, so the button shown by the loop above is hidden again
    // and the label is cleared.
    const bool offers_last = variable.last_value != 0 && variable.last_value != variable.value;
    item_show(dialog, row_name("last_", row, "_use").c_str(), offers_last);
    if (!offers_last) {
        item_set_label(dialog, label.c_str(), wxString());
        return false;
    }
    wxString text = wxString::Format(wxGetTranslation("Last: %s"),
                                     group_vars__value_text(variable.last_value).c_str());
    item_set_label(dialog, label.c_str(), text);
    return true;
}

void use_last(KendavorFrame* frame, int row)
{
    trace(&frame->session_info, __LINE__, "OnVars_LastUse");
    // Handlers exist for rows 1 to 12 whatever the list holds, so the row is checked before the
    // list is read.
    if (row <= variable_rows(&frame->session_info))
        set_value(frame, row, frame->session_info.group_variables[row - 1].last_value);
}

void pull_down(KendavorFrame* frame, int row)
{
    trace(&frame->session_info, __LINE__, "OnVars_PullDown");
    if (row > variable_rows(&frame->session_info))
        return;
    // Matches the 20-byte cap that group_vars__recent_menu puts on the text it copies out.
    char text[20];
    if (group_vars__recent_menu(&frame->vector, &frame->session_info.group_variables[row - 1],
                                text, sizeof text, frame->DLG_Vars))
        item_set_text_quiet(frame->DLG_Vars, row_name("var_", row, "_value").c_str(),
                            wxString::FromUTF8(text));
}

// Shows the description of the row that got or lost the focus, or an empty text for a row beyond
// the list. The event is skipped on so that the control still does its own focus handling.
void show_description(KendavorFrame* frame, int row, wxFocusEvent& event)
{
    const session_info* s = &frame->session_info;
    wxString text;
    if (row <= variable_rows(s))
        text = wxString::FromUTF8(s->group_variables[row - 1].description);
    item_set_label(frame->DLG_Vars, "var_desc_list", text);
    event.Skip();
}

void end_dialog(KendavorFrame* frame, int code)
{
    wxDialog* dialog = frame->DLG_Vars;
    // EndModal is valid only while the dialog runs modally, so a missing dialog or one that has
    // already ended is left alone.
    if (dialog && dialog->IsModal())
        dialog->EndModal(code);
}

// Takes the typed values into the list and remembers each non-zero one as
// its name's last value.
void take_values(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    // value_texts reads only the listed rows, so texts[k] belongs to list entry k and the index
    // stays inside the list.
    const std::vector<std::string> texts = value_texts(frame);
    for (size_t k = 0; k < texts.size(); k++) {
        group_variable& variable = s->group_variables[k];
        variable.value = texts[k].empty() ? 0 : group__parse_number(texts[k].c_str());
        // A zero is taken into the list but not remembered, so the value saved earlier under this
        // name stays on offer.
        if (variable.value == 0)
            continue;
        // Every digit is kept: a remembered 1234567 is offered as 1234567.
        char text[32];
        // Without a precision, to_chars writes the shortest text that reads back to the same
        // number. It adds no terminator, so one byte of the buffer is held back for it.
        auto written = std::to_chars(text, text + sizeof text - 1, variable.value);
        *written.ptr = 0;
        const std::string key = std::string(LAST_VALUE_KEY) + variable.name;
        util_wx_config_write_text(s->config, key.c_str(), text);
    }
    util_wx_config_flush(s->config);
}

} // namespace

// Collecting comes first because fill_row, variable_rows and the handlers all read the list it
// fills. The outcome of the dialog is not returned here: it arrives in OnVars_ModalClose.
void group_vars__open_dlg(KendavorFrame* frame)
{
    if (!frame)
        return;
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "group_vars__open_dlg");
    // A group without variables to ask opens nothing (nor makes the window).
    if (!group__collect_variables(s, &frame->vector, frame->vector.current_group_index))
        return;
    wxDialog* dialog = frame->DLG_Vars;
    if (!dialog)
        return;
    item_set_label(dialog, "var_desc_list", wxString());
    int with_last = 0;
    // Goes through all rows and not just the listed ones, so that rows left visible by a group
    // with more variables are hidden.
    for (int row = 1; row <= GROUP_VARIABLES_MAX; row++)
        with_last += fill_row(frame, row) ? 1 : 0;
    const bool several = s->group_variable_count >= 2;
    for (const char* name : {"val_for_all_label", "ID_all_value", "ID_all_use"})
        item_show(dialog, name, several);
    item_set_text_quiet(dialog, "ID_all_value", wxString());
    // The quiet clearing above raises no change event, so OnVars_AllValueChanged does not run and
    // the button has to be disabled here.
    item_enable(dialog, "ID_all_use", false);
    // A button for all last values is offered only when at least two rows have one; for a single
    // row its own button does the same.
    item_show(dialog, "last_all_use", with_last >= 2);
    util_wx_fit_xrc_bitmap(1, "ID_close_var", dialog);
    for (int row = 1; row <= GROUP_VARIABLES_MAX; row++)
        util_wx_fit_xrc_bitmap(0, row_name("var_", row, "_pd").c_str(), dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

// False means that nothing was chosen, and `out` is then left untouched, so the caller keeps the
// field as it was.
bool group_vars__recent_menu(vector* v, const group_variable* variable, char* out, int size,
                             wxWindow* parent)
{
    if (!variable || !out || size <= 0 || !parent)
        return false;
    const std::vector<std::string> texts = group_vars__used_values(v, variable->name);
    if (texts.empty())
        return false;
    wxMenu menu;
    // Menu ids start at 1: picking the third entry returns 3 and copies texts[2]. A dismissed menu
    // returns a negative id, which the range check below rejects.
    for (size_t k = 0; k < texts.size(); k++)
        menu.Append((int)k + 1, wxString::FromUTF8(texts[k].c_str()));
    const int chosen = parent->GetPopupMenuSelectionFromUser(menu, wxDefaultPosition);
    if (chosen < 1 || chosen > (int)texts.size())
        return false;
    util_strncpy(out, texts[(size_t)chosen - 1].c_str(), size < 20 ? size : 20);
    return true;
}

void KendavorFrame::OnVars_AllValueChanged(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnVars_AllValueChanged");
    const std::string text = item_text(DLG_Vars, "ID_all_value");
    item_enable(DLG_Vars, "ID_all_use", group_vars__all_value_usable(text.c_str()));
}

// Copies the text as typed into every listed row, without parsing it; the rows are checked again
// on Save.
void KendavorFrame::OnVars_AllUse(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnVars_AllUse");
    const wxString text = wxString::FromUTF8(item_text(DLG_Vars, "ID_all_value").c_str());
    for (int row = 1; row <= variable_rows(&session_info); row++)
        item_set_text_quiet(DLG_Vars, row_name("var_", row, "_value").c_str(), text);
}

void KendavorFrame::OnVars_LastAllUse(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnVars_LastAllUse");
    // Rows with no remembered value keep what was typed in them.
    for (int row = 1; row <= variable_rows(&session_info); row++)
        if (session_info.group_variables[row - 1].last_value != 0)
            use_last(this, row);
}

// Only checks and closes. A refused row, counted from 1 with 0 meaning none, keeps the dialog open
// with the typed texts; the values are taken later, in OnVars_ModalClose.
void KendavorFrame::OnVars_Save(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnVars_Save");
    const int refused = group_vars__first_refused_row(value_texts(this));
    if (refused) {
        wxString message =
            wxString::Format(wxGetTranslation("Non-Zero Value needed for variable %d"), refused);
        MessageBox_replace(message.utf8_str(), item_tr("Kendavor Variables").c_str(),
                           MB_OK | MB_ICON_INFORMATION, DLG_Vars);
        return;
    }
    end_dialog(this, wxID_OK);
}

void KendavorFrame::OnVars_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnVars_Close");
    end_dialog(this, wxID_CANCEL);
}

// Handles Save and Close alike once the dialog has ended. The type is written ::session_info
// because the frame's member of the same name hides it here.
void KendavorFrame::OnVars_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnVars_ModalClose");
    // An empty marker: the main window is tearing down.
    if (!s->running_marker[0])
        return;
    const int code = event.GetDialog() ? event.GetDialog()->GetReturnCode() : wxID_CANCEL;
    if (code != wxID_OK && code != wxID_CANCEL)
        return;
    if (code == wxID_OK) {
        // The typed values must be in the list before group__save_variables is given the session,
        // and the list may be freed only after that.
        take_values(this);
        group__save_variables(s, &frame_info, &vector, vector.current_group_index, this);
        vector_annot_aux__legend_refresh(&vector, view.sheet_id);
    }
    group__free_variables(s);
    // Deferred with CallAfter so that the item creator starts once this close event has been
    // handled; it follows a cancel as well as a save.
    CallAfter([this] { m_run_item_creator_dlg(this); });
}

// The rows' buttons and focus: one handler per row, each naming its row.
#define KD_VARS_ROW(N)                                                                  \
    void KendavorFrame::OnVars_Var##N##PullDown(wxCommandEvent&) { pull_down(this, N); } \
    void KendavorFrame::OnVars_Last##N##Use(wxCommandEvent&) { use_last(this, N); }      \
    void KendavorFrame::OnVars_DescList##N(wxFocusEvent& event) { show_description(this, N, event); }
// KD_VARS_ROW(3) defines OnVars_Var3PullDown, OnVars_Last3Use and OnVars_DescList3, each passing 3
// on to the shared function.
KD_VARS_ROW(1)
KD_VARS_ROW(2)
KD_VARS_ROW(3)
KD_VARS_ROW(4)
KD_VARS_ROW(5)
KD_VARS_ROW(6)
KD_VARS_ROW(7)
KD_VARS_ROW(8)
KD_VARS_ROW(9)
KD_VARS_ROW(10)
KD_VARS_ROW(11)
KD_VARS_ROW(12)
#undef KD_VARS_ROW
