// The library window: opening, the list and its status texts, the
// selection status and reloading (see library_window.h).
#include "ui/library/wx/library_window.h"

#include "app/ui_find.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/kendavor_list_ctrl.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/model/group_facts.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_write_save.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/library_filters.h"
#include "ui/library/library_rows.h"
#include "ui/library/library_tag_edit.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_file.h"
#include "ui/library/store/library_load.h"
#include "ui/measure/symbol_images.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {

// Shows the library's entries in a window and keeps its list, texts and buttons in step with the
// session. Opening and reloading both end up in library__fill_entries_list, which replaces the
// rows and icons held by the session. Cell texts and row icons are then answered one row at a time
// from those same rows. The first selected row is remembered in the vector by its ids, not its
// index, so that a refill can look it up again.
void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "library", line, REPORT_TRACE, text, nullptr);
}

void set_label(wxWindow* window, const char* name, const std::string& text)
{
    if (wxWindow* c = ui_control<wxWindow>(window, name))
        c->SetLabel(wxString::FromUTF8(text.c_str()));
}

void enable(wxWindow* window, const char* name, bool on)
{
    if (wxWindow* c = ui_control<wxWindow>(window, name))
        c->Enable(on);
}

KendavorListCtrl* entry_list(wxWindow* window)
{
    return ui_control<KendavorListCtrl>(window, "ID_entry_list");
}

// The lower-cased unit name of the current group's raw totals.
std::string list_units(const session_info* s)
{
    // The lowering is done on a copy, so raw_totals.units keeps its own case.
    char units[52] = "";
    util_strncpy(units, s->raw_totals.units, sizeof units);
    // The cast matters: tolower is undefined for a negative char, which a UTF-8 byte can be.
    for (char* c = units; *c; c++)
        *c = (char)tolower((unsigned char)*c);
    return units;
}

wxBitmap blank_icon()
{
    wxBitmap bitmap(15, 15);
    wxMemoryDC dc(bitmap);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, 15, 15);
    // The bitmap has to be let go by the memory DC before it is used elsewhere, such as in the
    // image list.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

wxDialog* library_window(KendavorFrame* frame)
{
    return frame ? frame->DLG_KendaLibrary.get() : nullptr;
}

std::vector<long> library__selected_rows(wxWindow* window)
{
    std::vector<long> rows;
    KendavorListCtrl* list = entry_list(window);
    if (!list)
        return rows;
    // The toolkit looks a row up in its selection by a walk through every
    // selected row, and a row that is not selected costs the whole walk:
    // stop at the last selected row rather than ask for each row after it.
    const size_t count = (size_t)list->GetSelectedItemCount();
    rows.reserve(count);
    // With rows 2 and 5 selected, count is 2: searching from -1 finds 2, searching from 2 finds 5,
    // and the loop ends without a third search. The check for a negative index ends it early if
    // the list finds fewer rows than it counted.
    for (long i = -1; rows.size() < count;) {
        i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (i < 0)
            break;
        rows.push_back(i);
    }
    return rows;
}

// The flags are refreshed before labor_unit_first is read, so the heading follows their present
// state. The heading is column 7, the eighth, hence the check for at least 8 columns.
void library__set_list_headers(session_info* s, vector*, wxWindow* window)
{
    library__update_feature_flags(s);
    KendavorListCtrl* list = entry_list(window);
    if (!list || list->GetColumnCount() < 8)
        return;
    wxListItem column;
    // With only the text in the mask, SetColumn leaves the column's width and alignment alone.
    column.SetMask(wxLIST_MASK_TEXT);
    column.SetText(s->labor_unit_first ? "Labor" : "Prod.");
    list->SetColumn(7, column);
}

void library__group_status(vector* v, wxWindow* window)
{
    const int count = group__item_count(v, v->current_group_index);
    char text[64];
    if (count == 1)
        snprintf(text, sizeof text, "1 Item in Existing Group");
    else
        snprintf(text, sizeof text, "%d Items in Existing Group", count);
    set_label(window, "lib_group_status", text);
}

// Draws the current group's look as a small framed picture: its symbol in the group's colour on
// white, or a plain block of that colour when it has no symbol. When the store, the group or the
// symbol can't be read, it returns early and the picture shown before stays.
void library__show_current_sample(vector* v, wxWindow* window)
{
    vector_saved* store = meas_modify__current_store(v);
    measure_group g;
    if (!store || !vector_saved__get_group(store, v->current_group_index, &g))
        return;
    wxImage picture;
    if (g.symbol_id != 0 && g.symbol_index >= 0) {
        symbol_def symbol;
        if (!vector_saved__get_symbol(store, g.symbol_index, &symbol))
            return;
        wxImage* made = symbol_image_make(30, g.color, rgb_color{255, 255, 255}, &symbol, true);
        if (!made)
            return;
        picture = *made;
        // The image made is owned here. Deleting it is fine after the assignment, because wxImage
        // copies share counted pixel data.
        delete made;
        // These two loops paint a black frame one pixel wide along the four edges, pixels 0 and
        // 29, over the drawn symbol.
        for (int x = 0; x < 30; x++) {
            picture.SetRGB(x, 0, 0, 0, 0);
            picture.SetRGB(x, 29, 0, 0, 0);
        }
        for (int y = 0; y < 30; y++) {
            picture.SetRGB(0, y, 0, 0, 0);
            picture.SetRGB(29, y, 0, 0, 0);
        }
    } else {
        picture = wxImage(30, 30);
        // The whole 30 by 30 square is blackened first and its inner 28 by 28 filled with the
        // colour, which leaves a frame one pixel wide like that of the symbol picture.
        picture.SetRGB(wxRect(0, 0, 30, 30), 0, 0, 0);
        picture.SetRGB(wxRect(1, 1, 28, 28), (unsigned char)g.color.r, (unsigned char)g.color.g,
                       (unsigned char)g.color.b);
    }
    // Each side falls back to 30 on its own while the annotation size is zero or negative.
    const geom_point size = v->annot_image_size;
    util_wx_set_xrc_static_bitmap("bmp_current_sample", window, wxBitmap(picture),
                                  size.x > 0 ? size.x : 30, size.y > 0 ? size.y : 30);
}

// Brings the remembered entry and the buttons in line with the list's selection. It must be called
// after any change that sends no selection event, such as library__unselect_all. The button states
// come from the whole selection and from whether the current group has items.
void library__update_selection(session_info* s, vector* v, wxWindow* window)
{
    if (!window)
        return;
    const std::vector<long> selected = library__selected_rows(window);
    // Only the first selected row is remembered. With no selection, or an index beyond the loaded
    // rows, all three ids become -1, which the fill takes as nothing to look for.
    if (!selected.empty() && selected[0] < s->lib_row_count) {
        const library_list_row& first = s->lib_rows[selected[0]];
        v->lib_selected_source_id = first.source_id;
        v->lib_selected_entry_id = first.entry_id;
        v->lib_selected_alias_rowid = first.alias_rowid;
    } else {
        v->lib_selected_source_id = v->lib_selected_entry_id = v->lib_selected_alias_rowid = -1;
    }
    const library_selection selection =
        library_rows__selection(&s->item_db, s->lib_rows, s->lib_row_count, selected);
    const library_buttons b =
        library_rows__buttons(selection, group__item_count(v, v->current_group_index) > 0);
    set_label(window, "selected_txt", b.selected_text);
    enable(window, "ID_edit_tags", b.edit_tags);
    enable(window, "ID_create_aliases", b.copy);
    enable(window, "ID_edit_entry", b.edit_entry);
    set_label(window, "ID_edit_entry", b.edit_entry_label);
    enable(window, "ID_create_items", b.create_items);
    // An empty label means no change: the button keeps the text it has.
    if (!b.create_items_label.empty())
        set_label(window, "ID_create_items", b.create_items_label);
    enable(window, "ID_create_items_new", b.create_items_new);
    enable(window, "ID_create_separate", b.create_separate);
}

void library__unselect_all(wxWindow* window)
{
    KendavorListCtrl* list = entry_list(window);
    // Index -1 addresses all rows in one call, and the zero state under the SELECTED mask clears
    // that bit alone, leaving the focus where it is.
    if (list && list->GetItemCount() > 0)
        list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
}

void library__clear_filters(session_info* s, vector*, wxWindow* window)
{
    // The text control is touched only when a filter was set; the chosen tags are cleared in
    // either case. The list itself is not refilled here, so the caller has to do that next.
    if (s->lib_filter_text[0]) {
        s->lib_filter_text[0] = 0;
        if (auto* filter = ui_control<wxTextCtrl>(window, "lib_filter"))
            filter->ChangeValue(wxString());
    }
    library__tag_chosen_clear(s, 0);
}

// Rebuilds the list from the database under the present filter text, tags and units. The order
// matters: the old rows go first, the new rows are made from the query result before that is
// freed, and the list gets its new length only when the rows exist. With reselect true, the
// remembered entry is selected again even in multi-select mode.
void library__fill_entries_list(session_info* s, vector* v, bool reselect, wxWindow* window)
{
    KendavorListCtrl* list = entry_list(window);
    if (!s || !v || !list)
        return;
    unsigned char d2 = 1, d3 = 1;
    util_wx_config_read_bool(s->config, "/UserPreferences/Library/Show_Details_2", &d2, 1);
    util_wx_config_read_bool(s->config, "/UserPreferences/Library/Show_Details_3", &d3, 1);
    // Typed text and chosen tags don't combine: a filter text drops the tags before the conditions
    // are built.
    if (s->lib_filter_text[0])
        library__tag_chosen_clear(s, 0);
    // Stays set until the end of the fill; OnLibrary_ListKeyDown does nothing while it is set. A
    // new early return below would have to clear it.
    s->lib_filling = 1;
    char line[80];
    snprintf(line, sizeof line, "top library__fill_entries_list, time = %lld", (long long)time(nullptr));
    trace(s, __LINE__, line);
    library_rows__free(s);
    const std::string units = list_units(s);

    library_conditions conditions;
    library__filter_stage(s, &s->item_db, units.c_str(), d2, d3, &conditions);
    // An empty condition is passed as null. The pointers reach into conditions, so that object has
    // to outlive the select call.
    auto c = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
    // Counted by units alone, without the filter conditions; the status text and the Show All
    // button compare it with the rows shown.
    const int total = library_db__count_for_units(&s->item_db, units.c_str());
    item_db_rows result;
    library_db__select_list(&s->item_db, units.c_str(), c(conditions.entry[0]),
                            c(conditions.alias[0]), c(conditions.entry[1]), c(conditions.alias[1]),
                            c(conditions.entry[2]), c(conditions.alias[2]), &result);

    // Each fill starts a new icon list whose slot 0 is the blank icon, so the first icon drawn for
    // a row gets index 1. SetImageList leaves ownership with the caller, which is why the session
    // keeps the pointer and deletes it.
    auto* images = new wxImageList(15, 15, false, 1);
    images->Add(blank_icon());
    // The list lets go of the old icons before they are deleted.
    list->SetImageList(images, wxIMAGE_LIST_SMALL);
    delete s->lib_image_list;
    s->lib_image_list = images;
    s->lib_image_count = 1;

    library_rows__fill(s, v, &result);
    item_db__free_rows(&result);

    list->SetContext(s, v);
    list->DeleteAllItems();
    list->SetItemCount(s->lib_row_count);
    list->Refresh();
    trace(s, __LINE__, "library__fill_entries_list");

    char text[80];
    snprintf(text, sizeof text, " Showing %d, Total %d", s->lib_row_count, total);
    set_label(window, "filter_count", text);

    if (v->lib_selected_entry_id >= 0 && s->lib_row_count > 0) {
        // Looks the entry up by source, entry and alias ids, since its index may have changed with
        // the filter.
        const long found =
            library_rows__find(s->lib_rows, s->lib_row_count, v->lib_selected_source_id,
                               v->lib_selected_entry_id, v->lib_selected_alias_rowid);
        if (found >= 0) {
            unsigned char multi = 1;
            util_wx_config_read_bool(s->config, "/UserPreferences/Library/SelectMulti", &multi, 1);
            // In single-select mode the entry is always selected again; in multi-select mode only
            // on request, otherwise the list merely scrolls to it.
            if (!multi || reselect)
                list->SetItemState(found, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            // Aims ten rows past the entry so that some rows after it show too, but not past the
            // end: among 200 rows, entry 4 asks for row 14 and entry 195 for row 199.
            list->EnsureVisible(std::min<long>(found + 10, s->lib_row_count - 1));
        }
    }
    set_label(window, "tag1_status", library__tag_status(s, 1));
    set_label(window, "tag2_status", library__tag_status(s, 2));
    set_label(window, "tag3_status", library__tag_status(s, 3));
    // Runs after the reselection so that it sees the final state. If nothing was selected again,
    // it sets the remembered ids to -1.
    library__update_selection(s, v, window);
    // Show All is useful only while the filter hides something, that is, while fewer rows are
    // shown than the total.
    enable(window, "ID_show_all", s->lib_row_count < total);
    // Select All is offered for up to 60 rows; with 61 it is disabled.
    enable(window, "ID_lib_select_all", s->lib_row_count <= 60);
    s->lib_filling = 0;
    snprintf(line, sizeof line, "time = %lld", (long long)time(nullptr));
    trace(s, __LINE__, line);
}

// Prepares the window for the current group and shows it. It returns 0 without a frame, a window
// or a current group (index -1), and 1 once it has been shown. How the window ended is not in the
// return value; that reaches OnLibrary_ModalClose through the close event.
int library__open_dlg(wxWindow* main_frame)
{
    auto* frame = dynamic_cast<KendavorFrame*>(main_frame);
    wxDialog* window = library_window(frame);
    if (!frame || !window)
        return 0;
    session_info* s = &frame->session_info;
    vector* v = &frame->vector;
    if (v->current_group_index == -1)
        return 0;
    trace(s, __LINE__, "library__open_dlg");
    if (auto* filter = ui_control<wxTextCtrl>(window, "lib_filter")) {
        filter->SetMaxLength(20);
        // ChangeValue sends no text event, so emptying the field does not start a fill before the
        // options below are read.
        filter->ChangeValue(wxString());
    }
    s->lib_filter_text[0] = 0;
    unsigned char multi = 1;
    util_wx_config_read_bool(s->config, "/UserPreferences/Library/SelectMulti", &multi, 1);
    util_wx_config_read_bool(s->config, "/UserPreferences/Library/Apply_Color", &s->lib_apply_color, 1);
    util_wx_config_read_bool(s->config, "/UserPreferences/Library/Apply_Symbol", &s->lib_apply_symbol, 1);
    util_wx_config_read_bool(s->config, "/UserPreferences/Library/Auto_Close", &s->lib_auto_close, 1);
    if (auto* box = ui_control<wxCheckBox>(window, "lib_multi"))
        box->SetValue(multi != 0);
    // The list needs the same setting as the check box, as OnLibrary_Multi also keeps them
    // together.
    if (KendavorListCtrl* list = entry_list(window))
        list->set_click_toggles(multi != 0);
    if (auto* box = ui_control<wxCheckBox>(window, "library_apply_color"))
        box->SetValue(s->lib_apply_color != 0);
    if (auto* box = ui_control<wxCheckBox>(window, "library_apply_symbol"))
        box->SetValue(s->lib_apply_symbol != 0);
    if (auto* box = ui_control<wxCheckBox>(window, "lib_auto_close"))
        box->SetValue(s->lib_auto_close != 0);

    library__group_status(v, window);
    // The sample takes the size of the annotation window's tool pictures,
    // which that window measures when it is made.
    frame->WIN_Annotation.get();
    library__show_current_sample(v, window);
    library__set_list_headers(s, v, window);
    library__fill_entries_list(s, v, false, window);

    // The copy is limited to 52 bytes, while the custom unit name call is given the full 84 to
    // work in.
    char units[84] = "";
    util_strncpy(units, s->raw_totals.units, 52);
    vector_aux__custom_unit_name(s, units, (int)sizeof units);
    set_label(window, "display_units", units);

    util_wx_fit_xrc_bitmap(1, "ID_kenda_library_help", window);
    util_wx_fit_xrc_bitmap(1, "ID_close_library", window);
    // Layout and Fit come after the texts and bitmaps are set, because they size the window from
    // its contents; centring then uses the final size.
    window->Layout();
    window->Fit();
    window->CentreOnParent(wxBOTH);
    window->ShowWindowModal();
    return 1;
}

int library__reload(session_info* s, vector* v, KendavorFrame* frame, wxWindow* window,
                    wxWindow* parent)
{
    trace(s, __LINE__, "library__reload");
    if (library__is_changed(v)) {
        // Success is judged by the changed mark afterwards, not by a result of the save.
        measure_server_save(s, s, v, nullptr, 0, 0);
        // A save or upload that failed leaves the library marked changed:
        // reloading now would put the server's copy over the local edits.
        if (library__is_changed(v)) {
            MessageBox_replace("Your Kenda-Library changes could not be saved to the server, so "
                               "the library was not reloaded. Your changes are kept.",
                               "Kendavor Kenda-Library", MB_OK | MB_ICON_EXCLAMATION, parent);
            return 0;
        }
    }
    // From here on the loaded libraries are replaced. The filters are cleared before the fill, so
    // the reloaded list starts unfiltered.
    unload_library(s, v);
    library_load_all(s, v, frame, parent);
    library__set_list_headers(s, v, window);
    library__clear_filters(s, v, window);
    library__fill_entries_list(s, v, false, window);
    return 1;
}

// Answers for one cell of the list; a row outside the loaded range gives an empty text instead of
// reading past lib_rows.
wxString library_list__cell_text(const session_info* s, long row, long column)
{
    if (!s || row < 0 || row >= s->lib_row_count)
        return wxString();
    return wxString::FromUTF8(library_rows__cell_text(s->lib_rows[row], (int)column,
                                                      s->show_var_name != 0,
                                                      s->labor_unit_first != 0)
                                  .c_str());
}

// Finds the icon index of a row, drawing the icon only when it is first asked for. An image_index
// of -1 means not yet decided; 0 is the blank icon for a row with neither symbol nor colour. Later
// calls return the stored index, which is valid only for the icon list of the present fill.
int library_list__row_image(session_info* s, vector* v, long row)
{
    if (!s || row < 0 || row >= s->lib_row_count || !s->lib_image_list)
        return -1;
    library_list_row& r = s->lib_rows[row];
    if (r.image_index != -1)
        return r.image_index;
    if (r.symbol_index == -1 && !r.has_color) {
        r.image_index = 0;
        return 0;
    }
    // A symbol without a colour of its own is drawn in blue, so it can share an icon with the same
    // symbol set to exactly 0, 0, 255.
    const rgb_color color = r.has_color ? rgb_color{r.r, r.g, r.b} : rgb_color{0, 0, 255};
    // Looks for a row whose icon was drawn with the same symbol and colour. If row 3 drew a red
    // symbol 2 as icon 1, row 8 with the same look also gets 1 and nothing is added.
    for (int i = 0; i < s->lib_row_count; i++) {
        const library_list_row& o = s->lib_rows[i];
        const rgb_color oc = o.has_color ? rgb_color{o.r, o.g, o.b} : rgb_color{0, 0, 255};
        if (o.image_index != -1 && o.image_made && o.symbol_index == r.symbol_index &&
            oc.r == color.r && oc.g == color.g && oc.b == color.b) {
            r.image_index = o.image_index;
            return r.image_index;
        }
    }
    const wxImage* icon = symbol_list_icon(false, v, r.symbol_index, color);
    // When no icon can be had, a 15 by 15 bitmap still takes the slot, so that lib_image_count
    // stays in step with the images added.
    wxBitmap bitmap = icon && icon->IsOk() ? wxBitmap(*icon) : wxBitmap(15, 15);
    s->lib_image_list->Add(bitmap);
    r.image_index = s->lib_image_count++;
    r.image_made = 1;
    return r.image_index;
}

// Releases what the window keeps in the session. With the pointer set to null,
// library_list__row_image returns -1 and a later fill can delete it without harm.
void library_window_free(session_info* s)
{
    library_rows__free(s);
    library__tag_choices_free(s);
    library__tag_add_rows_free(s);
    delete s->lib_image_list;
    s->lib_image_list = nullptr;
}
