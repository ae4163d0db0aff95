// Generating item numbers (item_nums_rules.h).
#include "ui/items/item_nums_rules.h"

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/model/group_variables.h"
#include "measure/model/meas_write_save.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/library_item_numbers.h"
#include "ui/library/store/library_edit.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Finds the items that have a description but no number, and numbers them phase by phase.
// Descriptions that differ only in ASCII case count as one entry across all phases.
// gen_item_nums__candidates lists the entries, gen_item_nums__check makes sure that equal
// descriptions stand for equal items, and gen_item_nums__run gives out the numbers; the run does
// not check by itself, so the caller must do so first. Phase counts are held to 1 to 12, the size
// of the arrays used here, and an item that cannot be read stops each of the three.
enum { MAX_STORES = 12, PREFIX_CHARACTERS = 5 };

// Folds only A to Z, so "Wall Outlet" equals "WALL outlet" while any other byte must match
// exactly. A shorter text differs at its terminator, so the loop never reads past either end.
bool same_text_folded(const char* a, const char* b)
{
    for (;; a++, b++) {
        char x = *a >= 'A' && *a <= 'Z' ? (char)(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? (char)(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// Gives null for a missing vector, a missing store table or a phase outside 0 to 11.
const vector_saved* store_of(const vector* v, int phase)
{
    return v && v->phase_stores && phase >= 0 && phase < MAX_STORES ? v->phase_stores[phase]
                                                                   : nullptr;
}

// 0 becomes 1 and 15 becomes 12, so loops over the result stay inside arrays of MAX_STORES
// entries.
int clamp_phases(int phase_count)
{
    return phase_count < 1 ? 1 : phase_count > MAX_STORES ? MAX_STORES : phase_count;
}

// The index of the first candidate of `store` carrying `description`; -1
// when none, -2 when an item cannot be read.
int first_candidate(const vector_saved* store, const std::string& description,
                    measure_item* item)
{
    int count = vector_saved__item_count(store);
    for (int m = 0; m < count; m++) {
        if (!vector_saved__get_item(store, m, item))
            return -2;
        // On a match `item` holds the record found, which the run then numbers and stores. A
        // numbered item is no longer a candidate, so a later search passes over it.
        if (gen_item_nums__is_candidate(*item) &&
            same_text_folded(item->description, description.c_str()))
            return m;
    }
    return -1;
}

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "items", line, REPORT_TRACE, text, nullptr);
}

// Writes item m of phase `phase` back through the group-item update, with
// that phase made current for it. False when its group cannot be read or
// the store refused it.
bool store_item(session_info* s, frame_info* f, vector* v, int phase, int m,
                const measure_item& item, measure_group* group, wxWindow* parent)
{
    const vector_saved* store = store_of(v, phase);
    int n = vector_saved__lookup_group(store, item.group_id);
    if (n < 0 || !vector_saved__get_group(store, n, group))
        return false;
    // The update is made with the item's phase as the current one. The shown phase is put back
    // before returning, whether or not the store took the item.
    const int kept = v->current_phase;
    v->current_phase = phase;
    bool stored = group__update_item(s, f, v, &item, n, m, group->sheet_id, parent);
    v->current_phase = kept;
    return stored;
}

// Adds the numbered item to the user's own library as the group draws it.
bool add_to_library(session_info* s, vector* v, int phase, const measure_item& item,
                    const measure_group& group, wxWindow* parent)
{
    // Pure blue is passed on as no colour of its own; even (0, 0, 254) counts as a colour and is
    // handed over.
    const rgb_color blue{0, 0, 255};
    const bool has_color =
        group.color.r != blue.r || group.color.g != blue.g || group.color.b != blue.b;
    symbol_def symbol;
    // Symbol indexes start at 1, so 0 means none. `symbol` is filled only by a successful read,
    // and its address is passed on only in that case.
    const bool has_symbol =
        group.symbol_index >= 1 && vector_saved__get_symbol(store_of(v, phase), group.symbol_index,
                                                            &symbol);
    return library__save_entry(&s->item_db, v, "", "", "", has_color ? &group.color : nullptr,
                               group.line_width, group.line_width_var,
                               has_symbol ? &symbol : nullptr, &item, 1, parent) != 0;
}

// Writes the stores changed in phases other than the shown one (the main
// timer writes only the shown phase's).
void save_other_phases(session_info* s, frame_info* f, vector* v, const bool* changed, int count)
{
    const int kept = v->current_phase;
    for (int p = 0; p < count; p++) {
        if (!changed[p] || p == kept)
            continue;
        v->current_phase = p;
        // Without frame information the volume is given as -1.
        measure_save_retry(s, v, f ? f->volume_id : -1);
    }
    v->current_phase = kept;
}

} // namespace

bool gen_item_nums__is_candidate(const measure_item& item)
{
    return !item.item_num[0] && item.description[0];
}

bool gen_item_nums__candidates(const vector* v, int phase_count,
                               std::vector<std::string>* descriptions)
{
    descriptions->clear();
    auto item = std::make_unique<measure_item>();
    for (int p = 0; p < clamp_phases(phase_count); p++) {
        const vector_saved* store = store_of(v, p);
        int count = vector_saved__item_count(store);
        for (int m = 0; m < count; m++) {
            // The list may already hold descriptions from earlier items, so it must not be used
            // after a false result.
            if (!vector_saved__get_item(store, m, item.get()))
                return false;
            if (!gen_item_nums__is_candidate(*item))
                continue;
            // The first spelling met is the one listed: "Duplex Outlet" in phase 0 and "duplex
            // outlet" in phase 2 give the single entry "Duplex Outlet".
            bool listed = false;
            for (const std::string& d : *descriptions)
                listed = listed || same_text_folded(d.c_str(), item->description);
            if (!listed)
                descriptions->push_back(item->description);
        }
    }
    return true;
}

void gen_item_nums__prefix(const char* typed, char* prefix, int size)
{
    if (!prefix || size <= 0)
        return;
    // Cleared before anything is examined, so each early return leaves an empty prefix.
    prefix[0] = 0;
    if (!typed)
        return;
    // The first five characters (a character is one UTF-8 sequence); any
    // that is not an ASCII letter makes the prefix invalid.
    char cut[PREFIX_CHARACTERS + 1];
    int length = 0;
    // "ABCDEFG" gives "ABCDE" and "AB1" gives an empty prefix. "ABCDE1" gives "ABCDE", since the
    // sixth character is never looked at.
    for (const char* c = typed; *c && length < PREFIX_CHARACTERS; c++) {
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z')))
            return;
        cut[length++] = *c;
    }
    cut[length] = 0;
    util_strncpy(prefix, cut, size);
}

int gen_item_nums__number(const char* typed)
{
    if (!typed)
        return 0;
    char* end = nullptr;
    // Reads leading digits and ignores the rest: "12ab" gives 12, and "ab" or an empty text gives
    // 0. Values beyond int are held at its limits, so 3000000000 gives 2147483647; strtoll itself
    // stops at the ends of long long, so longer input ends there too.
    long long value = strtoll(typed, &end, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

bool gen_item_nums__next_free(session_info* s, const vector* v, int phase_count)
{
    // Only the first `count` entries are filled, and the search is told that count.
    const vector_saved* stores[MAX_STORES];
    int count = clamp_phases(phase_count);
    for (int p = 0; p < count; p++)
        stores[p] = store_of(v, p);
    return item_num_next_free_in(s, stores, count);
}

// Compares how the quantity is built, plus labor unit and line width, and leaves the description
// out because callers match that first. Numbers must be exactly equal; there is no tolerance.
bool gen_item_nums__same_item(const measure_item& a, const measure_item& b)
{
    return a.raw_kind == b.raw_kind && a.mult_1 == b.mult_1 && a.mult_2 == b.mult_2 &&
           a.divisor_1 == b.divisor_1 && a.divisor_2 == b.divisor_2 && a.addend == b.addend &&
           a.labor_unit == b.labor_unit && a.line_width == b.line_width &&
           strcmp(a.raw_units, b.raw_units) == 0 && strcmp(a.mult_var_1, b.mult_var_1) == 0 &&
           strcmp(a.mult_var_2, b.mult_var_2) == 0 &&
           strcmp(a.divisor_var_1, b.divisor_var_1) == 0 &&
           strcmp(a.divisor_var_2, b.divisor_var_2) == 0 &&
           strcmp(a.addend_var, b.addend_var) == 0;
}

// Returns 1 when every selected description is consistent, 0 with the description in `conflict`
// when two of its items differ, and -1 when an item cannot be read. An empty selection gives 1.
int gen_item_nums__check(const vector* v, int phase_count,
                         const std::vector<std::string>& selected, std::string* conflict)
{
    auto model = std::make_unique<measure_item>();
    auto item = std::make_unique<measure_item>();
    for (const std::string& description : selected) {
        // The first match becomes the model and each later one, in whatever phase, is compared
        // with it alone. That is enough, since items equal to the model are equal to each other.
        bool have_model = false;
        for (int p = 0; p < clamp_phases(phase_count); p++) {
            const vector_saved* store = store_of(v, p);
            int count = vector_saved__item_count(store);
            for (int m = 0; m < count; m++) {
                if (!vector_saved__get_item(store, m, item.get()))
                    return -1;
                if (!gen_item_nums__is_candidate(*item) ||
                    !same_text_folded(item->description, description.c_str()))
                    continue;
                if (!have_model) {
                    *model = *item;
                    have_model = true;
                } else if (!gen_item_nums__same_item(*model, *item)) {
                    if (conflict)
                        *conflict = description;
                    return 0;
                }
            }
        }
    }
    return 1;
}

int gen_item_nums__run(session_info* s, frame_info* f, vector* v, int phase_count,
                       const std::vector<std::string>& selected, wxWindow* parent,
                       int* numbered)
{
    const int phases = clamp_phases(phase_count);
    bool changed[MAX_STORES] = {};
    int added = 0, given = 0;
    bool unreadable = false;
    auto item = std::make_unique<measure_item>();
    auto group = std::make_unique<measure_group>();
    // Without a free number at the start, neither loop runs and the result is 0.
    bool go_on = gen_item_nums__next_free(s, v, phases);
    for (size_t e = 0; e < selected.size() && go_on; e++) {
        for (int p = 0; p < phases && go_on; p++) {
            int m = first_candidate(store_of(v, p), selected[e], item.get());
            if (m == -2) {
                trace(s, __LINE__, "gen_item_nums__run: an item could not be read");
                unreadable = true;
                go_on = false;
                break;
            }
            if (m < 0)
                continue;
            // Changes only the local copy; the stored item gets its number when store_item
            // succeeds.
            util_strncpy(item->item_num, s->item_num_gen.result, sizeof item->item_num);
            // After a failed store the generator is not moved on, so the same number goes to the
            // next item.
            if (!store_item(s, f, v, p, m, *item, group.get(), parent)) {
                trace(s, __LINE__, "gen_item_nums__run: the item could not be stored");
                continue;
            }
            changed[p] = true;
            given++;
            // The next number after the one just given out, so none is
            // given twice; no free number left ends the run.
            if (s->item_num_gen.next_number < INT_MAX) {
                s->item_num_gen.next_number++;
                go_on = gen_item_nums__next_free(s, v, phases);
            } else {
                go_on = false;
            }
            // A failed library entry does not undo the number: the item counts as given but not as
            // added, so the two totals can differ.
            if (add_to_library(s, v, p, *item, *group, parent))
                added++;
        }
    }
    // Also reached when an unreadable item ended the run, so numbers already given in other phases
    // are still written.
    save_other_phases(s, f, v, changed, phases);
    if (numbered)
        *numbered = given;
    // -1 takes the place of the count of entries added before the failure; `numbered` still tells
    // how many items got a number.
    return unreadable ? -1 : added;
}
