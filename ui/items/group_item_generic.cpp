// Create Item's Generic Item Description dialog (DLG_GenericDesc): the
// general wording kept once per item number, in the measurement store for
// items of a group and in the library for library entries (and, on
// request, in the library as well). Item numbers match without regard to
// case. Generic descriptions are UTF-8 in the store and in the library
// alike, as the item texts around them are.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/group_library.h"
#include "ui/items/group_item.h"
#include "ui/items/group_item_desc_rules.h"
#include "ui/items/group_item_rules.h"
#include "ui/items/item_controls.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dialog.h>

namespace {

const char* const k_update_lib_key = "/UserPreferences/Generic/UpdateLib";

void trace(::session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

void end_generic(KendavorFrame* frame, int code)
{
    if (frame->DLG_GenericDesc.if_created() && frame->DLG_GenericDesc->IsModal())
        frame->DLG_GenericDesc->EndModal(code);
}

// The saved description of the working item's number, store or library by
// the mode; *removable when it may be removed.
std::string saved_description(::session_info* s, ::vector* v, bool* removable)
{
    char text[1000] = "";
    int own = 0;
    group__lookup_generic_desc(v, s->create_item_mode, s->create_item.item_num, &own, text,
                               sizeof text);
    if (removable)
        *removable = own != 0;
    return text;
}

} // namespace

void KendavorFrame::OnCreateItem_EditGeneric(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnCreateItem_EditGeneric");
    auto* dialog = dynamic_cast<wxDialog*>((wxWindow*)DLG_GenericDesc);
    if (!dialog)
        return;
    const std::string saved = saved_description(s, &vector, nullptr);
    item_set_label(dialog, "label_item_num", wxString::FromUTF8(s->create_item.item_num));
    item_set_text_quiet(dialog, "generic_description", wxString::FromUTF8(saved.c_str()));
    item_set_label(dialog, "generic_status",
                   wxString::FromUTF8(group_item__generic_opening_status(saved).c_str()));
    item_enable(dialog, "generic_save", false);
    const bool library_mode = !group_item__item_mode(s->create_item_mode);
    item_show(dialog, "ck_update_lib", !library_mode);
    if (!library_mode) {
        unsigned char update = 0;
        util_wx_config_read_bool(s->config, k_update_lib_key, &update, 0);
        if (auto* box = ui_control<wxCheckBox>(dialog, "ck_update_lib"))
            box->SetValue(update != 0);
    }
    util_wx_fit_xrc_bitmap(1, "ID_close_generic", dialog);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

void KendavorFrame::OnMeasureGeneric_TextChanged(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    bool removable = false;
    const std::string saved = saved_description(s, &vector, &removable);
    generic_status state =
        group_item__generic_status(s->create_item_mode, item_text(DLG_GenericDesc,
                                                                  "generic_description"),
                                   saved, removable);
    item_set_label(DLG_GenericDesc, "generic_status", wxString::FromUTF8(state.status.c_str()));
    item_enable(DLG_GenericDesc, "generic_save", state.save_enabled);
}

void KendavorFrame::OnMeasureGeneric_CopyFull(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMeasureGeneric_CopyFull");
    item_set_text(DLG_GenericDesc, "generic_description",
                  wxString::FromUTF8(session_info.create_item.description));
}

void KendavorFrame::OnMeasureGeneric_Save(wxCommandEvent&)
{
    end_generic(this, wxID_OK);
}

void KendavorFrame::OnMeasureGeneric_Close(wxCommandEvent&)
{
    end_generic(this, wxID_CANCEL);
}

void KendavorFrame::OnMeasureGeneric_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = event.GetDialog();
    if (!s->running_marker[0] || !dialog)
        return;
    trace(s, __LINE__, "OnMeasureGeneric_ModalClose");
    if (dialog->GetReturnCode() == wxID_CANCEL)
        return;
    // The box is shown, and so the user's choice, only for items: for a
    // library entry it is hidden and the remembered choice stays.
    const bool item_mode = group_item__item_mode(s->create_item_mode);
    auto* box = ui_control<wxCheckBox>(dialog, "ck_update_lib");
    const bool update_library = item_mode && box && box->GetValue();
    if (item_mode && s->config) {
        s->config->Write(k_update_lib_key, update_library);
        util_wx_config_flush(s->config);
    }
    const std::string text = item_text(dialog, "generic_description");
    const char* item_num = s->create_item.item_num;
    group__set_generic_desc(&vector, s->create_item_mode, item_num, text.c_str());
    if (update_library)
        group__set_generic_desc(&vector, GENERIC_FROM_LIBRARY_A, item_num, text.c_str());
    group_item__update_formula(s, &vector, &s->create_item, DLG_CreateItem);
}
