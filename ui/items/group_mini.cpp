// The Kenda-Creator tool window (WIN_KendaCreator): the kinds of group in
// use in the loaded volume with their items; a click makes the group of
// that kind on this sheet at the default location current and measures on
// with the kind's last tool, a double click makes that group when it is
// missing. It also shows the tool in use with Next and Undo, the matching
// item's quantity on the sheet, and edits the default location the Item
// Creator shares.
#include "app/window_position_savers.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/tool_windows.h"
#include "app/window_position.h"
#include "app/feature_windows.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/util_wx_xrc_bitmap.h"
#include "measure/engine/bridge_windows.h"
#include "measure/engine/frame_calls.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/group_create.h"
#include "measure/model/group_current.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/group_dlg.h"
#include "ui/items/group_mini_rules.h"
#include "ui/items/item_controls.h"
#include "ui/measure/measure_frame.h"
#include "ui/measure/measure_help.h"
#include "ui/measure/measure_type_names.h"
#include "ui/measure/symbol_images.h"

#include <cstring>
#include <strings.h>

#include <wx/config.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

namespace {

// Drives a tool window that lists items from the loaded groups and lets a selected row steer
// measuring. Rows carry a store item index; the handlers turn it into the item's group, the model,
// and look for a group with the same checksum on the open sheet at the default location. That
// group becomes current, or a double click duplicates the model. The `vector` record holds the
// shared state: the current group, the filter, the location and `mini_open`. Changes of filter,
// location or sheet go through `refresh`, which drops the current group before rebuilding the
// list, while `setup_tool_state` brings labels and buttons into line afterwards.
const char* const k_left_key = "/UserPreferences/MiniWindow/Left";
const char* const k_top_key = "/UserPreferences/MiniWindow/Top";

void trace(::session_info* s, int line, const char* text, int level = REPORT_TRACE)
{
    report__log(s->log_path, __FILE__, line, level, text, nullptr);
}

// Null when the control is not found; `selected_item` and `build_list` both accept that.
wxListCtrl* mini_list(KendavorFrame* frame)
{
    return ui_control<wxListCtrl>(frame->WIN_KendaCreator, "mini_list");
}

// The store index of the selected row's item; -1 with no row selected or a
// separator or header row.
int selected_item(wxListCtrl* list)
{
    // The search starts at -1, before the first row, and a null list counts as nothing selected.
    long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    // `build_list` stored the item index as the row's data, which wx hands back unsigned; the
    // casts through `long` bring a stored -1 back as -1.
    return row < 0 ? -1 : (int)(long)list->GetItemData(row);
}

// Measuring is switched off while the old group is still current, and only then is the current
// index set to -1.
void no_group(KendavorFrame* frame)
{
    measure_off(frame);
    group__set_current(&frame->vector, -1);
}

// The group whose id item `item_index` carries: the model of its kind.
int model_group(const vector_saved* store, int item_index, measure_group* model)
{
    // Returns the group's index in the store and fills `model`. On -1 the caller must not use
    // `model`, since it may not have been filled.
    measure_item item;
    if (item_index < 0 || !vector_saved__get_item(store, item_index, &item))
        return -1;
    // An item names its group by id, while the rest of this code works with indexes, so the id is
    // looked up first.
    int n = vector_saved__find_group(store, item.group_id);
    return n >= 0 && vector_saved__get_group(store, n, model) ? n : -1;
}

// The first group of the current sheet at the default location with the
// model's checksum; -1 when none.
int like_group_on_sheet(KendavorFrame* frame, const vector_saved* store, const measure_group& model)
{
    // The location is compared without regard to case and the checksum exactly, so "Level 1" and
    // "LEVEL 1" are one place. With several matches the lowest index wins.
    for (int n = 0; n < store->group_count; n++) {
        const measure_group& g = store->groups[n];
        if (g.sheet_id == frame->view.sheet_id &&
            strcasecmp(g.location, frame->vector.current_location) == 0 &&
            strcmp(g.compare_cksum, model.compare_cksum) == 0)
            return n;
    }
    return -1;
}

// Measures on with the kind's last tool; the main window comes to the
// front with the canvas focused when that worked.
void resume_like(KendavorFrame* frame, const char* cksum)
{
    // When no tool could be resumed, the window order and the focus stay as they are.
    if (!group__resume_like_group(&frame->session_info, &frame->frame_info, &frame->view.xform,
                                  &frame->vector, cksum))
        return;
    frame->Raise();
    if (frame->frame_info.canvas)
        frame->frame_info.canvas->SetFocus();
}

// Writes one item to the trace log over several lines: the values, the five factors with their
// variable texts, the labour settings and then the descriptive texts. `snprintf` cuts a line that
// would exceed the buffer.
void log_item(::session_info* s, const char* heading, const measure_item& item)
{
    char line[1400];
    snprintf(line, sizeof line, "%s %s", heading, item.values);
    trace(s, __LINE__, line);
    const struct {
        const char* name;
        double value;
        const char* variable;
    } factors[] = {{"m1", item.mult_1, item.mult_var_1},     {"m2", item.mult_2, item.mult_var_2},
                   {"d1", item.divisor_1, item.divisor_var_1}, {"d2", item.divisor_2, item.divisor_var_2},
                   {"add", item.addend, item.addend_var}};
    // A factor of 2.5 with the variable text "H" gives "m1 2.5, var H" after the indent; `%g`
    // drops trailing zeros.
    for (const auto& f : factors) {
        snprintf(line, sizeof line, "    %s %g, var %s", f.name, f.value, f.variable);
        trace(s, __LINE__, line);
    }
    snprintf(line, sizeof line, "    labor %g, prec %d, round %d", item.labor_unit, item.precision,
             item.round_up);
    trace(s, __LINE__, line);
    for (const auto& text : {std::make_pair("    raw_s_units", item.raw_units),
                             std::make_pair("    raw_desc", item.raw_what),
                             std::make_pair("    item_num", item.item_num),
                             std::make_pair("    desc", item.description),
                             std::make_pair("    f_units", item.units)}) {
        snprintf(line, sizeof line, "%s %s", text.first, text.second);
        trace(s, __LINE__, line);
    }
}

// A new like group whose checksum differs from its model's: what both hold
// goes to the trace log, and the server hears of it.
void report_mismatch(KendavorFrame* frame, int model_index, int new_index, bool full)
{
    ::session_info* s = &frame->session_info;
    ::vector* v = &frame->vector;
    // Both indexes refer to this store, the one `duplicate_model` has just compared.
    const vector_saved* store = meas_modify__current_store(v);
    char line[1400];
    // The short wording belongs to the Dupe button, the longer one to a double click, so the log
    // shows which of the two made the group.
    snprintf(line, sizeof line,
             full ? "new like group does not match: vol_id = %d, like (model) = %d, current (new) = %d"
                  : "new like group does not match: vol_id = %d, like = %d, current = %d",
             frame->frame_info.volume_id, model_index, new_index);
    trace(s, __LINE__, line);
    if (full) {
        // The counts start at 0 and are filled by `update_compare` for the model and the new
        // group, so that a difference in the amount of compared data shows beside the checksums.
        int model_bytes = 0, new_bytes = 0;
        update_compare(v, v->current_phase, model_index, &model_bytes);
        update_compare(v, v->current_phase, new_index, &new_bytes);
        measure_group model, made;
        vector_saved__get_group(store, model_index, &model);
        vector_saved__get_group(store, new_index, &made);
        snprintf(line, sizeof line, "like data bytes (model) = %d, current data bytes (new) = %d",
                 model_bytes, new_bytes);
        trace(s, __LINE__, line);
        snprintf(line, sizeof line, "model cksum: %s", model.compare_cksum);
        trace(s, __LINE__, line);
        snprintf(line, sizeof line, "  new cksum: %s", made.compare_cksum);
        trace(s, __LINE__, line);
        snprintf(line, sizeof line, "model color: %d %d %d, new color: %d %d %d", model.color.r,
                 model.color.g, model.color.b, made.color.r, made.color.g, made.color.b);
        trace(s, __LINE__, line);
        snprintf(line, sizeof line, "model line_width: %g, new line_width: %g", model.line_width,
                 made.line_width);
        trace(s, __LINE__, line);
        snprintf(line, sizeof line, "model symbol_id: %d, new symbol_id: %d", model.symbol_id,
                 made.symbol_id);
        trace(s, __LINE__, line);
        snprintf(line, sizeof line, "model work_type: %s", model.work_type);
        trace(s, __LINE__, line);
        snprintf(line, sizeof line, "  new work_type: %s", made.work_type);
        trace(s, __LINE__, line);
        // Items are found by group id over the whole store; the model's are logged first and the
        // new group's after them, so the two runs can be compared line by line.
        for (int i = 0; i < store->item_count; i++) {
            if (store->items[i].group_id == model.group_id)
                log_item(s, "model item: values", store->items[i]);
        }
        for (int i = 0; i < store->item_count; i++) {
            if (store->items[i].group_id == made.group_id)
                log_item(s, "new group item: values", store->items[i]);
        }
    }
    // Sent for both callers; `full` only decides how much goes to the trace log beforehand.
    report__issue(s, "new like group does not match", 0, 0);
}

// A new group like the model on this sheet at the default location; the
// new group's index (current), or -1 when none was made.
int duplicate_model(KendavorFrame* frame, int model_index, bool full_report)
{
    ::vector* v = &frame->vector;
    // The count before the duplication is what later tells whether a group was added. The store
    // must exist here; both callers test it first.
    const int before = meas_modify__current_store(v)->group_count;
    group__duplicate(&frame->session_info, frame, frame->view.sheet_id, v, model_index);
    // The store is fetched again because duplicating adds to it, and the pointer from before
    // should not be relied on.
    const vector_saved* store = meas_modify__current_store(v);
    const int made = v->current_group_index;
    // With 7 groups before and still 7 after, nothing was made, even though `current_group_index`
    // may still name an older group. With 8, the current index is taken as the new group.
    if (!store || store->group_count == before || made < 0)
        return -1;
    // Like groups are recognised by checksum, so a copy with a different one would not be found by
    // `like_group_on_sheet` for this model. It is reported, yet still returned as made.
    if (strcmp(store->groups[made].compare_cksum, store->groups[model_index].compare_cksum) != 0)
        report_mismatch(frame, model_index, made, full_report);
    return made;
}

// Fills the list from the rows that `measure_mini__list_rows` gives for these units and the
// current filter. The old rows go first, so without a store the list ends up empty.
void build_list(KendavorFrame* frame, const char* units)
{
    wxListCtrl* list = mini_list(frame);
    if (!list)
        return;
    list->DeleteAllItems();
    ::vector* v = &frame->vector;
    const vector_saved* store = meas_modify__current_store(v);
    if (!store)
        return;
    // `AssignImageList` hands the image list over to the control, which deletes it; it must not be
    // deleted here. The pointer stays good for the icons added below.
    auto* images = new wxImageList(15, 15, true);
    wxImage white(15, 15);
    white.SetRGB(wxRect(0, 0, 15, 15), 255, 255, 255);
    // The white square becomes image 0, the blank used by rows that are not items and by items
    // whose icon could not be made.
    images->Add(wxBitmap(white));
    list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    // Each group's two icons (symbol for counts, swatch otherwise), added
    // to the image list once, when the first item that needs one comes.
    int icon_group = -1, symbol_icon = -1, swatch_icon = -1;
    // Returns the image index for an item's row. Only the last group's icons are remembered: a
    // count item followed by an area item of the same group adds two images, and a third item of
    // that group adds none. A group that came back after another one would have its icons added
    // again.
    auto icon_of = [&](int group_index, bool count) {
        if (group_index != icon_group) {
            icon_group = group_index;
            symbol_icon = swatch_icon = -1;
        }
        // A reference, so the index stored below is kept for the group's next item.
        int& slot = count ? symbol_icon : swatch_icon;
        // -1 means not tried yet. A failed icon stores 0, which is not negative, so it is not
        // tried again for the following items of the group.
        if (slot < 0) {
            const measure_group& g = store->groups[group_index];
            // A symbol index of -1 asks for the plain colour swatch; count items pass the group's
            // own symbol.
            const wxImage* icon = symbol_list_icon(true, v, count ? g.symbol_index : -1, g.color);
            slot = icon && icon->IsOk() ? images->Add(wxBitmap(icon->Scale(15, 15))) : 0;
        }
        return slot;
    };
    for (const mini_row& row : measure_mini__list_rows(store, units, v->mini_filter)) {
        int image = 0;
        // Raw kind 3 is "Count", the kind shown by its symbol; the other kinds get the swatch.
        if (row.kind == mini_row::item)
            image = icon_of(row.group_index, store->items[row.item_index].raw_kind == 3);
        // Inserting at the current count appends, which keeps the order of the rows. Column 0
        // holds just the icon and the text goes into column 1.
        long at = list->InsertItem(list->GetItemCount(), wxString(), image);
        list->SetItem(at, 1, wxString::FromUTF8(row.text.c_str()));
        // This is the index `selected_item` reads back, so the list has to be rebuilt whenever
        // item indexes in the store may have shifted.
        list->SetItemData(at, row.item_index);
    }
    // Scrolls to the last row; the test keeps an empty list from asking for row -1.
    if (list->GetItemCount() > 0)
        list->EnsureVisible(list->GetItemCount() - 1);
}

// Starts the window afresh for the open sheet, the filter and the default location. Measuring
// stops and no group is current afterwards, because the rebuilt list has no selected row to match
// one.
void refresh(KendavorFrame* frame)
{
    ::vector* v = &frame->vector;
    no_group(frame);
    char units[51] = "";
    // Without units for this phase and sheet the work ends here: the group is already dropped, but
    // the rows and labels stay as they were.
    if (!meas_modify__scale_units(v, v->current_phase, frame->view.sheet_id, units, sizeof units) ||
        !units[0])
        return;
    build_list(frame, units);
    // Cleared here as well because `setup_tool_state` may return before it reaches this label.
    item_set_label(frame->WIN_KendaCreator, "quantity_on_sheet", wxString());
    setup_tool_state(&frame->session_info, &frame->frame_info, &frame->view, v,
                     frame->WIN_KendaCreator);
    item_enable(frame->WIN_KendaCreator, "ID_mini_vars", false);
}

// Where the window opens: the remembered place, unless none is remembered
// or the window's centre there lies on no display; then beside the main
// window's left edge, 90 pixels below its top, raised to fit the display.
wxPoint opening_position(KendavorFrame* frame, wxWindow* window)
{
    // Both coordinates are filled by the call, which works from the two remembered keys.
    int x = 0, y = 0;
    tool_window_open_position(frame, window, frame->session_info.config, k_left_key, k_top_key,
                              &x, &y);
    return wxPoint(x, y);
}

} // namespace

// Does nothing in basic mode or when the sheet's scale check fails. Otherwise it resets the
// filter, fills the window while it is still hidden, and then shows and places it.
void measure_mini_dialog_open(KendavorFrame* frame)
{
    if (!frame || !frame->WIN_KendaCreator.get())
        return;
    ::session_info* s = &frame->session_info;
    wxWindow* window = frame->WIN_KendaCreator;
    if (frame->vector.basic_mode)
        return;
    trace(s, __LINE__, "almost top of measure_mini_dialog_open");
    if (!m_check_sheet_scale(frame, 3))
        return;
    // Set before `refresh`, because `setup_tool_state` leaves at once while the flag is 0 and the
    // tool labels would not be filled.
    frame->vector.mini_open = 1;
    item_set_max_length(window, "ID_mini_current_loc", 30);
    item_set_max_length(window, "txt_filter", 20);
    item_set_text_quiet(window, "txt_filter", wxString());
    // The stored filter is emptied along with its field; `build_list` reads the stored one, and an
    // old filter would hide rows while the field looks empty.
    frame->vector.mini_filter[0] = 0;
    item_set_text_quiet(window, "ID_mini_current_loc",
                        wxString::FromUTF8(frame->vector.current_location));
    refresh(frame);
    // Worked out before the window is shown, then compared with where it actually appeared, so it
    // is moved only when the two differ.
    const wxPoint at = opening_position(frame, window);
    util_wx_fit_xrc_bitmap(0, "ID_mini_current_loc_pd", window);
    util_wx_fit_xrc_bitmap(1, "ID_kenda_creator_help", window);
    util_wx_fit_xrc_bitmap(1, "ID_close_mini", window);
    window->Show();
    if (window->GetPosition() != at)
        window->Move(at);
    trace(s, __LINE__, "bottom");
}

// May be called when the window is closed or was never made. The flag is cleared in either case,
// which also turns later calls of `setup_tool_state` into no-ops.
void measure_mini_dialog_close(KendavorFrame* frame)
{
    if (!frame)
        return;
    wxWindow* window = frame->WIN_KendaCreator.if_created();
    if (window && window->IsShown())
        window->Hide();
    frame->vector.mini_open = 0;
}

// Without a window nothing is written, so the place remembered earlier stays. The two keys are the
// ones `opening_position` reads.
void measure_mini_save_position(KendavorFrame* frame)
{
    wxWindow* window = frame ? frame->WIN_KendaCreator.if_created() : nullptr;
    if (!window)
        return;
    const wxPoint at = window->GetPosition();
    wxConfigBase* config = frame->session_info.config;
    util_wx_config_write_int(config, k_left_key, at.x);
    util_wx_config_write_int(config, k_top_key, at.y);
    util_wx_config_flush(config);
}

// A hidden or never made window is left alone. On a sheet that passes the scale check the list is
// rebuilt; otherwise the window closes, since its quantities depend on the scale.
void measure_mini_sheet_change(KendavorFrame* frame)
{
    if (!frame || !frame->WIN_KendaCreator.if_created() || !frame->WIN_KendaCreator->IsShown())
        return;
    if (m_check_sheet_scale(frame, 3))
        refresh(frame);
    else
        measure_mini_dialog_close(frame);
}

// Brings the window into line with the tool, the selected row and the current group. It changes no
// group itself, so callers set the current group first and call this last.
void setup_tool_state(::session_info* s, frame_info* f, ::view* w, ::vector* v, wxWindow* window)
{
    trace(s, __LINE__, "__setup_tool_state called", REPORT_DETAIL);
    const vector_saved* store = meas_modify__current_store(v);
    if (!store || !window)
        return;
    if (!v->mini_open) {
        trace(s, __LINE__, "__setup_tool_state, window not open", REPORT_DETAIL);
        return;
    }
    // Next and Undo are enabled only while measuring, and then only if the object can be finished
    // or there is something to undo.
    if (v->measuring) {
        wxString name;
        measure_type_display_name(v->tool, true, &name, nullptr);
        item_set_label(window, "current_tool", name);
        item_enable(window, "ID_new_object", vector__check_finish(f, w, v, false));
        item_enable(window, "ID_undo", vector__can_undo(s, v));
    } else {
        item_set_label(window, "current_tool", wxGetTranslation("None"));
        item_enable(window, "ID_new_object", false);
        item_enable(window, "ID_undo", false);
    }
    wxString quantity;
    bool matched = false;
    const int chosen = selected_item(ui_control<wxListCtrl>(window, "mini_list"));
    measure_item row_item;
    // The index test comes first, so a separator or header row, which gives -1, never reaches the
    // store and leaves the quantity blank.
    if (chosen >= 0 && vector_saved__get_item(store, chosen, &row_item)) {
        measure_group current;
        if (v->current_group_index < 0 ||
            !vector_saved__get_group(store, v->current_group_index, &current)) {
            // A row is chosen but no group is current, so the label tells the user how to make
            // one.
            quantity = wxGetTranslation("<double-click>");
        } else {
            // Looks in the current group for the item that corresponds to the row, as the row's
            // own item may belong to a group on another sheet. Number and expanded description
            // must both agree, ignoring case; the first match ends the loop. A quantity "120" with
            // units "SF" shows as "120 SF".
            for (int i = 0; i < store->item_count && !matched; i++) {
                const measure_item& it = store->items[i];
                if (it.group_id != current.group_id ||
                    strcasecmp(it.item_num, row_item.item_num) != 0 ||
                    strcasecmp(it.expanded_description, row_item.expanded_description) != 0)
                    continue;
                quantity = wxString::FromUTF8(it.quantity) + " " + wxString::FromUTF8(it.units);
                matched = true;
            }
        }
    }
    // Without a match this is an empty text, which removes the quantity of the row chosen before.
    item_set_label(window, "quantity_on_sheet", quantity);
    const bool group = v->current_group_index >= 0;
    item_enable(window, "ID_tool", group);
    // `group__uses_variables` is asked only when a group is current.
    item_enable(window, "ID_mini_vars", group && group__uses_variables(v));
    // Dupe needs a selected row whose item was found in the current group, so a group of that kind
    // is already there to be doubled.
    item_enable(window, "ID_dupe", matched);
}

// For callers that know only the main window as a `wxFrame`; a frame of another class gives a null
// cast and is ignored.
void m_setup_tool_state(wxFrame* main_frame)
{
    // A window never made is not open: nothing to follow.
    auto* frame = dynamic_cast<KendavorFrame*>(main_frame);
    if (frame && frame->WIN_KendaCreator.created())
        setup_tool_state(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector,
                         frame->WIN_KendaCreator);
}

// Runs for a row being selected as well as unselected, so it reads the list's present selection
// instead of the event. An item row leads to its like group on this sheet, if there is one.
void KendavorFrame::OnMini_ListSelected(wxListEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "mini-list select or unselect");
    const vector_saved* store = meas_modify__current_store(&vector);
    if (!store)
        return;
    const int chosen = selected_item(mini_list(this));
    measure_group model;
    if (chosen < 0) {
        no_group(this);
    } else if (model_group(store, chosen, &model) < 0) {
        // The row's item or its group could not be read from the store; the current group and the
        // labels are left untouched.
        trace(s, __LINE__, "bad!!");
        return;
    } else {
        int like = like_group_on_sheet(this, store, model);
        if (like < 0) {
            // No such group here yet: dropping the current one makes the label ask for a double
            // click, and keeps measuring from going on in the group chosen before.
            no_group(this);
        } else {
            // The group becomes current before its tool is resumed, so that new measurements go to
            // it.
            group__set_current(&vector, like);
            resume_like(this, model.compare_cksum);
        }
    }
    setup_tool_state(s, &frame_info, &view, &vector, WIN_KendaCreator);
}

// Makes the missing group of the row's kind and measures on with its tool. The list is not
// rebuilt, so the row stays selected and its quantity can be shown.
void KendavorFrame::OnMini_ListActivated(wxListEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "mini-list double-click");
    const vector_saved* store = meas_modify__current_store(&vector);
    const int chosen = selected_item(mini_list(this));
    measure_group model;
    if (!store || chosen < 0)
        return;
    const int model_index = model_group(store, chosen, &model);
    // If the group already exists, the selection handler has dealt with it; stopping here keeps a
    // repeated double click from adding a second one.
    if (model_index < 0 || like_group_on_sheet(this, store, model) >= 0)
        return;
    if (duplicate_model(this, model_index, true) < 0)
        return;
    resume_like(this, model.compare_cksum);
    setup_tool_state(s, &frame_info, &view, &vector, WIN_KendaCreator);
}

// Makes a further group of the row's kind even though one exists on the sheet, then hands over to
// the Item Creator. Unlike a double click it does not look for a like group.
void KendavorFrame::OnMini_Dupe(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    trace(s, __LINE__, "OnMini_Dupe");
    const vector_saved* store = meas_modify__current_store(&vector);
    const int chosen = selected_item(mini_list(this));
    measure_group model;
    if (!store || chosen < 0)
        return;
    const int model_index = model_group(store, chosen, &model);
    if (model_index < 0)
        return;
    // Measuring ends before the current group changes, so the open tool does not carry on into the
    // duplicate.
    measure_off(this);
    duplicate_model(this, model_index, false);
    // The Item Creator opens whether or not a group was made.
    measure_mini_dialog_close(this);
    m_run_item_creator_dlg(this);
}

// Runs on an edit of the filter field, so typing there also stops measuring and drops the current
// group through `refresh`.
void KendavorFrame::OnMini_FilterChanged(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_FilterChanged");
    // The copy is bounded by the destination's size and must precede `refresh`, which builds the
    // rows from the stored filter.
    util_strncpy(vector.mini_filter, item_text(WIN_KendaCreator, "txt_filter").c_str(),
                 sizeof vector.mini_filter);
    refresh(this);
}

// The location is part of how a like group is found, so a group picked under the old one can no
// longer stay current; `refresh` drops it.
void KendavorFrame::OnMini_CurrentLocationChanged(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_CurrentLocationChanged");
    util_strncpy(vector.current_location, item_text(WIN_KendaCreator, "ID_mini_current_loc").c_str(),
                 sizeof vector.current_location);
    refresh(this);
}

void KendavorFrame::OnMini_CurrentLocationPullDown(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_CurrentLocationPullDown");
    std::string text;
    // Only the field is set here; `OnMini_CurrentLocationChanged` is what stores the location and
    // rebuilds the list. When the menu returns false the field keeps its text.
    if (group_dlg_location_menu(&vector, WIN_KendaCreator, &text))
        item_set_text(WIN_KendaCreator, "ID_mini_current_loc", wxString::FromUTF8(text.c_str()));
}

void KendavorFrame::OnMini_Tool(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_Tool");
    m_run_measure_tool_dlg(this, 0);
    // The tool may have changed in the dialog, so its name and the Next and Undo buttons are set
    // again.
    setup_tool_state(&session_info, &frame_info, &view, &vector, WIN_KendaCreator);
}

void KendavorFrame::OnMini_Vars(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_Vars");
    // Closed first, so this window is hidden and no longer follows the tool while the variables
    // are edited.
    measure_mini_dialog_close(this);
    group_vars__open_dlg(this);
}

void KendavorFrame::OnMini_NewObject(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_NewObject");
    vector__new(&session_info, &frame_info, &view, &vector, false, false);
}

void KendavorFrame::OnMini_Undo(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_Undo");
    vector_undo__point(&session_info, &frame_info, &view, &vector);
}

void KendavorFrame::OnMini_ItemCreator(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_ItemCreator");
    // As with Dupe, this window closes before the Item Creator opens; the default location they
    // share lives in `vector` and survives the change.
    measure_mini_dialog_close(this);
    m_run_item_creator_dlg(this);
}

void KendavorFrame::OnMini_Help(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_Help");
    measure_help_open(&session_info, vector.basic_mode ? "/help_topics/kendacreator.php?mode=basic"
                                                       : "/help_topics/kendacreator.php");
}

void KendavorFrame::OnMini_Close(wxCommandEvent&)
{
    trace(&session_info, __LINE__, "OnMini_Close");
    measure_mini_dialog_close(this);
}
