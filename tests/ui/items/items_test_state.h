// A measuring state over one phase store and a zeroed session, for the
// rule tests of the item windows; the store is built with the model
// tests' fixture.
#pragma once

#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "measure/engine/vector_init.h"
#include "tests/measure/model/store_fixture.h"

#include <cstring>
#include <memory>

struct items_state {
    std::unique_ptr<session_info> s{new session_info()};
    std::unique_ptr<vector> v{new vector()};
    vector_saved* stores[1];
    vector_saved* store;

    items_state()
    {
        memset(s.get(), 0, sizeof(session_info));
        vector__init(v.get(), nullptr);
        store = vector_saved__new(1);
        stores[0] = store;
        v->phase_stores = stores;
        v->current_phase = 0;
        v->current_group_index = -1;
    }
    ~items_state()
    {
        free(v->undo_list);
        free(v->tmp_items);
        free(v->tmp_items_kept);
        vector_saved__free(store);
    }

    // An item with its quantity text and labour unit.
    measure_item& item(int item_id, int group_id, const char* quantity, double labor = 0)
    {
        measure_item& i = fixture_add_item(store, item_id, group_id, "Area", 1, "A-1");
        util_strncpy(i.quantity, quantity, sizeof i.quantity);
        i.labor_unit = labor;
        return i;
    }

    // A rectangle of one shape in the group.
    void area(int group_id)
    {
        fixture_add_measure(store, group_id, MEASURE_TOOL_RECTANGLE, 1.0, {{0, 0}, {100, 100}});
    }
};
