// Annotation records and their revisions. An annotation is the set of
// records sharing one annot_id; each save may add a revision (rev 0, 1,
// 2, ...) instead of overwriting, and the newest revision has `last` set.
// `hidden` is 0 for a visible record, -1 for a revision superseded by a
// newer one, and otherwise the id of the user who hid the newest one.
//
// The annotation tools edit a working copy (`annot`) and hand it here.
// Which fields a record takes from it depends on the type: point-list
// types take the point list, circles and symbols the single point and
// size, labels and text boxes also the font (a text box its text, which it
// must have), lines the font, dimensions the size and font. Checks come
// before any change, so a refused save leaves the store as it was.
//
// Operations work on the current phase's store (meas_modify__store_annot
// on the store given) and change nothing when the measuring state, its
// current phase or the stores are missing (0). Basic mode refuses none.
#pragma once

#include "core/records/vector.h"

// Writes `a` into record n with annot_id and rev: the common fields and the
// fields of a's type; `last` stays. 0 with the record unchanged for a type
// outside 1..18, a text box without text, n out of range or when memory ran
// out.
int meas_modify__store_annot(vector_saved* store, int n, int annot_id, int rev, const annot* a);

// Saves `a` (its `user_id` becomes user_id, its `when` now when `stamp` is
// set): with annot_id -1 as a new annotation (id = highest + 1, rev 0,
// `last`; a->annot_id gets the id); else with rev null over the first
// record of its id (rev 0); with *rev -1 as a new revision (the newest
// becomes superseded, *rev the new number); with *rev = r over revision r.
// Sets `modified`. 0 with nothing changed when a is missing, an URL of it
// is empty, its type is outside 1..18, a text box has no text, the record
// to write is not found, or memory ran out.
int meas_modify__save_annot(vector* v, annot* a, bool stamp, int* rev, int user_id);

// Stamps the newest revision of annot_id as hidden by hidden_by now; sets
// `modified`. 0 for an id of 0 or less or one no record has.
int meas_modify__hide_annot(vector* v, int annot_id, int hidden_by);

// Shows the annotation of record n again: a copy of its newest revision is
// appended as revision + 1 with `last`, hidden 0, when_hid 0, when now and
// user_id; the previous newest loses `last` (its `hidden` stays). Sets
// `modified`. 0 with nothing changed for n out of range, an empty URL or a
// failed copy.
int meas_modify__restore_annot_rev(vector* v, int n, int user_id);

// Removes the store's last record, with what it owns, when it has
// annot_id; sets `modified`. Anything else changes nothing.
void meas_modify__remove_last_annot(vector* v, int annot_id);

// Takes dim, scale and title (30 characters) of `a` into record n when both
// are dimension annotations with the same id and sheet; sets `modified`.
// 0 otherwise.
int meas_modify__update_dim_annot(vector* v, int n, const annot* a);

// Records of the sheet that are the newest revision and hidden; and all
// records of the sheet, every revision counted. 0 without a store.
int meas_modify__hidden_annot_count(const vector* v, int sheet_id);
int meas_modify__annot_record_count(const vector* v, int sheet_id);

// One volume of a project copied into another: its id there and here.
struct volume_id_pair {
    int old_id;
    int new_id;
};

// After the volume was copied into another project: every record whose
// ref_volume_id is above 0 gets the new id of the pair whose old id it
// names; a link to a volume that is not in `pairs` (`count` entries) is no
// volume of the copy and becomes 0. The table is sized by the project's
// volumes, whatever their ids. A given `path` (heap text) replaces the
// store's path, which is freed; the store owns it from then on, also when
// nothing else changes. A volume_id above 0 replaces the store's. Sets
// `modified`. 0 without a store, without pairs or with a negative count;
// the caller then keeps `path`.
int meas_modify__retarget_volume(vector* v, const volume_id_pair* pairs, int count, int volume_id,
                                 char* path);
