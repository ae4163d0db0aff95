// Writing annotation records: saving working copies as new annotations,
// overwrites or revisions, hiding and showing again, removing the last
// record, dimension updates, counts, and retargeting links after a copy of
// the volume.
#include "measure/model/meas_modify_annot.h"

#include "core/util_array.h"
#include "core/util_string.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/vector_saved_access.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

static unsigned int now()
{
    return (unsigned int)time(nullptr);
}

// Decides whether storing a working copy replaces the record's point list. For a type not listed
// here the list is neither freed nor changed.
static bool takes_point_list(int type)
{
    switch (type) {
    case ANNOT_HIGH_RECT: case ANNOT_HIGH_POLY: case ANNOT_HIGH_ELL: case ANNOT_CLD_RECT:
    case ANNOT_CLD_POLY: case ANNOT_CLD_ELL: case ANNOT_RECT: case ANNOT_POLYGON:
    case ANNOT_ELLIPSE: case ANNOT_LINE: case ANNOT_POLYLINE: case ANNOT_DIM:
        return true;
    default:
        return false;
    }
}

static bool takes_single_point(int type)
{
    switch (type) {
    case ANNOT_HIGH_CIR: case ANNOT_CLD_CIR: case ANNOT_CIRCLE: case ANNOT_SYM:
    case ANNOT_LABEL: case ANNOT_TEXTBOX:
        return true;
    default:
        return false;
    }
}

static bool takes_font(int type)
{
    return type == ANNOT_LINE || type == ANNOT_POLYLINE || type == ANNOT_DIM
        || type == ANNOT_LABEL || type == ANNOT_TEXTBOX;
}

static bool has_text(const annot* a)
{
    return a->text && a->text[0] != '\0';
}

// What a working copy must satisfy before anything is written.
static bool annot_acceptable(const annot* a)
{
    if (a->type < 1 || a->type > 18) return false;
    if (a->type == ANNOT_TEXTBOX && !has_text(a)) return false;
    if (a->ref_url_count < 0 || (a->ref_url_count > 0 && !a->ref_urls)) return false;
    // One empty address refuses the whole annotation, not just that link.
    for (int i = 0; i < a->ref_url_count; i++)
        if (a->ref_urls[i].url[0] == '\0') return false;
    return true;
}

// Works in two phases: everything that needs memory is copied first, then the record is
// overwritten by steps that have no failure exit. Record n must already lie within
// annotation_count, so callers that append raise the count before calling and lower it again on
// failure. They also set `last` themselves.
int meas_modify__store_annot(vector_saved* store, int n, int annot_id, int rev, const annot* a)
{
    if (!store || !a || n < 0 || n >= store->annotation_count || !annot_acceptable(a)) return 0;
    saved_annot* r = &store->annotations[n];

    // Every copy is made before the record changes.
    bool failed = false;
    // Stays null when there are no links, which later clears the record's old list.
    ref_url* urls = nullptr;
    if (a->ref_url_count > 0) {
        urls = static_cast<ref_url*>(malloc(sizeof(ref_url) * (size_t)a->ref_url_count));
        if (!urls) return 0;
        memcpy(urls, a->ref_urls, sizeof(ref_url) * (size_t)a->ref_url_count);
    }
    geom_point* points = nullptr;
    if (takes_point_list(a->type) && a->point_count > 0)
        points = meas_modify__copy_points(a->points, a->point_count, &failed);
    // The check above guarantees that a text box has text, so a null result here means memory ran
    // out.
    char* text = a->type == ANNOT_TEXTBOX ? strdup(a->text) : nullptr;
    if (failed || (a->type == ANNOT_TEXTBOX && !text)) {
        // Freeing null does nothing, so this one exit serves whichever copy failed.
        free(urls);
        free(points);
        free(text);
        return 0;
    }

    r->annot_id = annot_id;
    r->rev = rev;
    r->sheet_id = a->sheet_id;
    r->type = a->type;
    r->rot = a->rot;
    util_strncpy(r->title, a->title, (int)sizeof r->title);
    r->arrow1 = a->arrow1;
    r->arrow2 = a->arrow2;
    r->timestamp = a->timestamp;
    r->dim = a->dim;
    r->scale = a->scale;
    r->line_thickness = a->line_thickness;
    r->color = a->color;
    r->when = a->when;
    r->when_hid = a->when_hid;
    r->ref_volume_id = a->ref_volume_id;
    r->ref_sheet_id = a->ref_sheet_id;
    r->ref_preview = a->ref_preview;
    util_strncpy(r->ref_url_desc, a->ref_url_desc, (int)sizeof r->ref_url_desc);
    // The old list goes only now, when its replacement is complete.
    free(r->ref_urls);
    r->ref_urls = urls;
    r->ref_url_count = urls ? a->ref_url_count : 0;
    r->symbol_id = a->symbol_id;
    r->symbol_index = a->symbol_index;
    r->flip = a->flip;
    r->user_id = a->user_id;
    r->hidden = a->hidden;

    if (takes_point_list(a->type)) {
        free(r->points);
        r->points = points;
        // Count and pointer must agree, so a missing list gets a count of 0.
        r->point_count = points ? a->point_count : 0;
    }
    if (takes_single_point(a->type)) r->point = a->point;
    if (takes_font(a->type)) r->font = a->font;
    if (a->type == ANNOT_DIM || takes_single_point(a->type)) r->size = a->size;
    if (a->type == ANNOT_TEXTBOX) {
        free(r->text);
        r->text = text;
    }
    // As the file will hold them: the store never keeps what it cannot write.
    meas_limits__fit_annot(r);
    return 1;
}

// Appends a zeroed record; its index, or -1 when memory ran out.
static int append_record(vector_saved* store)
{
    // Growing may move the array, so callers hold indexes across this call, not record pointers.
    // The count is left for the caller to raise.
    if (!util_array_reserve(store->annotation_count + 1, &store->annotations,
                            &store->annotation_capacity))
        return -1;
    // The zeroes matter because storing frees the record's old links, points and text; leftover
    // bytes would be taken for pointers.
    memset(&store->annotations[store->annotation_count], 0, sizeof(saved_annot));
    return store->annotation_count;
}

// The index of the newest revision (highest rev) of annot_id; -1 when none.
static int newest_revision(const vector_saved* store, int annot_id)
{
    int found = -1;
    for (int i = 0; i < store->annotation_count; i++) {
        const saved_annot& r = store->annotations[i];
        if (r.annot_id != annot_id) continue;
        // Record order does not matter: revisions 0, 2, 1 give the index of 2. Of equal revisions
        // the first one wins.
        if (found < 0 || r.rev > store->annotations[found].rev) found = i;
    }
    return found;
}

int meas_modify__save_annot(vector* v, annot* a, bool stamp, int* rev, int user_id)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || !a) return 0;
    if (stamp) a->when = now();
    // Set on the working copy because storing takes the user and time from there.
    a->user_id = user_id;
    if (!annot_acceptable(a)) return 0;

    if (a->annot_id == -1) {
        // Starting at 0 makes 1 the first id of an empty store; ids 3 and 7 give 8. Superseded and
        // hidden records count too, so their ids are not given out again while they remain.
        int highest = 0;
        for (int i = 0; i < store->annotation_count; i++)
            if (store->annotations[i].annot_id > highest) highest = store->annotations[i].annot_id;
        const int n = append_record(store);
        if (n < 0) return 0;
        // The count rises first because storing refuses an index outside it. On failure it drops
        // back, and the next append zeroes the same slot again.
        store->annotation_count++;
        if (!meas_modify__store_annot(store, n, highest + 1, 0, a)) {
            store->annotation_count--;
            return 0;
        }
        store->annotations[n].last = 1;
        a->annot_id = highest + 1;
    } else if (!rev) {
        int n = -1;
        for (int i = 0; i < store->annotation_count && n < 0; i++)
            if (store->annotations[i].annot_id == a->annot_id) n = i;
        if (n < 0 || !meas_modify__store_annot(store, n, a->annot_id, 0, a)) return 0;
    } else if (*rev == -1) {
        // Looked up before the append, while the new zeroed record is not yet counted. With
        // revisions 0 and 1 stored, the new one becomes 2.
        const int newest = newest_revision(store, a->annot_id);
        if (newest < 0) return 0;
        const int next_rev = store->annotations[newest].rev + 1;
        const int n = append_record(store);
        if (n < 0) return 0;
        store->annotation_count++;
        if (!meas_modify__store_annot(store, n, a->annot_id, next_rev, a)) {
            store->annotation_count--;
            return 0;
        }
        store->annotations[n].last = 1;
        // The old record is changed only after the new one is stored, so a failure leaves it the
        // newest. The -1 replaces the id of a user who may have hidden it.
        store->annotations[newest].hidden = -1;
        store->annotations[newest].last = 0;
        *rev = next_rev;
    } else {
        // Both id and revision must match. `last` is untouched, so rewriting an older revision
        // does not make it the newest.
        int n = -1;
        for (int i = 0; i < store->annotation_count && n < 0; i++)
            if (store->annotations[i].annot_id == a->annot_id && store->annotations[i].rev == *rev)
                n = i;
        if (n < 0 || !meas_modify__store_annot(store, n, a->annot_id, *rev, a)) return 0;
    }
    store->modified = 1;
    return 1;
}

int meas_modify__hide_annot(vector* v, int annot_id, int hidden_by)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || annot_id <= 0) return 0;
    const int newest = newest_revision(store, annot_id);
    if (newest < 0) return 0;
    // Hiding marks the newest record in place and adds no revision.
    store->annotations[newest].when_hid = now();
    store->annotations[newest].hidden = hidden_by;
    store->modified = 1;
    return 1;
}

int meas_modify__restore_annot_rev(vector* v, int n, int user_id)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || n < 0 || n >= store->annotation_count) return 0;
    const int annot_id = store->annotations[n].annot_id;
    // Record n only names the annotation and may be an older revision; the content comes from the
    // newest. The search cannot fail, since record n itself has the id.
    const int newest = newest_revision(store, annot_id);
    annot copy;
    if (!vector_saved__get_annot(store, newest, &copy)) {
        vector_saved__free_annot(&copy);
        return 0;
    }
    int result = 0;
    // Counted from the newest revision, not from record n: if the newest is 2, the copy becomes 3
    // even when n is revision 0.
    const int next_rev = copy.rev + 1;
    const int added = append_record(store);
    if (added >= 0) {
        store->annotation_count++;
        copy.hidden = 0;
        copy.when_hid = 0;
        copy.when = now();
        copy.user_id = user_id;
        result = meas_modify__store_annot(store, added, annot_id, next_rev, &copy);
        if (result) {
            store->annotations[added].last = 1;
            // Losing `last` takes the old record out of the hidden count although its `hidden`
            // stays set.
            store->annotations[newest].last = 0;
            store->modified = 1;
        } else {
            store->annotation_count--;
        }
    }
    // Storing made its own copies of links, points and text, so the working copy is released
    // whether it succeeded or not.
    vector_saved__free_annot(&copy);
    return result;
}

void meas_modify__remove_last_annot(vector* v, int annot_id)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || store->annotation_count <= 0) return;
    saved_annot* last = &store->annotations[store->annotation_count - 1];
    // Only the final record is looked at; one with this id further up stays.
    if (last->annot_id != annot_id) return;
    // Must come before the count drops, because the next append zeroes the slot and would lose the
    // pointers.
    vector_saved__free_annot_record(last);
    store->annotation_count--;
    store->modified = 1;
}

int meas_modify__update_dim_annot(vector* v, int n, const annot* a)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || !a || n < 0 || n >= store->annotation_count) return 0;
    saved_annot* r = &store->annotations[n];
    if (r->type != ANNOT_DIM || a->type != ANNOT_DIM) return 0;
    if (r->annot_id != a->annot_id || r->sheet_id != a->sheet_id) return 0;
    // Updates in place without a new revision; the time, user, points and style stay.
    r->dim = a->dim;
    r->scale = a->scale;
    util_strncpy(r->title, a->title, (int)sizeof r->title);
    store->modified = 1;
    return 1;
}

int meas_modify__hidden_annot_count(const vector* v, int sheet_id)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store) return 0;
    int count = 0;
    for (int i = 0; i < store->annotation_count; i++) {
        const saved_annot& r = store->annotations[i];
        // Superseded revisions carry hidden -1, so without the `last` test one hidden annotation
        // with three revisions could count three times.
        if (r.sheet_id == sheet_id && r.last && r.hidden != 0) count++;
    }
    return count;
}

int meas_modify__annot_record_count(const vector* v, int sheet_id)
{
    const vector_saved* store = meas_modify__current_store(v);
    if (!store) return 0;
    int count = 0;
    for (int i = 0; i < store->annotation_count; i++)
        if (store->annotations[i].sheet_id == sheet_id) count++;
    return count;
}

int meas_modify__retarget_volume(vector* v, const volume_id_pair* pairs, int count, int volume_id,
                                 char* path)
{
    vector_saved* store = meas_modify__current_store(v);
    if (!store || !pairs || count < 0) return 0;
    for (int i = 0; i < store->annotation_count; i++) {
        saved_annot* r = &store->annotations[i];
        if (r->ref_volume_id <= 0) continue;
        // Each link is mapped once from its old id, so pairs 3 to 5 and 5 to 9 turn 3 into 5, not
        // 9. A second call with the same pairs would map that 5 on to 9.
        int new_id = 0;
        for (int k = 0; k < count; k++)
            if (pairs[k].old_id == r->ref_volume_id) {
                new_id = pairs[k].new_id;
                break;
            }
        r->ref_volume_id = new_id;
    }
    if (path) {
        // The given path must not be the store's own pointer, which is freed here before the new
        // one is kept.
        free(store->path);
        store->path = path;
    }
    if (volume_id > 0) store->volume_id = volume_id;
    store->modified = 1;
    return 1;
}
