// Pick One: the colour and symbol choice for items from library entries.
#include "ui/library/wx/pick_one.h"

#include "app/ui_find.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "ui/library/library_create.h"
#include "ui/library/wx/library_window.h"
#include "ui/measure/symbol_images.h"

#include <cstdlib>
#include <cstring>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace {

// Writes one REPORT_TRACE line to the session's log. Callers pass __LINE__ themselves, because
// inside this function it would give this place for each call.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "library_dialogs", line, REPORT_TRACE, text, nullptr);
}

wxDialog* pick_window(KendavorFrame* frame)
{
    return frame ? frame->DLG_PickOne.get() : nullptr;
}

// Gives the first selected row, or -1 both for a null list and for a list with no selection. A
// result of 0 or more therefore also proves that the list exists, which OnPickOne_ModalClose
// relies on before it reads item data.
long selected(wxListCtrl* list)
{
    return list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
}

// The symbols in `color` on white, one 60 x 60 image each.
void fill_symbols(session_info* s, rgb_color color, wxListCtrl* list)
{
    if (!list)
        return;
    // Image i belongs to row i and to symbol_choices[i]; the rows below are inserted with that
    // same index as their image number.
    auto* images = new wxImageList(60, 60, false, s->symbol_choice_count);
    for (int i = 0; i < s->symbol_choice_count; i++) {
        wxImage* image = symbol_image_make(60, color, rgb_color{255, 255, 255},
                                           &s->symbol_choices[i].symbol, true);
        // A symbol that gives no image still gets a blank bitmap. Leaving it out would shift the
        // later images by one, so that rows showed their neighbour's symbol.
        images->Add(image ? wxBitmap(*image) : wxBitmap(60, 60));
        delete image;
    }
    // Emptying the list also loses its selection, so a caller that wants to keep the chosen row
    // must note it before the call and select it again afterwards.
    list->DeleteAllItems();
    // AssignImageList hands the images over to the list, which deletes them itself; SetImageList
    // would leave that to this code.
    list->AssignImageList(images, wxIMAGE_LIST_NORMAL);
    for (int i = 0; i < s->symbol_choice_count; i++)
        list->InsertItem(i, wxString::FromUTF8(s->symbol_choices[i].symbol.name), i);
}

// The choice is complete unless an applied list of two or more rows has
// none selected.
bool choice_complete(session_info* s, wxWindow* dialog)
{
    auto* colors = ui_control<wxListCtrl>(dialog, "pick_color");
    auto* symbols = ui_control<wxListCtrl>(dialog, "pick_symbol");
    // With 3 colours, the box ticked and no row selected, this returns false. With 0 or 1 colour,
    // or with the box off, the list never holds up the choice.
    if (s->lib_apply_color && colors && colors->GetItemCount() >= 2 && selected(colors) < 0)
        return false;
    if (s->lib_apply_symbol && symbols && symbols->GetItemCount() >= 2 && selected(symbols) < 0)
        return false;
    return true;
}

// Sets the Go button from the lists and the apply flags as they are now. Each handler that changes
// a selection or a flag ends with this call, after its change.
void show_go(session_info* s, wxWindow* dialog)
{
    if (wxWindow* go = ui_control<wxWindow>(dialog, "ID_pickone_go"))
        go->Enable(choice_complete(s, dialog));
}

void free_choices(session_info* s)
{
    free(s->symbol_choices);
    s->symbol_choices = nullptr;
    // The capacity goes to zero together with the pointer, so that the next util_array_reserve
    // doesn't count on room that was just freed.
    s->symbol_choice_count = s->symbol_choice_capacity = 0;
}

// The callers pass plain English literals; the translation is looked up here, when the label is
// set.
void set_label(wxWindow* dialog, const char* name, const char* text)
{
    if (wxWindow* label = ui_control<wxWindow>(dialog, name))
        label->SetLabel(wxGetTranslation(text));
}

} // namespace

// Returns without touching the session when the dialog or one of its two lists isn't there.
// Otherwise it fills both lists, copies the symbols and line width into the session for
// OnPickOne_ModalClose, and sets the controls from the stored apply flags. The function doesn't
// wait for an answer in its own code: the result is handled by the close event.
void pick_one__open(KendavorFrame* frame, const library_pick& pick)
{
    session_info* s = &frame->session_info;
    wxDialog* dialog = pick_window(frame);
    if (!dialog)
        return;
    auto* colors = ui_control<wxListCtrl>(dialog, "pick_color");
    auto* symbols = ui_control<wxListCtrl>(dialog, "pick_symbol");
    if (!colors || !symbols)
        return;
    colors->DeleteAllItems();
    auto* swatches = new wxImageList(50, 50, false, (int)pick.colors.size());
    for (const rgb_color& c : pick.colors) {
        wxImage swatch(50, 50);
        swatch.SetRGB(wxRect(0, 0, 50, 50), (unsigned char)c.r, (unsigned char)c.g,
                      (unsigned char)c.b);
        swatches->Add(wxBitmap(swatch));
    }
    colors->AssignImageList(swatches, wxIMAGE_LIST_NORMAL);
    for (size_t i = 0; i < pick.colors.size(); i++) {
        // The swatch alone shows the colour, so the text is empty. Image i was added for colour i,
        // which makes the row number the image number too.
        colors->InsertItem((long)i, wxString(), (int)i);
        const rgb_color& c = pick.colors[i];
        // Packs the colour into one number that the handlers unpack with shifts: red 255, green
        // 128, blue 0 gives 16711680 + 32768 + 0 = 16744448. This holds as long as each part is
        // within 0 to 255.
        colors->SetItemData((long)i, c.r * 65536 + c.g * 256 + c.b);
    }
    set_label(dialog, "color_label",
              pick.colors.empty()       ? "None of the entries specify Color."
              : pick.colors.size() == 1 ? "This is the new color:"
                                        : "Please select a Color:");
    // Releases the symbols of an earlier opening and sets the count to 0, since the loop below
    // appends at symbol_choice_count.
    free_choices(s);
    // If the room can't be reserved the count stays 0, and the symbol list is then filled with no
    // rows.
    if (!pick.symbols.empty() &&
        util_array_reserve((int)pick.symbols.size(), &s->symbol_choices, &s->symbol_choice_capacity)) {
        for (const symbol_def& def : pick.symbols) {
            symbol_choice& c = s->symbol_choices[s->symbol_choice_count++];
            // The reserved memory isn't assumed to be clear: each entry is zeroed, then only its
            // symbol is set.
            memset(&c, 0, sizeof c);
            c.symbol = def;
        }
    }
    symbols->DeleteAllItems();
    // Blue is the drawing colour until a colour row is selected. OnPickOne_ListSelected falls back
    // to the same blue when no row is.
    fill_symbols(s, rgb_color{0, 0, 255}, symbols);
    set_label(dialog, "symbol_label",
              pick.symbols.empty()       ? "No symbol specified"
              : pick.symbols.size() == 1 ? "This is the new symbol:"
                                         : "Please select a Symbol:");
    // The line width isn't asked for here. It waits in the session until the close passes it to
    // apply_attributes with the chosen colour and symbol.
    s->lib_pending_line_width = pick.line_width;
    util_strncpy(s->lib_pending_line_width_var, pick.line_width_var.c_str(),
                 sizeof s->lib_pending_line_width_var);
    if (auto* box = ui_control<wxCheckBox>(dialog, "pickone_apply_color"))
        box->SetValue(s->lib_apply_color != 0);
    if (auto* box = ui_control<wxCheckBox>(dialog, "pickone_apply_symbol"))
        box->SetValue(s->lib_apply_symbol != 0);
    for (const char* name : {"color_label", "pick_color"})
        if (wxWindow* w = ui_control<wxWindow>(dialog, name))
            w->Enable(s->lib_apply_color != 0);
    for (const char* name : {"symbol_label", "pick_symbol"})
        if (wxWindow* w = ui_control<wxWindow>(dialog, name))
            w->Enable(s->lib_apply_symbol != 0);
    // A single colour needs no choice, so its row is selected in advance when there is at least
    // one symbol to go with it.
    if (colors->GetItemCount() == 1 && symbols->GetItemCount() >= 1)
        colors->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // Go starts disabled whatever the lists hold. This comes after the selection above, and
    // show_go decides anew at the next selection or checkbox change.
    if (wxWindow* go = ui_control<wxWindow>(dialog, "ID_pickone_go"))
        go->Enable(false);
    dialog->Layout();
    dialog->Fit();
    dialog->CentreOnParent(wxBOTH);
    dialog->ShowWindowModal();
}

// Serves both lists. A colour selection redraws the symbols in that colour and keeps the chosen
// symbol; a symbol selection only brings the Go button up to date.
void KendavorFrame::OnPickOne_ListSelected(wxListEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = pick_window(this);
    auto* colors = ui_control<wxListCtrl>(dialog, "pick_color");
    auto* symbols = ui_control<wxListCtrl>(dialog, "pick_symbol");
    if (colors && event.GetEventObject() == colors && s->symbol_choices && symbols) {
        const long row = selected(colors);
        // Without a selected colour the packed value is 0x0000ff, which unpacks to red 0, green 0,
        // blue 255.
        const long data = row >= 0 ? (long)colors->GetItemData(row) : 0x0000ff;
        // Must be read before fill_symbols, which deletes the rows and their selection with them.
        const long kept = selected(symbols);
        fill_symbols(s, rgb_color{(int)(data >> 16) & 255, (int)(data >> 8) & 255, (int)data & 255},
                     symbols);
        if (kept >= 0 && kept < symbols->GetItemCount()) {
            // If selecting the row again sends an event, it comes from the symbol list, so the
            // branch above isn't entered and the symbols aren't redrawn in a loop.
            symbols->SetItemState(kept, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            // Scrolls up to three rows past the chosen one, but not beyond the end: row 5 of 7
            // gives min(8, 6) = 6.
            symbols->EnsureVisible(std::min<long>(kept + 3, symbols->GetItemCount() - 1));
        }
    }
    show_go(s, dialog);
}

// Keeps the flag in the session for this pick and writes it to the configuration. Turning it off
// can enable Go at once, since an unapplied list needs no selection.
void KendavorFrame::OnPickOne_ApplyColor(wxCommandEvent&)
{
    wxDialog* dialog = pick_window(this);
    auto* box = ui_control<wxCheckBox>(dialog, "pickone_apply_color");
    session_info.lib_apply_color = box && box->GetValue() ? 1 : 0;
    util_wx_config_write_int(session_info.config, "/UserPreferences/Library/Apply_Color",
                             session_info.lib_apply_color);
    for (const char* name : {"color_label", "pick_color"})
        if (wxWindow* w = ui_control<wxWindow>(dialog, name))
            w->Enable(session_info.lib_apply_color != 0);
    show_go(&session_info, dialog);
}

void KendavorFrame::OnPickOne_ApplySymbol(wxCommandEvent&)
{
    wxDialog* dialog = pick_window(this);
    auto* box = ui_control<wxCheckBox>(dialog, "pickone_apply_symbol");
    session_info.lib_apply_symbol = box && box->GetValue() ? 1 : 0;
    util_wx_config_write_int(session_info.config, "/UserPreferences/Library/Apply_Symbol",
                             session_info.lib_apply_symbol);
    for (const char* name : {"symbol_label", "pick_symbol"})
        if (wxWindow* w = ui_control<wxWindow>(dialog, name))
            w->Enable(session_info.lib_apply_symbol != 0);
    show_go(&session_info, dialog);
}

void KendavorFrame::OnPickOne_Go(wxCommandEvent&)
{
    if (wxDialog* dialog = pick_window(this); dialog && dialog->IsModal())
        dialog->EndModal(wxID_OK);
}

void KendavorFrame::OnPickOne_Close(wxCommandEvent&)
{
    if (wxDialog* dialog = pick_window(this); dialog && dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
}

void KendavorFrame::OnPickOne_ModalClose(wxWindowModalDialogEvent& event)
{
    ::session_info* s = &session_info;
    wxDialog* dialog = event.GetDialog();
    if (!s->running_marker[0] || !dialog)
        return;
    if (dialog->GetReturnCode() == wxID_OK) {
        auto* colors = ui_control<wxListCtrl>(dialog, "pick_color");
        auto* symbols = ui_control<wxListCtrl>(dialog, "pick_symbol");
        // A lone row counts as chosen even when it isn't selected. This matches choice_complete,
        // which asks for a selection only from two rows up.
        const long color_row = colors && colors->GetItemCount() == 1 ? 0 : selected(colors);
        const long symbol_row = symbols && symbols->GetItemCount() == 1 ? 0 : selected(symbols);
        rgb_color color{0, 0, 0};
        // The pointer stays null when the colour isn't applied or no row is chosen; that is how
        // apply_attributes is told there is no colour to take.
        const rgb_color* chosen_color = nullptr;
        if (s->lib_apply_color && color_row >= 0) {
            const long data = (long)colors->GetItemData(color_row);
            color = rgb_color{(int)(data >> 16) & 255, (int)(data >> 8) & 255, (int)data & 255};
            chosen_color = &color;
        }
        symbol_def symbol;
        const symbol_def* chosen_symbol = nullptr;
        // The row is also the index into symbol_choices, so it is checked against the count before
        // use.
        if (s->lib_apply_symbol && symbol_row >= 0 && symbol_row < s->symbol_choice_count) {
            symbol = s->symbol_choices[symbol_row].symbol;
            chosen_symbol = &symbol;
        }
        wxDialog* library = library_window(this);
        trace(s, __LINE__, "calling do_create_items");
        // The order matters: do_create_items runs only after apply_attributes has succeeded, and
        // if either fails the library window is left as it was by the code below.
        if (apply_attributes(s, &frame_info, &view, &vector, s->lib_pending_line_width,
                             s->lib_pending_line_width_var, chosen_color, chosen_symbol) &&
            do_create_items(s, &frame_info, &view, &vector, false, library__selected_rows(library),
                            library)) {
            if (s->lib_auto_close) {
                main_timer_defer(s, &s->pending_library_pick, 250);
            } else {
                // The library stays open for another pick, so its group status is refreshed, its
                // rows are unselected, and the selection state is then updated from the emptied
                // selection.
                library__group_status(&vector, library);
                library__unselect_all(library);
                library__update_selection(s, &vector, library);
            }
        }
    }
    // Reached after Cancel as well as after Go. The symbols are needed only while the dialog is
    // up, and the chosen one was copied above.
    free_choices(s);
}
