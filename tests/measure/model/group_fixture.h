// A measuring state over one phase store, for the tests of the group layer.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "measure/engine/vector_init.h"
#include "measure/model/group_variables.h"
#include "tests/measure/model/hit_fixture.h"
#include "tests/support/bridge_recorder.h"

#include <memory>

// Sets up a measuring state whose single phase is one fresh store, and clears the recorded message
// boxes so that a test counts only its own. The phase list points at the fixture's own array, so
// it is valid only while the fixture lives.
struct GroupState {
    std::unique_ptr<vector> v{new vector};
    std::unique_ptr<session_info> s{new session_info()};
    vector_saved* stores[1];
    vector_saved* store;

    GroupState()
    {
        vector__init(v.get(), nullptr);
        store = vector_saved__new(1);
        stores[0] = store;
        v->phase_stores = stores;
        v->current_phase = 0;
        bridge_recorder_reset();
    }
    ~GroupState()
    {
        group__free_variables(s.get());
        free(v->undo_list);
        free(v->tmp_items);
        free(v->tmp_items_kept);
        vector_saved__free(store);
    }
};
