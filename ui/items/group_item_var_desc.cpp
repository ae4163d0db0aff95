// Create Item's Variable Descriptions dialog (DLG_VarDesc): a free text
// explaining the working item's variables, shown with line breaks and
// stored on one line (" <br> " per break), with a button that lists the
// variables of the typed description. Create Item stays open underneath;
// the text is stored with the item or entry when Create Item ends or saves
// to the library.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/group_variables.h"
#include "ui/items/group_item.h"
#include "ui/items/group_item_desc_rules.h"
#include "ui/items/group_item_rules.h"
#include "ui/items/item_controls.h"

#include <wx/dialog.h>

namespace {

void trace(::session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

void end_var_desc(KendavorFrame* frame, int code)
{
    if (frame->DLG_VarDesc.if_created() && frame->DLG_VarDesc->IsModal())
        frame->DLG_VarDesc->EndModal(code);
}

bool viewing_shared(const ::session_info* s)
{
    return s->create_item_mode == CREATE_MODE_SHARED_ENTRY;
}

} // namespace

void KendavorFrame::OnCreateItem_VarDescs(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_VarDescs");
    auto* dialog = dynamic_cast<wxDialog*>((wxWindow*)DLG_VarDesc);
    if (!dialog)
        return;
    item_set_label(dialog, "save_var_desc",
                   wxGetTranslation(viewing_shared(s) ? "View Only" : "Continue"));
    item_enable(dialog, "save_var_desc", false);
    const char* stored = s->create_item.var_desc;
    item_set_text_quiet(dialog, "text_var_desc",
                        wxString::FromUTF8(group_item__var_desc_for_field(stored).c_str()));
    item_enable(dialog, "insert_vars", !stored[0]);
    util_wx_fit_xrc_bitmap(1, "ID_close_var_desc", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnVarDesc_TextChanged(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    if (viewing_shared(s))
        return;
    // The field takes 400 characters.
    item_keep_max_length(DLG_VarDesc, "text_var_desc", 400);
    const std::string text = item_text(DLG_VarDesc, "text_var_desc");
    // Compared with the stored form as it is: a stored text with breaks
    // always counts as changed, as the field holds line breaks instead.
    item_enable(DLG_VarDesc, "save_var_desc", text != s->create_item.var_desc);
    item_enable(DLG_VarDesc, "insert_vars", text.empty());
}

void KendavorFrame::OnVarDesc_InsertVars(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnVarDesc_InsertVars");
    // The description as typed (not the stored item), 250 characters.
    wxString typed = wxString::FromUTF8(item_text(DLG_CreateItem, "item_description").c_str());
    char description[VS_DESC_SIZE];
    util_strncpy(description, typed.Left(250).utf8_str(), sizeof description);
    util_wx_plain_text_c(description, sizeof description, 1);
    char list[GROUP_VARIABLE_LIST_SIZE];
    group__variable_list_text(description, list, sizeof list);
    item_set_text_quiet(DLG_VarDesc, "text_var_desc", wxString::FromUTF8(list));
    item_enable(DLG_VarDesc, "insert_vars", false);
}

void KendavorFrame::OnVarDesc_Save(wxCommandEvent&)
{
    end_var_desc(this, wxID_OK);
}

void KendavorFrame::OnVarDesc_Close(wxCommandEvent&)
{
    end_var_desc(this, wxID_CANCEL);
}

void KendavorFrame::OnVarDesc_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = event.GetDialog();
    if (!s->running_marker[0] || !dialog)
        return;
    trace(s, __LINE__, "OnVarDesc_ModalClose");
    if (dialog->GetReturnCode() != wxID_OK || viewing_shared(s))
        return;
    const std::string stored =
        group_item__var_desc_for_store(item_text(dialog, "text_var_desc"));
    util_strncpy(s->create_item.var_desc, stored.c_str(), sizeof s->create_item.var_desc);
}
