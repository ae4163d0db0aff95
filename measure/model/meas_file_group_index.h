// A look-up of groups by id for the measurement file's reader and writer
// and the recalculation of all items, which look up the group of every
// entry: a table from id to index when the ids are dense (as the program
// hands them out, from 1 up), else sorted keys searched by bisection;
// either gives the same answer as vector_saved__lookup_group (the first
// group with the id).
#pragma once

#include "core/records/vector_saved.h"

// One group's id and index.
struct meas_group_key {
    int group_id;
    int index;
};

// Owns `keys` and `by_id` (freed by meas_group_index__free). Without
// either (no groups, or memory ran out) the look-up scans the store's
// groups.
struct meas_group_index {
    const vector_saved* store;
    meas_group_key* keys; // by id, then index; null when by_id is used
    int count;
    int* by_id;           // index of the first group of id lowest_id + i; -1 for none
    int lowest_id;        // the id of by_id[0]
    int id_span;          // entries of by_id
};

// Indexes the store's groups as they are now; releases an earlier index.
void meas_group_index__build(meas_group_index* index, const vector_saved* store);

// The index of the first group with `group_id`; -1 when none.
int meas_group_index__find(const meas_group_index* index, int group_id);

// Releases the keys; the record may be built again.
void meas_group_index__free(meas_group_index* index);
