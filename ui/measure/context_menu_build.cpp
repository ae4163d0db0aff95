// The sheet's context menu: choosing and building it (see the header).
#include "ui/measure/context_menu_build.h"

#include "core/geom_quarter_turn.h"
#include "measure/model/item_calc_group.h"
#include "core/item_formula.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "imaging/rasterizer.h"
#include "imaging/view_geometry.h"
#include "measure/engine/vector_aux_scale.h"
#include "measure/engine/vector_copy.h"
#include "measure/engine/vector_measure.h"
#include "measure/engine/vector_select.h"
#include "measure/model/meas_export_shape_items.h"
#include "measure/model/meas_hit.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"
#include "ui/annot/store/annot_links.h"
#include "ui/annot/store/annot_text.h"
#include "ui/measure/measure_type_names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <strings.h>

#include <wx/intl.h>

namespace {

// The translation of one literal piece of a label, as UTF-8.
std::string tr(const char* english)
{
    return std::string(wxGetTranslation(english).utf8_str());
}

std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Appends rows to a menu.
struct rows {
    // Borrowed from the caller; rows are appended behind whatever the menu already holds.
    context_menu* menu;

    void item(int id, const std::string& label, bool enabled = true)
    {
        menu->items.push_back(context_menu_item{id, label, CONTEXT_ITEM_NORMAL, enabled, false});
    }
    void check(int id, const std::string& label, bool checked)
    {
        menu->items.push_back(context_menu_item{id, label, CONTEXT_ITEM_CHECK, true, checked});
    }
    void separator()
    {
        menu->items.push_back(context_menu_item{0, std::string(), CONTEXT_ITEM_SEPARATOR, true, false});
    }
    // The line that only closes the menu: "[X]" behind `blanks` blanks.
    void close_line(int blanks)
    {
        // `blanks` must not be negative, since the cast would turn -1 into a huge length.
        item(CONTEXT_NO_COMMAND, std::string((size_t)blanks, ' ') + tr("[X]"));
    }
};

// The display name and short name of a measurement's tool.
struct tool_names {
    std::string name;
    std::string short_name;
};

tool_names names_of(int tool)
{
    wxString name, short_name;
    measure_type_display_name(tool, true, &name, &short_name);
    return tool_names{utf8(name), utf8(short_name)};
}

bool selection_exists(const vector* v)
{
    // A group index alone is not a selection: select-multiple mode can be on with no pair picked
    // yet, and then select_count is 0.
    return v->select_group_index != -1 && v->select_count != 0;
}

bool is_area(int tool)
{
    // Only these two tools are offered the deduction rows.
    return tool == MEASURE_TOOL_RECTANGLE || tool == MEASURE_TOOL_POLYGON;
}

const char* deduct_word(bool polygon)
{
    return polygon ? "Polygon" : "Rectangle";
}

// "Delete Single Polygon Deduction" and its copy row.
void deduct_rows(rows& r, bool polygon)
{
    // The label is joined from three pieces that are translated one by one, so each piece, with
    // its blanks, is a translation key of its own.
    r.item(CONTEXT_DEDUCT_DELETE, tr("Delete Single ") + tr(deduct_word(polygon)) + tr(" Deduction"));
    r.item(CONTEXT_DEDUCT_COPY, tr("Copy Single ") + tr(deduct_word(polygon)) + tr(" Deduction"));
}

void edit_mode_row(rows& r, const vector* v)
{
    // Cancel is offered only on the group being edited. With edit mode on for group 2, a click on
    // group 5 gets the row that enters the mode instead.
    if (v->edit_mode && v->context_group == v->current_group_index)
        r.item(CONTEXT_STOP_MEASURING, tr("Cancel Edit Measurements Mode"));
    else
        r.item(CONTEXT_EDIT_MODE, tr("Edit Measurements Mode"));
}

void show_formulas_row(rows& r, const session_info* s)
{
    r.check(CONTEXT_SHOW_FORMULAS, tr("Show Formulas"), s->show_formulas != 0);
}

// Records the measurement hit in the context record (not its group).
void record_hit(vector* v, const view* w, const measure_hit& hit)
{
    v->context_measure = hit.measure_index;
    v->context_shape = hit.shape_start;
    v->context_hit_value_1 = hit.shape_length;
    v->context_hit_value_2 = hit.symbol_angle;
    int first = 0, second = 0;
    // symbol_flags packs two point flags into one number; the context keeps them apart, each in
    // one byte.
    vector_saved__split_point_code(hit.symbol_flags, &first, &second);
    v->context_point_flag_1 = (unsigned char)first;
    v->context_point_flag_2 = (unsigned char)second;
    v->context_sheet_id = vector__sheet_id(w);
}

// Looks for a deduct of measurement n under p; records it when found.
bool record_deduct(vector* v, const vector_saved* store, int n, geom_point p)
{
    bool polygon = false;
    int index = -1, count = 0;
    // On a miss the deduction fields of the context keep their earlier values, so callers may read
    // them only after a true result.
    if (!meas_hit__deduct(store, n, p, &polygon, &index, &count)) return false;
    v->context_deduct_is_polygon = polygon ? 1 : 0;
    v->context_deduct = index;
    v->context_deduct_value = count;
    return true;
}

// The information lines (see context_menu_item_lines) of `item_count`
// items read through `item_at`; a count of -1 means no items were given.
void item_lines(session_info* s, bool show_formulas, int group_index, const measure_group& group,
                int item_count, const std::function<const measure_item&(int)>& item_at,
                const char* header, rows& r)
{
    const std::string copy_mark = tr("[Copy]");
    // Grows along with the rows and holds the same lines without the copy mark. Every one of these
    // rows carries the same command, which puts this whole text on the clipboard, not just the
    // clicked line.
    std::string text;
    if (header && header[0]) {
        r.item(CONTEXT_COPY_ITEM_TEXT, std::string(header) + "     " + copy_mark);
        text += std::string(header) + "\n";
    }
    if (group.work_type[0]) {
        r.item(CONTEXT_COPY_ITEM_TEXT,
               std::string("         - ") + group.work_type + " -      " + copy_mark);
        text += std::string("  - ") + group.work_type + " -  \n";
    }
    // No items and no item list differ: a count of 0 adds no item row at all, while -1 brings in
    // the "Measurement n" line of the else branch.
    if (item_count >= 0) {
        // The formula of the item listed last. Neighbouring items with the same formula share one
        // formula line, added below the last of them: formulas A, A, B give item 1, item 2, A,
        // item 3, B. Items without a formula leave it empty and add no line.
        std::string previous;
        auto formula_line = [&](const std::string& formula) {
            r.item(CONTEXT_COPY_ITEM_TEXT, "          " + formula);
            text += "   " + formula + "\n";
        };
        for (int i = 0; i < item_count; i++) {
            const measure_item& item = item_at(i);
            std::string formula;
            if (show_formulas) {
                char buffer[720] = "";
                if (item_calc_item_text(&item, buffer, (int)sizeof buffer, 0, 1)) formula = buffer;
            }
            // Upper and lower case count as the same formula. The line is written before the
            // current item's row, so it stays below the items it belongs to.
            if (!previous.empty() && strcasecmp(previous.c_str(), formula.c_str()) != 0)
                formula_line(previous);
            previous = formula;
            std::string line;
            if (item.item_num[0]) line += std::string(item.item_num) + ", ";
            if (item.description[0]) line += std::string(item.description) + ", ";
            // The item is const and belongs to the caller's list, so the custom unit name is put
            // into a copy.
            char units[VS_ITEM_UNITS_SIZE];
            snprintf(units, sizeof units, "%s", item.units);
            vector_aux__custom_unit_name(s, units, (int)sizeof units);
            line += std::string(item.quantity) + " " + units;
            r.item(CONTEXT_COPY_ITEM_TEXT, line + "    " + copy_mark);
            text += line + "\n";
        }
        // The last run has no following item that would trigger its formula line.
        if (!previous.empty()) formula_line(previous);
    } else {
        char line[48];
        // Group indexes start at 0 and the shown number at 1, so index 0 reads "Measurement 1".
        snprintf(line, sizeof line, "%s",
                 wxString::Format(wxGetTranslation("Measurement %d"), group_index + 1).utf8_str().data());
        r.item(CONTEXT_COPY_ITEM_TEXT, std::string(line) + "      " + copy_mark);
        text += std::string(line) + "\n";
    }
    r.separator();
    if (s) {
        // The session owns this text. It is released with free, here and in OnCopyItemText, so the
        // new one must come from strdup, and the old one goes before its pointer is overwritten.
        free(s->context_copy_text);
        s->context_copy_text = strdup(text.c_str());
    }
}

// The information lines as the menus G and I add them.
void append_item_lines(session_info* s, int group_index, const measure_group& group,
                       int item_count, const std::function<const measure_item&(int)>& item_at,
                       const char* header, rows& r)
{
    item_lines(s, s->show_formulas != 0, group_index, group, item_count, item_at, header, r);
}

void menu_a(session_info* s, vector* v, rows& r)
{
    r.close_line(37);
    r.item(CONTEXT_JUMP_BACK, tr("Jump Back"), vector_annot_aux__jump_back_depth(s) > 0);
    // The annotation of the open window, not a stored one. OnCopyText reads the same record while
    // that window is shown, so the row is enabled exactly when there is text for it to copy.
    const annot& a = v->annot;
    r.item(CONTEXT_COPY_TEXT, tr("Copy Text"), a.type == ANNOT_TEXTBOX && a.text && a.text[0]);
}

void menu_c(const vector* v, rows& r)
{
    // row_mode changes only the words; both labels run the same command.
    r.item(CONTEXT_CANCEL_DEDUCT,
           v->row_mode ? tr("Stop Drawing Deduction Row") : tr("Stop Copying Deduction"));
    r.item(CONTEXT_NO_COMMAND, tr("Cancel"));
}

void menu_d(frame_info* f, view* w, vector* v, const vector_saved* store, geom_point p, rows& r)
{
    measure_hit hit{};
    // Group -1 and kind 0 mean no limit, so a deduction can be moved on to a measurement of
    // another group.
    if (meas_hit__measure(&w->xform, vector__sheet_id(w), -1, 0, store, p, &hit)) {
        const int tool = store->measurements[hit.measure_index].tool;
        if (hit.measure_index == v->deduct_measure_index && hit.shape_start == v->deduct_shape_start) {
            // The other deduct shape is offered; the context keeps the
            // measurement that started the deductions.
            if (v->tool == MEASURE_TOOL_RECTANGLE)
                r.item(CONTEXT_DRAW_DEDUCT_POLY, tr("Draw Area Deduction Polygons Inside"));
            else
                r.item(CONTEXT_DRAW_DEDUCT_RECT, tr("Draw Area Deduction Rectangles Inside"));
        } else if (is_area(tool)) {
            // An area other than the one being deducted from: it becomes the context measurement,
            // which the two rows below refer to.
            record_hit(v, w, hit);
            r.item(CONTEXT_DRAW_DEDUCT_RECT, tr("Draw Area Deduction Rectangles Inside"));
            r.item(CONTEXT_DRAW_DEDUCT_POLY, tr("Draw Area Deduction Polygons Inside"));
        }
        if (record_deduct(v, store, hit.measure_index, p))
            deduct_rows(r, v->context_deduct_is_polygon != 0);
        r.item(CONTEXT_EDIT_MODE, tr("Edit Measurements Mode"));
    }
    // Only the wording depends on whether the shape in progress can be closed; the command is the
    // same.
    r.item(CONTEXT_CANCEL_DEDUCT, vector__can_close_shape(f, w, v) ? tr("Cancel Drawing Deduction")
                                                                    : tr("Stop Drawing Deductions"));
    r.item(CONTEXT_NO_COMMAND, tr("Cancel"));
}

void menu_e(session_info* s, const vector* v, const annot& a, rows& r)
{
    char type[80] = "";
    vector_annot_aux__type_name(a.type, a.arrow1, a.arrow2, type, (int)sizeof type);
    r.close_line(38);
    const std::string name = tr(type);
    // One command serves both labels, since OnEditAnnot looks at show_hidden itself and either
    // opens the annotation or restores it.
    if (v->show_hidden)
        r.item(CONTEXT_EDIT_ANNOT, tr("Un-Hide ") + name + tr(" Annotation"));
    else
        r.item(CONTEXT_EDIT_ANNOT, tr("Edit ") + name + tr(" Annotation"));
    r.item(CONTEXT_JUMP_BACK, tr("Jump Back"), vector_annot_aux__jump_back_depth(s) > 0);
    // Enabled for an empty text box too; OnCopyText tests the text again before it touches the
    // clipboard.
    r.item(CONTEXT_COPY_TEXT, tr("Copy Text"), a.type == ANNOT_TEXTBOX);
}

void menu_f(const vector* v, rows& r)
{
    deduct_rows(r, v->context_deduct_is_polygon != 0);
    edit_mode_row(r, v);
    r.item(CONTEXT_NO_COMMAND, tr("Cancel"));
}

void selection_tail(rows& r)
{
    // Shared by menus G and H, so that Cancel is at hand whether or not the click hit a selected
    // measurement.
    r.item(CONTEXT_CANCEL_MULTIPLE, tr("Cancel Select Multiple"));
    r.separator();
    r.item(CONTEXT_COPY_VIEW, tr("Copy View"));
    r.item(CONTEXT_COPY_RECTANGLE, tr("Copy Rectangle"));
}

void menu_h(rows& r)
{
    r.close_line(38);
    selection_tail(r);
}

// The drawing rows of a measurement of `tool`: "Copy " + name for a count,
// else "Draw " + name + "s" and, for an area, the two deduction rows.
void drawing_rows(rows& r, int tool, const tool_names& names, bool enabled)
{
    // A count has no area to deduct from, so this one row is all it gets.
    if (tool == MEASURE_TOOL_COUNT) {
        r.item(CONTEXT_DRAW, tr("Copy ") + names.name, enabled);
        return;
    }
    r.item(CONTEXT_DRAW, tr("Draw ") + names.name + tr("s"), enabled);
    if (is_area(tool)) {
        r.item(CONTEXT_DRAW_DEDUCT_RECT, tr("Draw Area Deduction Rectangles Inside"), enabled);
        r.item(CONTEXT_DRAW_DEDUCT_POLY, tr("Draw Area Deduction Polygons Inside"), enabled);
    }
}

void menu_g(session_info* s, view* w, vector* v, const vector_saved* store, bool several_groups,
            rows& r)
{
    // Decides nearly everything below: whose items are listed, whether the scale line appears and
    // whether the rows speak of one shape or of all selected pairs.
    const bool selection = selection_exists(v);
    measure_group group{};
    vector_saved__get_group(store, v->context_group, &group);
    // The items: the selection's, or the context shape's own (read where
    // the shape list holds them: a group may have hundreds).
    int count = 0;
    if (selection) {
        char header[64] = "";
        if (v->select_count > 1)
            snprintf(header, sizeof header, "%s",
                     wxString::Format(wxGetTranslation("%d SELECTED MEASUREMENTS:"), v->select_count)
                         .utf8_str()
                         .data());
        // A null result is passed on as -1, which makes item_lines show the "Measurement n" line
        // instead of items.
        measure_item* items = vector_select__selected_items(v, &count);
        append_item_lines(s, v->context_group, group, items ? count : -1,
                          [items](int i) -> const measure_item& { return items[i]; }, header, r);
        // The lambda reads the array through a plain pointer, so it can be freed only after the
        // rows are built.
        free(items);
    } else {
        shape_item* shapes = meas_export__shape_items(store, v->context_measure, v->context_shape,
                                                      v->context_hit_value_1, &count);
        // Here the measure_item is a member of a larger record. item_lines therefore reads through
        // a function instead of an array, and nothing has to be copied.
        append_item_lines(s, v->context_group, group, shapes ? count : -1,
                          [shapes](int i) -> const measure_item& { return shapes[i].item; }, "", r);
        free(shapes);
    }

    // The scale is worth a line only where the sheet has more than one. A selection may mix
    // scales, so it gets none.
    if (!selection && vector_aux__sheet_scales_differ(w, v)) {
        char scale[201] = "";
        vector_aux__describe_scale(w, v, v->context_measure, scale, (int)sizeof scale);
        r.item(CONTEXT_NO_COMMAND, std::string("         - ") + scale);
    }
    show_formulas_row(r, s);

    // For a selection, too, the context measurement gives the tool and its names; object_menus has
    // already made sure that it is one of the selected pairs.
    const int tool = store->measurements[v->context_measure].tool;
    const tool_names names = names_of(tool);
    const bool full = context_menu__full_rights(s);
    if (full && !selection) {
        r.item(CONTEXT_EDIT_GROUP, tr("Edit Measurement Group"));
        r.item(CONTEXT_REVIEW, tr("Measurement Review"));
        if (several_groups) r.item(CONTEXT_MOVE_TO_BACK, tr("Move Measurement Group to Back"));
        edit_mode_row(r, v);
        drawing_rows(r, tool, names, true);
        // A count is left out because drawing_rows has already given it a "Copy" row.
        if (tool != MEASURE_TOOL_COUNT) r.item(CONTEXT_COPY, tr("Copy Single ") + names.name);
        r.item(CONTEXT_DELETE, tr("Delete Single ") + names.name);
        r.item(CONTEXT_SET_STATUS, tr("Set Status of Single ") + names.name);
    }
    // From two pairs on, the rows act on the whole selection and name its size: 3 pairs give "Move
    // 3 Selected", then the short name and "s".
    if (full && selection && v->select_count > 1) {
        const std::string pairs = std::to_string(v->select_count);
        const std::string what = tr(" Selected ") + names.short_name + tr("s");
        r.item(CONTEXT_MOVE, tr("Move ") + pairs + what);
        r.item(CONTEXT_COPY, tr("Copy ") + pairs + what);
        r.item(CONTEXT_DELETE, tr("Delete ") + pairs + what);
        r.item(CONTEXT_SET_STATUS, tr("Set Status of ") + pairs + what);
    }
    // Without full rights the rows that would change something are still shown, but disabled.
    // Viewing the group and the review stay enabled.
    if (!full) {
        if (!selection) {
            r.item(CONTEXT_EDIT_GROUP, tr("View Measurement Group"));
            r.item(CONTEXT_REVIEW, tr("Measurement Review"));
            if (several_groups)
                r.item(CONTEXT_MOVE_TO_BACK, tr("Move Measurement Group to Back"), false);
            r.item(CONTEXT_EDIT_MODE, tr("Edit Measurements Mode"), false);
            drawing_rows(r, tool, names, false);
        }
        if (tool != MEASURE_TOOL_COUNT) r.item(CONTEXT_COPY, tr("Copy Single ") + names.name, false);
        r.item(CONTEXT_DELETE, tr("Delete Single ") + names.name, false);
        r.item(CONTEXT_SET_STATUS, tr("Set Status of Single ") + names.name, false);
    }
    r.separator();
    // Tests the group index and not the selection: select-multiple mode with nothing picked yet
    // must still offer its Cancel.
    if (v->select_group_index == -1) {
        r.item(CONTEXT_SELECT_MULTIPLE, tr("Select Multiple"));
    } else {
        selection_tail(r);
    }
}

void menu_i(session_info* s, vector* v, const vector_saved* store, rows& r)
{
    measure_group group{};
    vector_saved__get_group(store, v->context_group, &group);
    int count = 0;
    // A legend row stands for a group and not for a shape, so the items are those of the whole
    // group, and no row for a single shape follows.
    measure_item* items = item_calc_group_items(store, v->context_group, 0, &count);
    append_item_lines(s, v->context_group, group, items ? count : -1,
                      [items](int i) -> const measure_item& { return items[i]; }, "", r);
    free(items);
    show_formulas_row(r, s);
    if (context_menu__full_rights(s)) {
        r.item(CONTEXT_EDIT_GROUP, tr("Edit Measurement Group"));
        r.item(CONTEXT_REVIEW, tr("Measurement Review"));
    } else {
        r.item(CONTEXT_EDIT_GROUP, tr("View Measurement Group"));
    }
}

void menu_j(session_info* s, frame_info* f, view* w, vector* v, rows& r)
{
    const bool full = context_menu__full_rights(s);
    r.close_line(74);
    r.item(CONTEXT_DRAW_ANNOT, tr("Draw Annotation"));
    // While hidden annotations are shown the row stays enabled whatever their count, so the
    // display can be switched off again. Otherwise it needs at least one hidden annotation on this
    // sheet.
    if (v->show_hidden)
        r.check(CONTEXT_HIDDEN_ANNOT, tr("Show Hidden Annotations"), true);
    else
        r.item(CONTEXT_HIDDEN_ANNOT, tr("Show Hidden Annotations"),
               meas_modify__hidden_annot_count(v, vector__sheet_id(w)) > 0);
    r.item(CONTEXT_JUMP_BACK, tr("Jump Back"), vector_annot_aux__jump_back_depth(s) > 0);
    if (!f->volume_pdf && full) {
        r.separator();
        r.item(CONTEXT_TURBO_EDIT, tr("Turbo-Edit Sheet Names"));
        r.item(CONTEXT_AUTO_TYPE, tr("Auto-Type Sheet Names"));
    }
    r.separator();
    // It takes both flags to remove the scale and measuring rows. kdv_limited alone keeps them and
    // only disables the two copy rows further down.
    const bool scale_rows = !(s->kdv_limited && s->kdv_no_measure);
    if (scale_rows) {
        r.item(CONTEXT_SET_SCALE, tr("Set Scale"), v->current_phase == s->working_phase);
        if (!s->organizer_mode) {
            r.item(CONTEXT_KENDA_CREATOR, tr("Kenda-Creator"));
            // Measuring is tested before edit mode, so its wording wins when both are on. The
            // command is the same in all three cases and is disabled when neither is on.
            if (v->measuring)
                r.item(CONTEXT_STOP_MEASURING, vector__can_close_shape(f, w, v)
                                                   ? tr("Cancel Measuring")
                                                   : tr("Stop Measuring"));
            else if (v->edit_mode)
                r.item(CONTEXT_STOP_MEASURING, tr("Cancel Edit Measurements Mode"));
            else
                r.item(CONTEXT_STOP_MEASURING, tr("Stop Measuring"), false);
        }
        r.separator();
    }
    r.item(CONTEXT_SHARE_REVIEW, tr("Share with Kendavor Review (Web Page)"));
    r.item(CONTEXT_SHARE_SCOPE, tr("Share with Kendavor Scope (No Quantities)"));
    r.separator();
    if (f->volume_pdf) r.item(CONTEXT_FIND_TEXT, tr("Find Text"));
    r.item(CONTEXT_COPY_VIEW, tr("Copy View"), !s->kdv_limited);
    r.item(CONTEXT_COPY_RECTANGLE, tr("Copy Rectangle"), !s->kdv_limited);
    // Plan sheets only: a specification document's pages are not compared.
    if (!f->volume_pdf) r.item(CONTEXT_COMPARE, tr("Compare with Old Sheet..."));
}

// The limits of the measurement test: the current group while the Review
// window shows one group, the selection's group and kind while a selection
// exists, else everything.
void hit_limits(const session_info* s, const vector* v, const vector_saved* store, int* group,
                int* kind)
{
    *group = -1;
    *kind = 0;
    // The Review limit is tested first and so wins over a selection; the kind then stays 0, which
    // is no limit.
    if (s->review_mode && !s->review_all) {
        *group = v->current_group_index;
    } else if (selection_exists(v)) {
        *group = v->select_group_index;
        *kind = vector_saved__measure_kind(store, v->select_pairs[0].measure_index);
    }
}

// Steps 7 and 8: the annotation and the measurement under sheet point p.
// True when the choice is made (a menu, or no menu in out->which 0).
bool object_menus(session_info* s, frame_info* f, view* w, vector* v,
                  const context_windows& windows, const vector_saved* store, geom_point p,
                  rows& r)
{
    const int sheet = vector__sheet_id(w);
    // Annotations are tested before measurements, so where both lie under the point the annotation
    // gets the menu.
    const int a = meas_hit__annot(&w->xform, sheet, v->show_hidden != 0, v->history_time, store, p);
    if (a >= 0) {
        // True with `which` still 0: the click on an annotation shows no menu and does not fall
        // through to a measurement beneath it.
        if (windows.history_window_open) return true;
        annot peek{};
        if (!vector_saved__peek_annot(store, a, &peek)) return true;
        v->context_annotation = a;
        v->context_sheet_id = sheet;
        r.menu->which = 'E';
        menu_e(s, v, peek, r);
        return true;
    }
    if (v->measuring && vector__check_finish(f, w, v, false)) return false;
    int group = -1, kind = 0;
    hit_limits(s, v, store, &group, &kind);
    measure_hit hit{};
    if (!meas_hit__measure(&w->xform, sheet, group, kind, store, p, &hit)) return false;
    // The hit is not one of the selected pairs, so only the rows of the selection are offered, and
    // the context record is left as it was.
    if (selection_exists(v) &&
        !rasterizer__point_in_list(v->select_pairs, v->select_count, hit.measure_index,
                                   hit.shape_start)) {
        r.menu->which = 'H';
        menu_h(r);
        return true;
    }
    record_hit(v, w, hit);
    // record_hit leaves the group out. The measurement carries its group's id while the context
    // holds an index into the store, hence the two lookups.
    v->context_group = vector_saved__find_group(
        store, vector_saved__measure_group_id(store, hit.measure_index));
    // The order matters: has_deducts spares the search where there is nothing to find, and
    // record_deduct writes to the context only on success. A deduction found here takes precedence
    // over the measurement around it.
    if (hit.has_deducts && record_deduct(v, store, hit.measure_index, p)) {
        r.menu->which = 'F';
        menu_f(v, r);
    } else {
        r.menu->which = 'G';
        menu_g(s, w, v, store, hit.several_groups != 0, r);
    }
    return true;
}

} // namespace

bool context_menu__full_rights(const session_info* s)
{
    // A null session counts as having no full rights.
    return s && s->project_kind != project_kind_internet && s->project_kind != project_kind_document &&
           s->kdv_loaded <= 0;
}

// Picks one menu by testing the cases in a fixed order, the first match winning: open annotation
// window, move mode, deduct mode, annotation or measurement under the pointer, select-multiple
// mode, legend row, blank sheet. On the way it fills the context record in `v`, which the command
// handlers check and use later. `which` 0 with no rows means that no menu is to be shown.
void context_menu__build(session_info* s, frame_info* f, view* w, vector* v,
                         const context_windows& windows, geom_point pointer,
                         geom_point measuring_point, context_menu* out)
{
    out->which = 0;
    out->items.clear();
    // A null `v` gives a null store, so the test below covers both.
    const vector_saved* store = v ? meas_modify__current_store(v) : nullptr;
    if (!s || !f || !w || !store || !image_is_loaded(&w->images)) return;
    rows r{out};
    if (windows.annotation_window_open) {
        out->which = 'A';
        menu_a(s, v, r);
        return;
    }
    // Tested before any hit test: while a selection is being moved, cancelling is the only command
    // offered.
    if (v->move_mode) {
        out->which = 'B';
        r.close_line(37);
        r.item(CONTEXT_CANCEL_MULTIPLE, tr("Cancel Move Selected"));
        return;
    }
    // With tmp_measure_mode set, nothing on the sheet is tested, and only the legend and blank
    // menus remain possible.
    if (!v->tmp_measure_mode) {
        // While measuring or with a selection the caller's measuring point counts, so the menu may
        // refer to another spot than the raw pointer.
        const geom_point at = v->measuring || selection_exists(v) ? measuring_point : pointer;
        geom_point shown{0, 0}, p{0, 0};
        image_screen_to_sheet_clamped(w, at, &shown);
        // Stored shapes are kept unrotated, so the display's rotation is taken out before the hit
        // tests.
        geom_unrotate_point(&w->xform, shown, &p);
        if (v->deduct_mode) {
            // Copy mode with an empty buffer counts as drawing and gets menu D.
            const bool filled = v->copy_mode && vector_copy__has_content(v);
            out->which = filled ? 'C' : 'D';
            if (filled)
                menu_c(v, r);
            else
                menu_d(f, w, v, store, p, r);
            return;
        }
        if (object_menus(s, f, w, v, windows, store, p, r)) return;
        // Nothing was hit, but select-multiple mode is on: its menu takes the place of the legend
        // and blank ones, so that the mode can be left from anywhere on the sheet.
        if (v->select_group_index != -1) {
            out->which = 'H';
            menu_h(r);
            return;
        }
    }
    // The legend is tested with the pointer less the view's margins and not with sheet point p: a
    // pointer x of 250 with a margin of 40 gives 210.
    const geom_point legend_at{pointer.x - w->margin_x, pointer.y - w->margin_y};
    const int row = meas_hit__legend_row(&w->xform, vector__sheet_id(w), store, legend_at);
    if (row >= 0) {
        // A legend row names only a group. Clearing the measurement and shape keeps the commands
        // from acting on those of an earlier menu.
        v->context_measure = -1;
        v->context_shape = -1;
        v->context_group = row;
        v->context_sheet_id = vector__sheet_id(w);
        out->which = 'I';
        menu_i(s, v, store, r);
        return;
    }
    out->which = 'J';
    menu_j(s, f, w, v, r);
}

void context_menu_item_lines(session_info* s, bool show_formulas, int group_index,
                             const measure_group& group, const measure_item* items, int item_count,
                             const char* header, context_menu* menu)
{
    // Adds to the menu without clearing it or setting `which`; the text for the clipboard is
    // replaced as for menus G and I.
    rows r{menu};
    // Null items become a count of -1, so the lambda is never called on a null array. The caller's
    // show_formulas is used here, not the session's setting.
    item_lines(s, show_formulas, group_index, group, items ? item_count : -1,
               [items](int i) -> const measure_item& { return items[i]; }, header, r);
}

const char* context_menu__done_trace(char which)
{
    // Only the legend and blank menus have texts of their own; every other letter, and also 0 for
    // no menu, gets the last one.
    switch (which) {
    case 'I':
        return "done vector_right_up (after legend menu)";
    case 'J':
        return "done vector_right_up (after blank menu)";
    default:
        return "done vector_right_up (after vector menu)";
    }
}
