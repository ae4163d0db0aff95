// Editing the listings of library entries: an edited entry or one of its
// aliases, moving a listing to other tags, deleting a listing, item
// numbers, clearing the own library, and the changed flag.
#include "ui/library/store/library_edit.h"

#include "core/records/session_info.h"
#include "measure/model/item_calc_group.h"
#include "core/util_string.h"
#include "core/records/vector.h"
#include "ui/library/store/library_db.h"
#include "ui/library/store/library_item_copy.h"
#include "ui/library/store/library_limits.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

static void copy_tags(measure_item* item, const char* tag_1, const char* tag_2, const char* tag_3)
{
    util_strncpy(item->tag_1, tag_1, sizeof item->tag_1);
    util_strncpy(item->tag_2, tag_2, sizeof item->tag_2);
    util_strncpy(item->tag_3, tag_3, sizeof item->tag_3);
}

void library__set_changed(vector* vec)
{
    if (vec && vec->library)
        vec->library->changed = 1;
}

int library__is_changed(vector* vec)
{
    return vec && vec->library ? vec->library->changed : 0;
}

void library__clear_changed(vector* vec)
{
    if (vec && vec->library)
        vec->library->changed = 0;
}

// The edited own entry (0, entry_id), listed under `old` tags, now equals
// entry (other_source, other_id).
static int handle_clash(sqlite3** db, vector* vec, int entry_id, const measure_item* old,
                        int exact, int other_source, int other_id, wxWindow* parent)
{
    // Nothing is written in this case, yet 1 is returned because the edit is finished: the equal
    // entry already stands for it. Without a parent window this happens silently.
    if (exact) {
        if (parent)
            library__save_prompt(other_source != 0 ? LIBRARY_PROMPT_DUPLICATE_SHARED
                                                   : LIBRARY_PROMPT_DUPLICATE_OWN,
                                 parent);
        return 1;
    }
    // The other entry becomes the one entry behind every listing.
    if (library_db__find_alias(db, other_source, other_id, old->tag_1, old->tag_2, old->tag_3) == 0) {
        // Source 0 makes this an own alias even when the other entry belongs to a shared library.
        // It keeps the place in the library where the edited entry was listed.
        if (!library_db__insert_alias(db, 0, other_source, other_id, old->tag_1, old->tag_2, old->tag_3))
            return 0;
        library__set_changed(vec);
    }
    int rowid;
    // Each pass deletes the alias it fetched, so the next call yields the following one until none
    // is left. Every failed step must therefore return: going on would fetch the same row again
    // without end.
    while ((rowid = library_db__first_own_alias(db, entry_id)) > 0) {
        library_alias alias;
        if (!library_db__get_alias(db, rowid, &alias))
            return 0;
        // An alias leaves the edited entry only once the other entry lists
        // its tags: a failed insert keeps it where it is.
        if (library_db__find_alias(db, other_source, other_id, alias.tag_1, alias.tag_2, alias.tag_3) == 0 &&
            !library_db__insert_alias(db, 0, other_source, other_id, alias.tag_1, alias.tag_2, alias.tag_3))
            return 0;
        if (!library_db__delete_alias(db, rowid))
            return 0;
        library__set_changed(vec);
    }
    // The entry goes last, when the other entry already lists all its tags. A failure earlier
    // leaves it in place with the aliases not yet moved.
    int result = library_db__delete_entry(db, 0, entry_id);
    if (result)
        library__set_changed(vec);
    return result;
}

// Stores the edited item as own entry (0, entry_id), unless it now equals
// another entry; the comparison is made under the tags the item was edited
// with. With `entry_tags` (an edit made through an alias) the entry then
// keeps those tags of its own.
static int store_all_listings(sqlite3** db, vector* vec, int entry_id, const measure_item* stored,
                              measure_item* edited, const measure_item* entry_tags,
                              wxWindow* parent)
{
    int exact = 0, other_source = -1, other_id = -1;
    // A match with the entry itself is no clash: it only means that the edit left the compared
    // values as they were.
    if (library_db__find_by_cksum(db, edited, &exact, &other_source, &other_id) &&
        !(other_source == 0 && other_id == entry_id))
        return handle_clash(db, vec, entry_id, stored, exact, other_source, other_id, parent);
    if (entry_tags) {
        // The checksums are computed with the tags, so they have to be made again after the tags
        // change; otherwise the row would carry the sums of the alias's tags.
        copy_tags(edited, entry_tags->tag_1, entry_tags->tag_2, entry_tags->tag_3);
        library_db__compute_cksums(edited, edited->tag_1, edited->tag_2, edited->tag_3);
    }
    // The update gets nothing but the item, so these two ids name the row. The caller's item may
    // carry others.
    edited->source_id = 0;
    edited->entry_id = entry_id;
    int result = library_db__update_entry(db, edited);
    if (result)
        library__set_changed(vec);
    return result;
}

// There are two outcomes. Either the entry is updated in place, which changes every listing of it,
// or one listing is taken out of the entry and saved again as an item of its own with the edited
// values.
int library__edit_entry(session_info* session, vector* vec, int source_id, int entry_id,
                        int alias_rowid, const measure_item* item, wxWindow* parent)
{
    if (!session || !vec || !vec->library || !item)
        return 0;
    sqlite3** db = &session->item_db;
    library_item_ptr edited = library_item_new(item);
    library_item_ptr stored = library_item_new();
    if (!edited || !stored || !library_db__get_entry(db, source_id, entry_id, stored.get()))
        return 0;
    // Fitting and clearing the width come before the checksums below, so that the comparison with
    // other entries sees the values that would be stored.
    library_limits__fit_entry(edited.get());
    if (edited->line_width_var[0])
        edited->line_width = 0;
    library_alias alias;
    memset(&alias, 0, sizeof alias);
    if (alias_rowid > 0 && !library_db__get_alias(db, alias_rowid, &alias))
        return 0;
    library_db__compute_cksums(edited.get(), edited->tag_1, edited->tag_2, edited->tag_3);

    if (source_id != 0 && alias_rowid <= 0)
        return 0; // a shared entry itself cannot be edited
    bool separate_alias = false;
    // An own entry without aliases has a single listing, so there is nothing to ask: it is updated
    // in place.
    if (source_id == 0 && alias_rowid <= 0 && library_db__first_own_alias(db, entry_id) == 0)
        return store_all_listings(db, vec, entry_id, stored.get(), edited.get(), nullptr, parent);
    // A shared entry stays as it is; only the own alias that points to it can be replaced.
    if (source_id != 0) {
        separate_alias = true;
    } else {
        // No parent window counts as Yes, so the code after this question is reached for an own
        // entry only with a window to show messages in.
        bool update_all = parent ? library__save_prompt(LIBRARY_PROMPT_UPDATE_ALL_COPIES, parent) : true;
        if (update_all) {
            // Through an alias, the alias keeps its tags; the entry keeps its own.
            return store_all_listings(db, vec, entry_id, stored.get(), edited.get(),
                                      alias_rowid > 0 ? stored.get() : nullptr, parent);
        }
        // Equal sums with unequal labor units mean that the rate alone was edited. Changing 0.5 to
        // 0.6 for one listing only ends here with the notice, and nothing is stored.
        if (strcmp(edited->alias_cmp_cksum2, stored->alias_cmp_cksum2) == 0 &&
            edited->labor_unit != stored->labor_unit) {
            library__save_prompt(LIBRARY_PROMPT_ONLY_RATE_CHANGED, parent);
            return 1;
        }
        // False here means that the entry's own listing was edited while the entry also has
        // aliases.
        separate_alias = alias_rowid > 0;
    }

    library_item_ptr copy = library_item_new();
    if (!copy)
        return 0;
    item_calc_copy_item(copy.get(), edited.get());
    // The listing leaves its entry before the save that takes its place:
    // one savepoint holds both, so a save that stores nothing (a refused
    // question, a failed insert) leaves the listing where it was.
    if (!item_db__exec(db, "SAVEPOINT edit_listing"))
        return 0;
    int result;
    int quiet = 0;
    if (separate_alias) {
        // The copy is saved under the tags of the listing taken out, so tags changed in `item`
        // have no effect on this path.
        copy_tags(copy.get(), alias.tag_1, alias.tag_2, alias.tag_3);
        result = library__delete_entry(session, vec, source_id, entry_id, alias_rowid);
        quiet = parent ? 0 : 1;
    } else {
        // The entry's own listing leaves it; the entry lives on under its
        // first alias's tags.
        copy_tags(copy.get(), stored->tag_1, stored->tag_2, stored->tag_3);
        // The entry has at least one alias here, as the case without any returned above, so this
        // call retags the entry and does not delete it.
        result = library__delete_entry(session, vec, 0, entry_id, 0);
    }
    if (result)
        result = library__save_item(session, vec, copy.get(), quiet, parent);
    // Rolling back to a savepoint undoes the changes but leaves the savepoint open, so the release
    // below is needed after success and failure alike.
    if (!result)
        item_db__exec(db, "ROLLBACK TO edit_listing");
    item_db__exec(db, "RELEASE edit_listing");
    return result;
}

// Tags are compared position by position, ignoring case: "Doors" equals "doors", but the same
// words in another order do not match.
static bool same_tags(const char* a1, const char* a2, const char* a3, const char* b1,
                      const char* b2, const char* b3)
{
    return strcasecmp(a1, b1) == 0 && strcasecmp(a2, b2) == 0 && strcasecmp(a3, b3) == 0;
}

int library__set_entry_tags(session_info* session, vector* vec, int source_id, int entry_id,
                            int alias_rowid, const char* tag_1, const char* tag_2,
                            const char* tag_3)
{
    if (!session || !vec || !vec->library || !tag_1 || !tag_2 || !tag_3)
        return 0;
    sqlite3** db = &session->item_db;
    library_item_ptr entry = library_item_new();
    if (!entry || !library_db__get_entry(db, source_id, entry_id, entry.get()))
        return 0;
    if (alias_rowid <= 0) {
        if (source_id != 0)
            return 0;
        // An alias already at the new tags would list the entry there twice. With the entry under
        // A and an alias under B, moving the entry to B removes that alias first.
        int duplicate = library_db__find_alias(db, 0, entry_id, tag_1, tag_2, tag_3);
        if (duplicate > 0 && !library_db__delete_alias(db, duplicate))
            return 0;
        copy_tags(entry.get(), tag_1, tag_2, tag_3);
        library_limits__fit_entry(entry.get());
        if (!library_db__update_entry(db, entry.get()))
            return 0;
    } else {
        int other = library_db__find_alias(db, source_id, entry_id, tag_1, tag_2, tag_3);
        // A move onto tags where the entry is already listed just drops the alias. With alias 7
        // under B and alias 9 under C, moving 7 to C deletes 7, while moving it to D updates it.
        // Finding alias 7 itself is not a duplicate; deleting it then would lose the listing.
        bool redundant = same_tags(tag_1, tag_2, tag_3, entry->tag_1, entry->tag_2, entry->tag_3) ||
                         (other > 0 && other != alias_rowid);
        int done = redundant ? library_db__delete_alias(db, alias_rowid)
                             : library_db__update_alias_tags(db, alias_rowid, tag_1, tag_2, tag_3);
        if (!done)
            return 0;
    }
    library__set_changed(vec);
    return 1;
}

int library__delete_entry(session_info* session, vector* vec, int source_id, int entry_id,
                          int alias_rowid)
{
    if (!session || !vec)
        return 0;
    sqlite3** db = &session->item_db;
    int result;
    if (alias_rowid > 0) {
        result = library_db__delete_alias(db, alias_rowid);
    } else if (source_id != 0) {
        return 0;
    } else {
        // With aliases left, the entry must survive, because they point to it. An entry under A
        // with aliases B and C ends up under B with the one alias C.
        int first = library_db__first_own_alias(db, entry_id);
        if (first > 0) {
            library_alias alias;
            library_item_ptr entry = library_item_new();
            if (!entry || !library_db__get_alias(db, first, &alias) ||
                !library_db__get_entry(db, 0, entry_id, entry.get()))
                return 0;
            copy_tags(entry.get(), alias.tag_1, alias.tag_2, alias.tag_3);
            // The entry takes over the tags before the alias is deleted. If the deletion fails,
            // the listing exists twice but is not lost, and the library is already marked changed
            // for the stored update.
            if (!library_db__update_entry(db, entry.get()))
                return 0;
            library__set_changed(vec);
            result = library_db__delete_alias(db, first);
        } else {
            // This was the last listing, so the entry itself goes.
            result = library_db__delete_entry(db, 0, entry_id);
        }
    }
    if (result)
        library__set_changed(vec);
    return result;
}

int library__store_entry_item_num(library_entry_updater* updater, vector* vec,
                                  measure_item* entry, const char* item_num)
{
    if (!entry || !item_num)
        return 0;
    // The caller's entry is changed in place and keeps the new number even when the update fails.
    util_strncpy(entry->item_num, item_num, sizeof entry->item_num);
    library_limits__fit_entry(entry);
    int result = library_db__updater_set(updater, entry);
    if (result)
        library__set_changed(vec);
    return result;
}

int library__clear_own(session_info* session, vector* vec)
{
    if (!session)
        return 0;
    library_db__clear(&session->item_db, 0);
    if (vec && vec->library) {
        // The pointer, count and capacity are reset together, so that the list can grow again from
        // empty and does not use the freed block. Symbols and the next entry id are left alone.
        free(vec->library->generics);
        vec->library->generics = nullptr;
        vec->library->generic_count = 0;
        vec->library->generic_capacity = 0;
    }
    library__set_changed(vec);
    return 1;
}

void library__update_feature_flags(session_info* session)
{
    if (!session)
        return;
    // The count runs only while the option is off, so once it is on, later calls skip the query.
    if (!session->show_areas_count && library_db__count_count_entries(&session->item_db) > 0)
        session->show_areas_count = 1;
    if (!session->show_addend && library_db__count_addend_entries(&session->item_db) > 0)
        session->show_addend = 1;
}
