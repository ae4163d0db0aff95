// Formula variables of a group: the session's list, the values texts and
// the tests for variables in use.
#include "measure/model/group_variables.h"

#include "core/records/session_info.h"
#include "core/bridge_message_box.h"
#include "core/bridge_view_regen.h"
#include "core/item_formula.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "measure/model/annot_legend_refresh.h"
#include "measure/model/group_update.h"
#include "measure/model/group_values.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Gathers the variables named in a group's texts into a list held by the session, gives them
// values and writes these back as the values text of each item. Collecting builds the list afresh,
// names first and values after. Applying walks an item's texts in a fixed order and takes each
// listed value once, tracked by a mark on the shared entry. Saving tries all items on copies
// before it writes the group and the items. The calls that collect for their own use free the list
// again before they return.
const char* const CAPTION = "Kendavor Variables";

// The first variable named in `text`; false when there is none.
bool first_variable(const char* text, char* name, int size)
{
    int position = 0;
    return text && item_calc_next_variable(text, nullptr, &position, name, size) == 1;
}

// The five factor variable texts of an item, in their fixed order.
const char* factor_text(const measure_item& item, int k)
{
    // The order shows in the result, because pairs are appended to the values text as the texts
    // are walked: the description first, then these five.
    switch (k) {
    case 0: return item.mult_var_1;
    case 1: return item.mult_var_2;
    case 2: return item.divisor_var_1;
    case 3: return item.divisor_var_2;
    default: return item.addend_var;
    }
}

// Calls visit(index, item copy) for every item of the group with
// `group_id`, in store order; false when a copy fails or visit says false.
template <class Visit> bool each_group_item(const vector_saved* store, int group_id, Visit visit)
{
    // The count is read once, so a visitor may rewrite an item but must not add or remove any.
    const int count = vector_saved__item_count(store);
    for (int i = 0; i < count; i++) {
        if (vector_saved__item_group_id(store, i) != group_id)
            continue;
        // Each visit gets its own copy; a change reaches the store only when the visitor writes it
        // back.
        measure_item item;
        if (!vector_saved__get_item(store, i, &item) || !visit(i, item))
            return false;
    }
    return true;
}

// Whether the description or one of the five factor texts of an item
// names a variable.
bool item_texts_use_variables(const measure_item& item)
{
    char name[GROUP_VARIABLE_NAME_SIZE];
    if (first_variable(item.description, name, sizeof name))
        return true;
    for (int k = 0; k < 5; k++)
        if (first_variable(factor_text(item, k), name, sizeof name))
            return true;
    return false;
}

// Sets the value of every listed variable named like `name`.
void set_value(session_info* s, const char* name, double value)
{
    // A name that is not listed is ignored, so an old pair in a values text never brings back a
    // variable that the texts no longer name.
    for (int i = 0; i < s->group_variable_count; i++)
        if (!strcasecmp(s->group_variables[i].name, name))
            s->group_variables[i].value = value;
}

// Every name:value pair of a values text (or only the first) into the list.
void take_values(session_info* s, const char* values, bool first_only)
{
    int position = 0;
    char name[GROUP_VARIABLE_NAME_SIZE];
    double value = 0;
    // Pairs are set in text order, so when a name occurs twice the later value stays.
    while (item_calc_next_value(values, &position, name, sizeof name, &value, nullptr, 0)) {
        set_value(s, name, value);
        if (first_only)
            break;
    }
}

// Wraps a description at 60 characters: past that length the last blank
// of the line becomes a line feed. Continuation bytes of UTF-8 characters
// do not count.
void wrap_description(char* text)
{
    int length = 0, blank = -1;
    for (int i = 0; text[i]; i++) {
        const unsigned char c = (unsigned char)text[i];
        if (c == '\n') {
            length = 0;
            blank = -1;
            continue;
        }
        if ((c & 0xC0) == 0x80)
            continue;
        length++;
        // A break needs a blank already passed on this line, so a word longer than 60 characters
        // stays whole and the break falls at the blank after it.
        if (length > 60 && blank >= 0) {
            text[blank] = '\n';
            length = 0;
            // The characters moved to the new line are counted again. In plain ASCII with the last
            // blank at index 55, the limit is passed at index 60, and the new line starts with a
            // length of 5.
            for (int k = blank + 1; k <= i; k++)
                if (((unsigned char)text[k] & 0xC0) != 0x80)
                    length++;
            blank = -1;
            continue;
        }
        if (c == ' ')
            blank = i;
    }
}

void finish_entry(session_info* s, group_variable* entry)
{
    char key[201];
    snprintf(key, sizeof key, "/Group_Variables/Last_Value/%s", entry->name);
    // Preset to 0 so that the entry has a defined value even if the read leaves it alone.
    entry->last_value = 0;
    util_wx_config_read_double(s->config, key, &entry->last_value, 0);
    // The longer markers come first so that the blanks around a break go with it: "a <br> b"
    // becomes two lines without stray blanks. With the bare marker first, the blanks would stay.
    const char* markers[] = {" <br> ", " <br>", "<br> ", "<br>"};
    for (const char* marker : markers)
        util_replace_all(marker, "\n", entry->description, sizeof entry->description);
    // Wrapping has to follow the replacement, because it counts each line from the last line feed.
    wrap_description(entry->description);
}

// Appends the pair of a taken variable; false (after the message) when the
// values text would grow too long.
bool append_taken(session_info* s, measure_item* item, const char* name, const char* message,
                  wxWindow* parent)
{
    // Taking marks the entry as used, so a second mention of the name in the same item yields 0,
    // which the append accepts without adding a pair.
    const double value = group__take_variable_value(s, name);
    if (group__append_nonzero_value(item->values, VS_VALUES_SIZE, name, value))
        return true;
    MessageBox_replace(message, CAPTION, MB_OK | MB_ICON_INFORMATION, parent);
    return false;
}

} // namespace

// Keeps one entry for each name, compared without regard to case, so "Width" and "WIDTH" share one
// and the spelling met first stays. Descriptions from further items are joined to that entry.
void group__collect_variable(session_info* s, const char* name, const char* text,
                             const char* fallback)
{
    if (!s || !name || !name[0])
        return;
    text = text ? text : "";
    fallback = fallback ? fallback : "";
    for (int i = 0; i < s->group_variable_count; i++) {
        group_variable& entry = s->group_variables[i];
        if (strcasecmp(entry.name, name))
            continue;
        if (text[0]) {
            // Descriptions of different items are set apart by an empty line, so "Height" followed
            // by "Wall" gives three lines, the middle one empty.
            if (entry.description[0])
                util_strncat(entry.description, "\n\n", sizeof entry.description);
            util_strncat(entry.description, text, sizeof entry.description);
        } else if (fallback[0]) {
            util_strncat(entry.description, "\n", sizeof entry.description);
            util_strncat(entry.description, fallback, sizeof entry.description);
        }
        return;
    }
    // A new name beyond the maximum is not listed. Taking its value later gives 0, so no pair is
    // written for it.
    if (s->group_variable_count >= GROUP_VARIABLES_MAX)
        return;
    if (!util_array_reserve(s->group_variable_count + 1, &s->group_variables,
                            &s->group_variable_capacity))
        return;
    group_variable& entry = s->group_variables[s->group_variable_count++];
    // Clearing also sets the value to 0, which counts as unset until a values text supplies one.
    memset(&entry, 0, sizeof entry);
    util_strncpy(entry.name, name, sizeof entry.name);
    util_strncpy(entry.description, text[0] ? text : fallback, sizeof entry.description);
}

void group__free_variables(session_info* s)
{
    if (!s)
        return;
    free(s->group_variables);
    s->group_variables = nullptr;
    s->group_variable_count = s->group_variable_capacity = 0;
}

bool group__collect_variables(session_info* s, vector* v, int n)
{
    if (!s)
        return false;
    // Emptied before the group is read, so when that fails the session does not keep the variables
    // of another group.
    group__free_variables(s);
    const vector_saved* store = meas_modify__current_store(v);
    measure_group group;
    if (!store || !vector_saved__get_group(store, n, &group))
        return false;
    char name[GROUP_VARIABLE_NAME_SIZE];
    // The first pass over the items only lists names. Values wait for a second pass, because a
    // value is stored only under a name that is already listed.
    const bool named = each_group_item(store, group.group_id, [&](int, const measure_item& item) {
        int position = 0;
        while (item_calc_next_variable(item.description, nullptr, &position, name, sizeof name))
            group__collect_variable(s, name, item.var_desc, item.description);
        // A factor text contributes just its first variable, while the description contributes
        // each one it names.
        for (int k = 0; k < 5; k++)
            if (first_variable(factor_text(item, k), name, sizeof name))
                group__collect_variable(s, name, "", "");
        return true;
    });
    if (!named)
        return false;
    if (first_variable(group.line_width_var, name, sizeof name))
        group__collect_variable(s, name, "", "");
    const bool valued = each_group_item(store, group.group_id, [&](int, const measure_item& item) {
        take_values(s, item.values, false);
        return true;
    });
    if (!valued)
        return false;
    // The group's own value comes last and overrides those of the items. If the items give W as 4
    // and the group's text starts with W:6, the entry ends at 6.
    take_values(s, group.values, true);
    for (int i = 0; i < s->group_variable_count; i++)
        finish_entry(s, &s->group_variables[i]);
    return true;
}

double group__take_variable_value(session_info* s, const char* name)
{
    if (!s || !name)
        return 0;
    for (int i = 0; i < s->group_variable_count; i++) {
        group_variable& entry = s->group_variables[i];
        if (strcasecmp(entry.name, name))
            continue;
        // A used entry answers 0, the same as a name that is not listed, so a caller cannot tell
        // the two apart. The marks must be cleared before the next item is built.
        if (entry.used)
            return 0;
        entry.used = 1;
        return entry.value;
    }
    return 0;
}

int group__append_nonzero_value(char* values, int capacity, const char* name, double value)
{
    // Zero counts as success without a pair, so unset and repeated variables take no room in the
    // limited values text.
    return value == 0 ? 1 : group__append_value(values, capacity, name, value);
}

bool group__apply_variables_to_item(session_info* s, measure_item* item, wxWindow* parent)
{
    if (!s || !item)
        return false;
    // The text is rebuilt from nothing, so pairs of variables no longer named disappear. With A at
    // 2 and B at 0, a description naming A, B and A again gives "A:2".
    item->values[0] = 0;
    for (int i = 0; i < s->group_variable_count; i++)
        s->group_variables[i].used = 0;
    char message[VS_ITEM_NUM_SIZE + 40];
    snprintf(message, sizeof message, "Too many variables in item %s", item->item_num);
    char name[GROUP_VARIABLE_NAME_SIZE];
    int position = 0;
    while (item_calc_next_variable(item->description, nullptr, &position, name, sizeof name))
        if (!append_taken(s, item, name, message, parent))
            return false;
    for (int k = 0; k < 5; k++)
        if (first_variable(factor_text(*item, k), name, sizeof name) &&
            !append_taken(s, item, name, message, parent))
            return false;
    // The expanded description is made from the values text, so it has to wait until both loops
    // have finished appending.
    item_calc_fill_variables(item->values, item->description, item->expanded_description,
                             VS_DESC_SIZE);
    item_calc_item_quantity(item);
    return true;
}

bool group__save_variables(session_info* s, frame_info* f, vector* v, int n, wxWindow* parent)
{
    vector_saved* store = meas_modify__current_store(v);
    measure_group group;
    if (!s || !store || !vector_saved__get_group(store, n, &group))
        return false;
    // Every item's values text is tried first: one that would not fit
    // stops the save before anything is written, so the group is never
    // left with some items priced at the new values and some at the old.
    const bool fits = each_group_item(store, group.group_id, [&](int, measure_item item) {
        // The visitor takes its item by value, so the trial changes only a copy, although it does
        // show the message and set the used marks.
        return group__apply_variables_to_item(s, &item, parent);
    });
    if (!fits)
        return false;
    // The trial leaves the marks of its last item behind. Without clearing them, a line-width
    // variable that this item also names would be taken as 0.
    for (int i = 0; i < s->group_variable_count; i++)
        s->group_variables[i].used = 0;
    if (group.line_width_var[0]) {
        group.values[0] = 0;
        char name[GROUP_VARIABLE_NAME_SIZE];
        if (first_variable(group.line_width_var, name, sizeof name)) {
            const double value = group__take_variable_value(s, name);
            if (!group__append_nonzero_value(group.values, sizeof group.values, name, value)) {
                MessageBox_replace("Error saving group info", CAPTION, MB_OK | MB_ICON_INFORMATION,
                                   parent);
                return false;
            }
        }
        // The width is worked out from the new values text and must be in the record before it is
        // stored, since the update afterwards reads the group from the store.
        item_calc_group_line_width(&group);
        if (!meas_modify__set_group(v, n, &group)) {
            MessageBox_replace("Error saving group info", CAPTION, MB_OK | MB_ICON_INFORMATION,
                               parent);
            return false;
        }
        group__update(s, group.sheet_id, v, v->current_group_index);
        group__recalc_items(group.sheet_id, v, v->current_group_index);
    }
    report__log(s->log_path, "group_aux", __LINE__, REPORT_TRACE, "setting regen_needed", nullptr);
    bridge_view_regen_all(f);
    // The trial's results were thrown away, so each item is built once more from the store's
    // record and this time written back.
    const bool saved = each_group_item(store, group.group_id, [&](int i, measure_item item) {
        if (!group__apply_variables_to_item(s, &item, parent))
            return false;
        if (!vector_saved__update_item(store, n, i, &item)) {
            MessageBox_replace("Error saving item info", CAPTION, MB_OK | MB_ICON_INFORMATION,
                               parent);
            return false;
        }
        return true;
    });
    if (!saved)
        return false;
    // Comes after the last item write, so that it works on the final records.
    update_compare(v, v->current_phase, n, nullptr);
    return true;
}

// Neither result is looked at: the legend is refreshed and the list freed even when collecting or
// saving stopped early.
void group__apply_variables(session_info* s, frame_info* f, vector* v, int n, int sheet_id,
                            wxWindow* parent)
{
    group__collect_variables(s, v, n);
    group__save_variables(s, f, v, n, parent);
    vector_annot_aux__legend_refresh(v, sheet_id);
    group__free_variables(s);
}

// Values come from the stored group, but the item passed in is changed in place and not stored,
// which is left to the caller. A variable that only this item names is not in the list and gets no
// pair.
bool group__apply_variables_to_record(session_info* s, vector* v, int n, measure_item* item,
                                      wxWindow* parent)
{
    group__collect_variables(s, v, n);
    const bool result = group__apply_variables_to_item(s, item, parent);
    group__free_variables(s);
    return result;
}

bool group__update_item(session_info* s, frame_info* f, vector* v, const measure_item* item,
                        int n, int i, int sheet_id, wxWindow* parent)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || v->basic_mode || !item)
        return false;
    // The changed item must be in the store first, because collecting reads names and values from
    // there.
    if (!vector_saved__update_item(store, n, i, item))
        return false;
    // Applying the variables refreshes the legend; the checksum is renewed
    // here too, since the apply stops early when the group cannot be read.
    group__apply_variables(s, f, v, n, sheet_id, parent);
    update_compare(v, v->current_phase, n, nullptr);
    return true;
}

bool group__item_uses_variables(const measure_item* item)
{
    if (!item)
        return false;
    char name[GROUP_VARIABLE_NAME_SIZE];
    // The item's own line-width text counts here, whereas the test for a whole group looks at the
    // group's line-width text instead.
    return first_variable(item->line_width_var, name, sizeof name) ||
           item_texts_use_variables(*item);
}

bool group__uses_variables(const vector* v)
{
    const vector_saved* store = meas_modify__current_store(v);
    measure_group group;
    if (!store || !vector_saved__get_group(store, v->current_group_index, &group))
        return false;
    char name[GROUP_VARIABLE_NAME_SIZE];
    if (first_variable(group.line_width_var, name, sizeof name))
        return true;
    for (int i = 0; i < store->item_count; i++)
        if (store->items[i].group_id == group.group_id && item_texts_use_variables(store->items[i]))
            return true;
    return false;
}

bool group__has_unset_variables(session_info* s, vector* v, int n)
{
    // Collecting replaces the session's list and the end of this method frees it, so a list that a
    // caller still needs must be collected again afterwards.
    if (!group__collect_variables(s, v, n))
        return false;
    bool unset = false;
    // An entered 0 cannot be told from a missing value, so both count as unset.
    for (int i = 0; i < s->group_variable_count; i++)
        if (s->group_variables[i].value == 0)
            unset = true;
    group__free_variables(s);
    return unset;
}

void group__variable_list_text(const char* text, char* out, int size)
{
    if (!out || size <= 0)
        return;
    out[0] = 0;
    // A larger buffer is treated as one of the list size, so long lists are cut at the same place
    // for it.
    if (size > GROUP_VARIABLE_LIST_SIZE)
        size = GROUP_VARIABLE_LIST_SIZE;
    char name[GROUP_VARIABLE_NAME_SIZE];
    int position = 0;
    // Each mention gives its own line, repeats included: WALL_HEIGHT becomes "WALL HEIGHT: "
    // followed by a line feed.
    while (text && item_calc_next_variable(text, nullptr, &position, name, sizeof name)) {
        util_replace_char('_', ' ', name);
        util_strncat(out, name, size);
        util_strncat(out, ": \n", size);
    }
}

double group__parse_number(const char* text)
{
    double value = 0;
    // At most 19 characters are accepted. A missing, longer or unreadable text gives 0, which the
    // variable list treats as unset.
    if (!text || strlen(text) >= 20 || !util_wx_parse_double(text, &value))
        return 0;
    return value;
}
