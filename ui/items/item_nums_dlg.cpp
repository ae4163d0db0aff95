// The Generate Item Numbers dialog: opening it over the Item Summary, the
// sample of the next number, the prefix and number fields, and the
// numbering run when Proceed ends it.
#include "ui/items/item_summary.h"

#include "app/generic_list.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/model/meas_write_volume.h"
#include "ui/items/item_controls.h"
#include "ui/items/item_nums_rules.h"
#include "ui/items/items_list.h"
#include "volume/kds_account.h"

#include <wx/stattext.h>

#include <cstring>
#include <string>

namespace {

// Lets the user pick unnumbered descriptions and a starting number, then numbers the matching
// items. Opening the dialog fills the list and loads the generator state into the session's
// item_num_gen, which the field handlers, the sample and the run all share. Each edit of prefix or
// number searches again for a free number and refreshes the sample. Proceed and Close only end the
// dialog; the run starts from the modal-close handler, which reads the selection out of the
// dialog's list.
const char* const CAPTION = "Kendavor";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "items", line, REPORT_TRACE, text, nullptr);
}

KendavorGenericList* new_items(wxWindow* dialog)
{
    return ui_control<KendavorGenericList>(dialog, "new_items");
}

// Returns texts and not row numbers, because the numbering finds its items by description in each
// phase.
std::vector<std::string> selected_descriptions(wxWindow* dialog)
{
    std::vector<std::string> out;
    KendavorGenericList* list = new_items(dialog);
    if (!list)
        return out;
    // Starting at -1 makes the search begin with the first row; GetNextItem returns -1 when no
    // selected row is left, which ends the loop.
    for (long k = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); k >= 0;
         k = list->GetNextItem(k, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        out.push_back(std::string(list->GetItemText(k).utf8_str()));
    return out;
}

// The next free number after a change of the generator, then the sample.
void generator_changed(KendavorFrame* frame)
{
    // The search has to come first: the sample only shows item_num_gen.result and does not work it
    // out.
    gen_item_nums__next_free(&frame->session_info, &frame->vector,
                             meas_write__phase_count(&frame->session_info));
    gen_item_nums__sample(frame);
}

// The message after a run that added `added` library entries.
void report_added(int added, wxWindow* parent)
{
    if (added <= 0) {
        MessageBox_replace("Error, could not add library entries", CAPTION,
                           MB_OK | MB_ICON_INFORMATION, parent);
        return;
    }
    // The text stops at "entr" and gets its ending below: 1 gives "1 library entry", 3 gives "3
    // library entries". If a translation has no %d, the count is left out.
    std::string text = item_tr("Successfully added %d library entr");
    size_t count_at = text.find("%d");
    if (count_at != std::string::npos)
        text.replace(count_at, 2, std::to_string(added));
    text += added == 1 ? "y" : "ies";
    MessageBox_replace(text.c_str(), CAPTION, MB_OK | MB_ICON_INFORMATION, parent);
}

// The numbering run of the descriptions picked in the dialog.
void run_numbering(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    // The messages belong to the Item Summary, since the numbers dialog has already ended by now.
    wxWindow* summary = frame->DLG_ItemSummary;
    const int phases = meas_write__phase_count(s);
    std::vector<std::string> selected = selected_descriptions(frame->DLG_GenerateItemNums);
    std::string conflict;
    // The check covers the whole selection before the run changes anything, so a conflict stops
    // with no item numbered.
    int check = gen_item_nums__check(v, phases, selected, &conflict);
    if (check < 0) {
        trace(s, __LINE__, "gen_item_nums: an item could not be read");
        return;
    }
    if (check == 0) {
        std::string text = item_tr("This item: ") + "\"" + conflict + "\"" +
                           item_tr("\nAppears more than once on the Item Summary,\nbut has "
                                   "different modifiers to create a\nsubstantially different "
                                   "quantity. A distinguishing\ndescription is highly "
                                   "recommended. Stopping.");
        MessageBox_replace(text.c_str(), CAPTION, MB_OK | MB_ICON_INFORMATION, summary);
        return;
    }
    int added = gen_item_nums__run(s, &frame->frame_info, v, phases, selected, summary, nullptr);
    // An item that could not be read ends the run where it was: what was
    // numbered stays, and nothing is stored, rebuilt or reported.
    if (added < 0)
        return;
    // Stores where the generator stands after the run, so that the next opening goes on from there
    // with the same prefix.
    kds_set_item_num_gen(s, s->item_num_gen.next_number, s->item_num_gen.prefix, summary);
    bool has_unnumbered = false;
    items__build_list(s, &frame->frame_info, v,
                      ui_control<KendavorGenericList>(summary, "ID_quantity_list"),
                      &has_unnumbered);
    // The rebuilt list reports whether unnumbered items remain; once there are none, the button
    // that opens this dialog is disabled.
    item_enable(summary, "gen_item_nums", has_unnumbered);
    report_added(added, summary);
}

} // namespace

// An empty result means there is no usable number: the sample then reads "<invalid>" and Proceed
// is disabled. Proceed also needs at least one selected row, so this is called after a change of
// selection as well as after one of the generator.
void gen_item_nums__sample(KendavorFrame* frame)
{
    wxWindow* dialog = frame->DLG_GenerateItemNums;
    const char* next = frame->session_info.item_num_gen.result;
    wxString sample = wxGetTranslation("Next Item #: ") +
                      (next[0] ? wxString::FromUTF8(next) : wxString("<invalid>"));
    item_set_label(dialog, "item_num_sample", sample);
    KendavorGenericList* list = new_items(dialog);
    item_enable(dialog, "gen_item_nums_go", list && list->GetSelectedItemCount() > 0 && next[0]);
}

void gen_item_nums__open_dlg(KendavorFrame* frame)
{
    session_info* s = &frame->session_info;
    wxWindow* dialog = frame->DLG_GenerateItemNums;
    trace(s, __LINE__, "gen_item_nums__open_dlg");
    KendavorGenericList* list = new_items(dialog);
    if (!dialog || !list)
        return;
    // The same dialog object serves each opening, so the rows of the last one are removed first.
    list->DeleteAllItems();
    const int phases = meas_write__phase_count(s);
    std::vector<std::string> descriptions;
    if (!gen_item_nums__candidates(&frame->vector, phases, &descriptions)) {
        trace(s, __LINE__, "gen_item_nums__open_dlg: an item could not be read");
        return;
    }
    for (size_t k = 0; k < descriptions.size(); k++) {
        long row = list->InsertItem((long)k, wxString::FromUTF8(descriptions[k]));
        // Every description starts selected; the user takes out those that should stay unnumbered.
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    int number = 0;
    // Has the size of the session's own prefix, so the whole buffer can be copied below. When
    // nothing can be read, the session keeps its present prefix and number.
    char prefix[sizeof s->item_num_gen.prefix];
    if (kds_get_item_num_gen(s, &number, prefix, sizeof prefix)) {
        memcpy(s->item_num_gen.prefix, prefix, sizeof prefix);
        s->item_num_gen.next_number = number;
    }
    // Runs before the fields are written, because the number field and the sample both show the
    // generator state it leaves.
    gen_item_nums__next_free(s, &frame->vector, phases);
    // The same five characters that gen_item_nums__prefix reads.
    item_set_max_length(dialog, "item_num_prefix", 5);
    // Written quietly, as is the number: a change event would send the stored value through the
    // edit handler and start another search.
    item_set_text_quiet(dialog, "item_num_prefix", wxString::FromUTF8(s->item_num_gen.prefix));
    item_set_text_quiet(dialog, "item_num_num",
                        wxString::Format("%d", s->item_num_gen.next_number));
    gen_item_nums__sample(frame);
    util_wx_fit_xrc_bitmap(1, "ID_close_gen_item_nums", dialog);
    dialog->Centre(wxBOTH);
    frame->DLG_GenerateItemNums->ShowWindowModal();
}

void KendavorFrame::OnItemSummary_GenItemNums(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnItemSummary_GenItemNums");
    gen_item_nums__open_dlg(this);
}

void KendavorFrame::OnGenerateItemNums_ListSelected(wxListEvent&)
{
    gen_item_nums__sample(this);
}

void KendavorFrame::OnGenerateItemNums_PrefixChanged(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnGenerateItemNums_PrefixChanged");
    std::string typed = item_text(DLG_GenerateItemNums, "item_num_prefix");
    // Writes straight into the session's generator; a prefix that is not accepted leaves it empty
    // there, while the field keeps what was typed.
    gen_item_nums__prefix(typed.c_str(), session_info.item_num_gen.prefix,
                          sizeof session_info.item_num_gen.prefix);
    generator_changed(this);
}

void KendavorFrame::OnGenerateItemNums_NumChanged(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnGenerateItemNums_NumChanged");
    std::string typed = item_text(DLG_GenerateItemNums, "item_num_num");
    session_info.item_num_gen.next_number = gen_item_nums__number(typed.c_str());
    generator_changed(this);
}

// Ends the dialog only; wxID_OK is what makes OnGenerateItemNums_ModalClose start the run.
void KendavorFrame::OnGenerateItemNums_Go(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnGenerateItemNums_Go");
    DLG_GenerateItemNums->EndModal(wxID_OK);
}

void KendavorFrame::OnGenerateItemNums_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnGenerateItemNums_Close");
    DLG_GenerateItemNums->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnGenerateItemNums_ModalClose(wxWindowModalDialogEvent& event)
{
    trace(&session_info, __LINE__, "OnGenerateItemNums_ModalClose");
    // Nothing is numbered after a cancel, nor when the running marker is empty.
    if (event.GetReturnCode() != wxID_OK || !session_info.running_marker[0])
        return;
    run_numbering(this);
}
