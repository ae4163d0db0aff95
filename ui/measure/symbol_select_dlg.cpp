// The symbol chooser window: filling its list, its buttons and its close,
// which makes the choice available for the window that opened it and opens
// that window again.
#include "ui/measure/symbol_select.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "app/feature_windows.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "imaging/view_refresh.h"
#include "measure/model/meas_modify_store.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/measure_window_controls.h"
#include "ui/measure/symbol_choices.h"
#include "ui/measure/symbol_images.h"

#include <memory>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/listctrl.h>

namespace {

// Shows the symbol chooser as a window-modal dialog and carries its result back to the window that
// asked. Opening fills the session's symbol_choices and the list in the same order, so a row
// number indexes both, and records the caller. The buttons only end the dialog;
// OnSelectSymbol_ModalClose then copies the selected choice, clears the shared choices, applies
// the copy according to the caller and queues that caller's window to open again.
const int k_picture_size = 60;
const char k_list[] = "symbol_list";
const char k_select[] = "ID_select_symbol";

void trace(KendavorFrame* frame, int line, const char* text)
{
    report__log(frame->session_info.log_path, "symbol_select", line, REPORT_TRACE, text, nullptr);
}

wxListCtrl* symbol_list(KendavorFrame* frame)
{
    return ui_control<wxListCtrl>(frame->DLG_SelectSymbol, k_list);
}

void end_chooser(KendavorFrame* frame, int code)
{
    if (wxDialog* dialog = frame->DLG_SelectSymbol.if_created())
        dialog->EndModal(code);
}

void show_annotation_window(KendavorFrame* frame)
{
    if (!frame->session_info.annotation_window_open)
        return;
    if (wxWindow* window = frame->WIN_Annotation.if_created())
        window->Show();
}

// Opens the caller's window again, after the chooser's loop has ended.
void reopen_caller(KendavorFrame* frame, int caller)
{
    // The lambda runs on a later pass of the event loop, when the closing handler has returned, so
    // it captures the caller by value and fetches the session again inside.
    frame->CallAfter([frame, caller] {
        ::session_info& s = frame->session_info;
        switch (caller) {
        case SYMBOL_CALLER_ITEM_CREATOR:
            m_run_item_creator_dlg(frame);
            break;
        case SYMBOL_CALLER_CREATE_ITEM:
        case SYMBOL_CALLER_LIBRARY_ENTRY:
            group_item__open_dlg(&s, &frame->vector, frame->DLG_CreateItem, 0, frame);
            break;
        case SYMBOL_CALLER_MULTI_EDIT:
            library_multi__open_dlg(frame, 1);
            break;
        case SYMBOL_CALLER_ANNOTATION:
            show_annotation_window(frame);
            break;
        case SYMBOL_CALLER_DESIGNER:
            m_run_symbol_design_dlg(frame, 1, 0);
            break;
        default:
            break;
        }
    });
}

void import_into_design(KendavorFrame* frame, const symbol_choice& chosen)
{
    // Stays 0 when all areas fit, and then no message appears.
    int left_out = 0;
    symbol_design_import_areas(&frame->session_info.symbol_design.design, &chosen.symbol,
                               &left_out);
    if (left_out > 0) {
        wxString text = wxString::Format(
            wxPLURAL("%d area of the symbol was not imported: a symbol holds at most 20 areas.",
                     "%d areas of the symbol were not imported: a symbol holds at most 20 areas.",
                     left_out),
            left_out);
        measure_message(text.utf8_str(), "Symbol Design", MB_OK | MB_ICON_INFORMATION,
                        frame);
    }
}

// Applies a choice for the callers other than the designer; false when it
// stopped before the caller's window may open again.
bool apply_choice(KendavorFrame* frame, int caller, const symbol_choice& chosen)
{
    ::session_info& s = frame->session_info;
    symbol_pick pick;
    // Must come first, because the branches below use the id and name it puts into pick.
    if (!symbol_choice_make_available(&frame->vector, caller, &chosen, &pick))
        return false;
    switch (caller) {
    case SYMBOL_CALLER_LIBRARY_ENTRY:
        // Create Item opens again from its working item: the entry being
        // edited takes the symbol there.
        s.create_item.symbol_id = pick.id;
        s.create_item_symbol_source = 0; // the chooser's symbols are the own library's
        return true;
    case SYMBOL_CALLER_MULTI_EDIT:
        // Only the id is recorded here; reopen_caller opens the multi-edit window afterwards.
        s.multi_choice.symbol_id = pick.id;
        return true;
    case SYMBOL_CALLER_ANNOTATION:
        annot_symbol_controls_update(&s, &frame->frame_info, &frame->view, &frame->vector, pick.id,
                                     pick.name, 1, frame->WIN_Annotation);
        // A new stamp is set up for drawing again; an edited one keeps the
        // edit layout (Hide, Re-Draw, no Draw), as after a new colour.
        annot_controls_enable(&s, &frame->frame_info, &frame->view, &frame->vector, 1,
                              frame->WIN_Annotation);
        return true;
    default:
        break;
    }
    // Reached by callers without a case above, such as the Item Creator and Create Item for a
    // group. A failure keeps the caller's window closed; any other result lets it open, and the
    // view is redrawn only when something changed.
    const int changed = symbol_choice_apply_to_group(&s, &frame->view, &frame->vector, &pick);
    if (changed == GROUP_SYMBOL_FAILED)
        return false;
    if (changed == GROUP_SYMBOL_CHANGED)
        image__refresh(&s, &frame->frame_info, &frame->view, nullptr, false);
    return true;
}

} // namespace

bool symbol_select_fill_list(session_info* s, vector* vec, rgb_color color, const char* checksum,
                             wxListCtrl* list)
{
    if (!list)
        return false;
    list->DeleteAllItems();
    if (!symbol_choices_build(s, vec))
        return false;
    auto* pictures = new wxImageList(k_picture_size, k_picture_size, false,
                                     s->symbol_choice_count);
    const rgb_color white{255, 255, 255};
    for (int i = 0; i < s->symbol_choice_count; i++) {
        // symbol_image_make gives ownership to its caller, so the pointer frees each picture once
        // its bitmap has been made.
        std::unique_ptr<wxImage> picture(symbol_image_make(
            k_picture_size, color, white, &s->symbol_choices[i].symbol, true));
        // A bitmap is added even when drawing failed, because image i must belong to choice i; a
        // gap would shift the pictures of all later rows.
        pictures->Add(picture ? wxBitmap(*picture) : wxBitmap(k_picture_size, k_picture_size));
    }
    // AssignImageList hands the image list to the control, which deletes it, so it must not be
    // deleted here.
    list->AssignImageList(pictures, wxIMAGE_LIST_NORMAL);
    for (int i = 0; i < s->symbol_choice_count; i++)
        list->InsertItem(i, wxString::FromUTF8(s->symbol_choices[i].symbol.name), i);
    const int chosen = symbol_choices_find(s, checksum);
    if (chosen >= 0) {
        list->SetItemState(chosen, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        const int last = s->symbol_choice_count - 1;
        // Scrolls up to four entries past the chosen one, so that some of its followers show too.
        // With 30 choices, entry 10 brings 14 into view, while entry 28 is capped at 29.
        list->EnsureVisible(chosen + 4 < last ? chosen + 4 : last);
    }
    return true;
}

void m_run_select_symbol_dlg(KendavorFrame* frame, int caller, rgb_color color,
                             const char* checksum)
{
    trace(frame, __LINE__, "top of m_run_select_symbol_dlg");
    KendavorDialog* dialog = frame->DLG_SelectSymbol;
    if (!dialog)
        return;
    ::session_info& s = frame->session_info;
    // The result is not checked: when filling fails, the chooser still opens with an empty list.
    symbol_select_fill_list(&s, &frame->vector, color, checksum, symbol_list(frame));
    // Kept in the session because the dialog's result arrives later, in OnSelectSymbol_ModalClose,
    // which reads the caller from here.
    s.symbol_select_caller = caller;
    measure_control_enable(dialog, k_select, checksum && *checksum);
    util_wx_fit_xrc_bitmap(1, "ID_close_symbol", dialog);
    dialog->Centre();
    // Returns at once without waiting for the user, so nothing after this call could use the
    // choice.
    dialog->ShowWindowModal();
}

void KendavorFrame::OnSelectSymbol_ListSelected(wxListEvent&)
{
    wxListCtrl* list = symbol_list(this);
    // Counts the selection afresh instead of trusting the event, and disables the button when the
    // list is not found.
    measure_control_enable(DLG_SelectSymbol, k_select, list && list->GetSelectedItemCount() > 0);
}

void KendavorFrame::OnSelectSymbol_Select(wxCommandEvent&)
{
    end_chooser(this, wxID_OK);
}

void KendavorFrame::OnSelectSymbol_Close(wxCommandEvent&)
{
    end_chooser(this, wxID_CANCEL);
}

void KendavorFrame::OnSelectSymbol_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(this, __LINE__, "top of OnSelectSymbol_ModalClose");
    ::session_info& s = session_info;
    wxDialog* dialog = event.GetDialog();
    // An event without a dialog counts as a cancel.
    const int code = dialog ? dialog->GetReturnCode() : wxID_CANCEL;
    const int caller = s.symbol_select_caller;
    wxListCtrl* list = symbol_list(this);
    // The selected row has to be read before the list is emptied below; -1 means none.
    const long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    symbol_choice chosen{};
    const bool picked = row >= 0 && row < s.symbol_choice_count;
    // Copied by value, since symbol_choices_clear empties the array the row points into.
    if (picked)
        chosen = s.symbol_choices[row];
    symbol_choices_clear(&s);
    if (list)
        list->DeleteAllItems();
    // Without a current store the caller's window is not opened again, not even after a cancel.
    if (!meas_modify__current_store(&vector))
        return;
    if (code != wxID_OK) {
        reopen_caller(this, caller);
        return;
    }
    if (!picked)
        return;
    // The designer takes the symbol's areas straight into its design, so this path skips
    // symbol_choice_make_available.
    if (caller == SYMBOL_CALLER_DESIGNER) {
        import_into_design(this, chosen);
        reopen_caller(this, caller);
        return;
    }
    // When applying fails, the caller's window stays closed.
    if (apply_choice(this, caller, chosen))
        reopen_caller(this, caller);
}
