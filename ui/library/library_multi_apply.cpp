// Applying an edit of several library entries; see the header.
#include "ui/library/library_multi_apply.h"

#include "core/bridge_message_box.h"
#include "measure/model/item_calc_group.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "measure/model/group_item_formula.h"
#include "ui/library/library_window_calls.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_item_copy.h"

#include <cstdio>
#include <cstring>

// Carries one edit over to several listed entries and stores them row by row. Three items take
// part: M, the session's multi_ref; N, the edited item; and C, a copy of the row's entry that
// receives only what differs from M, with some fields taken from the session's multi_choice
// instead of N. path_of then picks how C is stored, depending on whether the row is an alias,
// whether the entry is own or shared, and on the answer about copies, which is asked before the
// first write. A second entry point sets the raw kind and units of own entries without this
// comparison.
static const char* const source_name = "library_multi";

void library_multi__ask_update_copies(int* answer, wxWindow* parent)
{
    int button = MessageBox_replace("One or more selected entries have multiple copies, update all?",
                                    "Kendavor", MB_YES | MB_NO | MB_CANCEL | MB_ICON_QUESTION, parent);
    // Anything but Yes or No counts as cancel, -1, which library_multi__apply_save acts on before
    // storing a row.
    if (answer)
        *answer = button == MB_YES ? 1 : button == MB_NO ? 0 : -1;
}

// A factor changed when its value or its variable differs from M's.
static void apply_factor(double n_value, const char* n_var, double m_value, const char* m_var,
                         double* value, char* var)
{
    // Value and variable travel as a pair. With M at 2, N at 3 and a row holding 5, the row
    // becomes 3; with N still 2 and the same variable, it keeps 5. A change of the variable alone
    // also copies N's value over the row's.
    if (n_value != m_value || strcmp(n_var, m_var) != 0) {
        *value = n_value;
        util_strncpy(var, n_var, VS_VAR_SIZE);
    }
}

// Puts the fields changed between M and N (and the choices) into C.
static void apply_changes(const measure_item* m, const measure_item* n, const multi_choice_set* ch,
                          measure_item* c)
{
    apply_factor(n->mult_1, n->mult_var_1, m->mult_1, m->mult_var_1, &c->mult_1, c->mult_var_1);
    apply_factor(n->mult_2, n->mult_var_2, m->mult_2, m->mult_var_2, &c->mult_2, c->mult_var_2);
    apply_factor(n->divisor_1, n->divisor_var_1, m->divisor_1, m->divisor_var_1, &c->divisor_1,
                 c->divisor_var_1);
    apply_factor(n->divisor_2, n->divisor_var_2, m->divisor_2, m->divisor_var_2, &c->divisor_2,
                 c->divisor_var_2);
    apply_factor(n->addend, n->addend_var, m->addend, m->addend_var, &c->addend, c->addend_var);
    apply_factor(n->line_width, n->line_width_var, m->line_width, m->line_width_var,
                 &c->line_width, c->line_width_var);
    if (strcmp(n->units, m->units) != 0)
        util_strncpy(c->units, n->units, sizeof c->units);
    if (n->labor_unit != m->labor_unit)
        c->labor_unit = n->labor_unit;
    if (ch->prec != m->precision)
        c->precision = ch->prec;
    if (ch->round_up != m->round_up)
        c->round_up = ch->round_up;
    if (ch->symbol_id != m->symbol_id) {
        // The chooser's symbols are the own library's, and a copy saved as
        // an entry finds its symbol in the library of its source.
        c->symbol_id = ch->symbol_id;
        c->source_id = 0;
    }
    // Switching colour off copies only the flag and leaves the row's r, g and b. When M and the
    // choice both have a colour, the branch below acts on a differing channel and gives the row
    // that colour even if it had none.
    if (ch->has_color != m->has_color) {
        c->has_color = ch->has_color;
        if (ch->has_color) {
            c->r = ch->r;
            c->g = ch->g;
            c->b = ch->b;
        }
    } else if (ch->has_color == 1 && (ch->r != m->r || ch->g != m->g || ch->b != m->b)) {
        c->has_color = 1;
        c->r = ch->r;
        c->g = ch->g;
        c->b = ch->b;
    }
}

static void take_tags(measure_item* c, const char* tag_1, const char* tag_2, const char* tag_3)
{
    util_strncpy(c->tag_1, tag_1, sizeof c->tag_1);
    util_strncpy(c->tag_2, tag_2, sizeof c->tag_2);
    util_strncpy(c->tag_3, tag_3, sizeof c->tag_3);
}

// The three ways a row is stored.
enum row_path { PATH_LEAVE, PATH_UPDATE, PATH_SEPARATE_ALIAS, PATH_SEPARATE_OWN };

static row_path path_of(session_info* s, const library_listing& row, const measure_item* e,
                        int answer)
{
    // For an alias row, PATH_UPDATE changes the entry behind it, so its other listings change too;
    // that needs an own entry and an answer other than No. An alias of a shared entry is separated
    // whatever the answer.
    if (row.alias_rowid > 0)
        return e->source_id == 0 && answer != 0 ? PATH_UPDATE : PATH_SEPARATE_ALIAS;
    if (e->source_id != 0)
        return PATH_LEAVE;
    // Only a No splits an own entry, and only while it still has an alias. The check runs per row,
    // so an alias removed by an earlier row is taken into account.
    if (answer == 0 && library_db__first_own_alias(&s->item_db, e->entry_id) > 0)
        return PATH_SEPARATE_OWN;
    return PATH_UPDATE;
}

// Stores one row by its path. false when a step failed.
static bool store_row(session_info* s, vector* v, const library_listing& row, const measure_item* e,
                      row_path path, measure_item* c, wxWindow* main_frame)
{
    library_alias alias;
    switch (path) {
    case PATH_LEAVE:
        return true;
    case PATH_UPDATE:
        // C gets the entry's own tags, so an edit reached through an alias does not move the entry
        // to the alias's place.
        take_tags(c, e->tag_1, e->tag_2, e->tag_3);
        return library__edit_entry(s, v, 0, row.entry_id, -1, c, nullptr) == 1;
    case PATH_SEPARATE_ALIAS:
        if (!library_db__get_alias(&s->item_db, row.alias_rowid, &alias))
            return false;
        take_tags(c, alias.tag_1, alias.tag_2, alias.tag_3);
        return library_db__delete_alias(&s->item_db, alias.rowid) &&
               library__save_item(s, v, c, 1, main_frame) == 1;
    case PATH_SEPARATE_OWN: {
        int first = library_db__first_own_alias(&s->item_db, e->entry_id);
        library_item_ptr entry = library_item_new();
        if (first <= 0 || !entry || !library_db__get_alias(&s->item_db, first, &alias) ||
            !library_db__get_entry(&s->item_db, 0, e->entry_id, entry.get()))
            return false;
        // Order matters: C takes the entry's tags before they are overwritten with the alias's.
        // For an entry at tags A with its first alias at B, the entry moves to B with its old
        // values, the alias goes, and C is saved at A with the edited ones.
        take_tags(c, entry->tag_1, entry->tag_2, entry->tag_3);
        take_tags(entry.get(), alias.tag_1, alias.tag_2, alias.tag_3);
        return library_db__update_entry(&s->item_db, entry.get()) &&
               library_db__delete_alias(&s->item_db, alias.rowid) &&
               library__save_item(s, v, c, 1, main_frame) == 1;
    }
    }
    return false;
}

// Asks the copies question when some row lists an own entry that has
// copies. -1 cancel, 0 No, 1 Yes or no question; -2 when an entry cannot
// be read.
static int copies_answer(session_info* s, const library_listing* rows, int count, measure_item* e,
                         wxWindow* main_frame)
{
    // Stops at the first own entry with copies, so the question appears once at most and its
    // answer holds for the whole selection. Shared entries do not raise it.
    for (int i = 0; i < count; ++i) {
        if (!library_db__get_entry(&s->item_db, rows[i].source_id, rows[i].entry_id, e))
            return -2;
        bool copies = e->source_id == 0 &&
                      (rows[i].alias_rowid > 0 ||
                       library_db__first_own_alias(&s->item_db, e->entry_id) > 0);
        if (copies) {
            int answer = -1;
            library_multi__ask_update_copies(&answer, main_frame);
            return answer;
        }
    }
    return 1;
}

library_multi_result library_multi__apply_save(session_info* session, vector* vec,
                                               const library_listing* rows, int count,
                                               const measure_item* edited, wxWindow* main_frame)
{
    library_multi_result result = {0, false, false, false};
    if (!session || !vec || !edited || (count > 0 && !rows))
        return result;
    report__log(session->log_path, source_name, __LINE__, REPORT_TRACE, "apply save", nullptr);
    library_item_ptr e = library_item_new(), c = library_item_new();
    if (!e || !c)
        return result;
    int answer = copies_answer(session, rows, count, e.get(), main_frame);
    if (answer == -1) {
        result.cancelled = true;
        result.reopen = true;
        library__open_dlg(main_frame);
        return result;
    }
    for (int i = 0; answer != -2 && i < count; ++i) {
        const library_listing& row = rows[i];
        // Read afresh for each row, because storing an earlier row may have changed the same
        // entry.
        bool ok = library_db__get_entry(&session->item_db, row.source_id, row.entry_id, e.get()) == 1;
        if (ok) {
            row_path path = path_of(session, row, e.get(), answer);
            memset(c.get(), 0, sizeof(measure_item));
            item_calc_copy_item(c.get(), e.get());
            apply_changes(&session->multi_ref, edited, &session->multi_choice, c.get());
            // A row is stored whole or not at all: separating deletes a
            // listing before the save that takes its place.
            ok = item_db__exec(&session->item_db, "SAVEPOINT multi_row") == 1;
            if (ok) {
                ok = store_row(session, vec, row, e.get(), path, c.get(), main_frame);
                if (!ok)
                    item_db__exec(&session->item_db, "ROLLBACK TO multi_row");
                // ROLLBACK TO undoes the row but keeps the savepoint open, so RELEASE follows on
                // both outcomes.
                item_db__exec(&session->item_db, "RELEASE multi_row");
            }
        }
        // The first failure ends the run, and rows stored before it stay stored. If the third of
        // five fails, the message says 2 of 5.
        if (!ok) {
            result.failed = true;
            break;
        }
        result.stored++;
    }
    if (answer == -2)
        result.failed = true;
    if (result.failed) {
        char message[200];
        snprintf(message, sizeof message,
                 "Editing the entries stopped at an error: %d of %d selected entries were saved.",
                 result.stored, count);
        MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION, main_frame);
    }
    result.reopen = true;
    library__open_dlg(main_frame);
    return result;
}

// Works through the rows in order and returns false at the first entry that cannot be read or
// whose units are not accepted. No savepoint is set here, so entries stored before that are not
// rolled back. Null units are treated as empty text.
bool library_multi__apply_input(session_info* session, vector* vec, const library_listing* rows,
                                int count, int raw_kind, const char* units, wxWindow* main_frame)
{
    if (!session || !vec || (count > 0 && !rows))
        return false;
    report__log(session->log_path, source_name, __LINE__, REPORT_TRACE, "apply input", nullptr);
    library_item_ptr e = library_item_new();
    if (!e)
        return false;
    for (int i = 0; i < count; ++i) {
        const library_listing& row = rows[i];
        if (!library_db__get_entry(&session->item_db, row.source_id, row.entry_id, e.get()))
            return false;
        if (e->source_id != 0)
            continue;
        e->raw_kind = raw_kind;
        if (!group__set_raw_units(units ? units : "", e.get()))
            return false;
        group__reset_item_formula(e.get(), units ? units : "", true);
        library__edit_entry(session, vec, row.source_id, row.entry_id, row.alias_rowid, e.get(),
                            main_frame);
    }
    return true;
}
