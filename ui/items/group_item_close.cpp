// What happens when Create Item ends: by its mode and end code the new item
// joins the current group, an edited item or own library entry is stored or
// deleted, or the symbol chooser or the hidden-entries dialog opens; then
// the window the dialog came from opens again (the Item Creator for items,
// the Kenda-Library for library entries), after the close handler has
// returned, so that one modal loop runs at a time.
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "measure/model/item_calc_group.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/group_items.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dlg.h"
#include "ui/items/group_item.h"
#include "ui/items/group_item_rules.h"
#include "ui/items/item_controls.h"
#include "ui/library/library_item_numbers.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/library_rows.h"
#include "ui/library/store/library_edit.h"
#include "ui/measure/symbol_select.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>

namespace {

void trace(::session_info* s, int line, const char* text)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, text, nullptr);
}

bool checked(wxWindow* dialog, const char* name)
{
    auto* box = ui_control<wxCheckBox>(dialog, name);
    return box && box->GetValue();
}

// The store index of the item the Item Creator's list has selected; -1 none.
int edited_item(KendavorFrame* frame)
{
    auto* list = ui_control<wxListCtrl>(frame->DLG_ItemCreator, "ID_group_quantity_items");
    long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    return row < 0 ? -1 : (int)(long)list->GetItemData(row);
}

// The symbol chooser for the group (item modes) or the entry (library
// modes); false when nothing was opened.
bool open_symbol_chooser(KendavorFrame* frame)
{
    ::session_info* s = &frame->session_info;
    ::vector* v = &frame->vector;
    const measure_item* item = &s->create_item;
    if (group_item__item_mode(s->create_item_mode)) {
        const vector_saved* store = meas_modify__current_store(v);
        measure_group group;
        if (v->current_group_index < 0 ||
            !vector_saved__get_group(store, v->current_group_index, &group))
            return false;
        symbol_def symbol;
        if (!vector_saved__get_symbol(store, group.symbol_index, &symbol) &&
            (group.symbol_index != 0 || !meas_modify__symbol_cross_solid(&symbol)))
            return false;
        m_run_select_symbol_dlg(frame, 2, group.color, symbol.checksum);
        return true;
    }
    symbol_def symbol = {};
    if (item->symbol_id != 0)
        library__get_symbol_by_id(v, item->symbol_id, 0, &symbol);
    rgb_color color = {0, 0, 255};
    if (item->has_color)
        color = rgb_color{(unsigned char)item->r, (unsigned char)item->g, (unsigned char)item->b};
    m_run_select_symbol_dlg(frame, 3, color, symbol.checksum);
    return true;
}

void delete_item(KendavorFrame* frame, int index)
{
    ::vector* v = &frame->vector;
    if (MessageBox_replace("Are you sure you want to delete this item?",
                           item_tr("Kendavor Measurement").c_str(), MB_YES_NO | MB_ICON_QUESTION,
                           frame) != MB_YES)
        return;
    if (v->basic_mode) {
        if (v->tmp_items && index >= 0 && index < v->tmp_item_count) {
            util_array_remove(index, 1, v->tmp_items, v->tmp_item_count);
            v->tmp_item_count--;
        }
        return;
    }
    meas_modify__delete_item(v, v->current_group_index, index);
    vector_annot_aux__legend_refresh(v, frame->view.sheet_id);
}

void save_item(KendavorFrame* frame, int index)
{
    ::session_info* s = &frame->session_info;
    ::vector* v = &frame->vector;
    measure_item* item = &s->create_item;
    if (v->basic_mode) {
        if (v->tmp_items && index >= 0 && index < v->tmp_item_count)
            item_calc_copy_item(&v->tmp_items[index], item);
        return;
    }
    group__update_item(s, &frame->frame_info, v, item, v->current_group_index, index,
                       frame->view.sheet_id, frame);
    if (item->labor_unit != 0) {
        group_item__offer_prod_rate_to_like_items(s, &frame->frame_info, &frame->view, v,
                                                  item->item_num, item->labor_unit, true, frame);
        library__offer_default_prod_rate(s, v, item->item_num, item->labor_unit, frame);
    }
}

void delete_entry(KendavorFrame* frame)
{
    ::session_info* s = &frame->session_info;
    ::vector* v = &frame->vector;
    wxWindow* library = frame->DLG_KendaLibrary.if_created() ? (wxWindow*)frame->DLG_KendaLibrary : frame;
    if (MessageBox_replace("Are you sure you want to delete this entry?",
                           item_tr("Kendavor Kenda-Library").c_str(), MB_YES_NO | MB_ICON_QUESTION,
                           library) != MB_YES)
        return;
    int count = 0;
    library_row_ids* rows = library__list_row_ids(s, &count);
    group_item__move_remembered_row(rows, count, &v->lib_selected_source_id,
                                    &v->lib_selected_entry_id, &v->lib_selected_alias_rowid);
    free(rows);
    library__delete_entry(s, v, s->create_entry_source_id, s->create_entry_id,
                          s->create_entry_alias_rowid);
}

void save_entry(KendavorFrame* frame, wxWindow* dialog)
{
    ::session_info* s = &frame->session_info;
    measure_item* item = &s->create_item;
    if (!checked(dialog, "color_to_lib"))
        item->has_color = 0;
    if (!checked(dialog, "symbol_to_lib"))
        item->symbol_id = 0;
    if (!checked(dialog, "line_width_to_lib")) {
        // A line width given by a variable goes with its variable.
        item->line_width = 0;
        item->line_width_var[0] = 0;
    }
    wxWindow* library = frame->DLG_KendaLibrary.if_created() ? (wxWindow*)frame->DLG_KendaLibrary : frame;
    // A listing saved apart from its entry becomes an own entry that finds
    // its symbol in the library of the item's source: for a picked symbol,
    // the own library.
    std::unique_ptr<measure_item> edited(new measure_item(*item));
    edited->source_id = s->create_item_symbol_source;
    library__edit_entry(s, &frame->vector, s->create_entry_source_id, s->create_entry_id,
                        s->create_entry_alias_rowid, edited.get(), library);
}

} // namespace

void KendavorFrame::OnCreateItem_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = event.GetDialog();
    if (!s->running_marker[0] || !dialog)
        return;
    const int code = dialog->GetReturnCode();
    char line[48];
    snprintf(line, sizeof line, "OnCreateItem_ModalClose, rc = %d", code);
    trace(s, __LINE__, line);
    if (!meas_modify__current_store(&vector)) {
        trace(s, __LINE__, "OnCreateItem_ModalClose, no measurements");
        return;
    }
    if (code == CREATE_ITEM_HIDE_MULTIPLE || code == CREATE_ITEM_SHOW_HIDDEN) {
        const bool hiding = code == CREATE_ITEM_HIDE_MULTIPLE;
        CallAfter([this, hiding] { show_hidden__setup_dlg(this, hiding); });
        return;
    }
    group_item__read_dlg(s, &s->create_item, true, dialog);
    trace(s, __LINE__, "OnCreateItem_ModalClose, read");
    const int mode = s->create_item_mode;
    if (code == CREATE_ITEM_SYMBOL) {
        // The chooser reopens this dialog (mode 0) when it closes.
        CallAfter([this] { open_symbol_chooser(this); });
        return;
    }
    if (mode == CREATE_MODE_EDIT_ITEM && code == CREATE_ITEM_DELETE)
        delete_item(this, edited_item(this));
    else if (mode == CREATE_MODE_EDIT_ITEM && code == wxID_OK)
        save_item(this, edited_item(this));
    else if (mode == CREATE_MODE_OWN_ENTRY && code == CREATE_ITEM_DELETE)
        delete_entry(this);
    else if (mode == CREATE_MODE_OWN_ENTRY && code == wxID_OK)
        save_entry(this, dialog);
    else if (mode == CREATE_MODE_NEW_ITEM && code == wxID_OK)
        group__add_item(s, &vector, vector.current_group_index, &s->create_item, this);
    trace(s, __LINE__, "OnCreateItem_ModalClose, reopening");
    if (group_item__item_mode(mode))
        CallAfter([this] { m_run_item_creator_dlg(this); });
    else
        CallAfter([this] { library__open_dlg(this); });
}
