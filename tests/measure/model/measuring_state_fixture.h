// A measuring state holding three phase stores, the first current, for the
// tests of the store modifications; the stores are filled with the
// builders of store_fixture.h.
#pragma once

#include "core/records/vector.h"
#include "measure/engine/vector_undo.h"
#include "measure/model/meas_modify_edit_undo.h"
#include "tests/measure/model/store_fixture.h"

#include <cstring>
#include <memory>

// Owns the state and its stores. The type vector here is the program's own record, not
// std::vector.
struct MeasuringState {
    std::unique_ptr<vector> state;
    vector_saved* stores[3] = {};

    MeasuringState() : state(new vector)
    {
        // Must run before the assignments below, which it would wipe out.
        memset(state.get(), 0, sizeof(vector));
        for (vector_saved*& store : stores) store = vector_saved__new(1);
        state->phase_stores = stores;
        state->current_phase = 0;
        // Zero would be a valid index, so -1 stands for no group.
        state->current_group_index = -1;
        state->select_group_index = -1;
    }
    ~MeasuringState()
    {
        // Undo data is released while the state still exists; the unique_ptr deletes it after this
        // body.
        vector_undo__clear(state.get());
        meas_modify__free_edit_undo(state.get());
        for (vector_saved* store : stores) vector_saved__free(store);
    }
    // A copy would share the stores and free them twice.
    MeasuringState(const MeasuringState&) = delete;
    MeasuringState& operator=(const MeasuringState&) = delete;

    vector* v() { return state.get(); }
    // Follows current_phase, which must stay within 0 to 2.
    vector_saved* store() { return stores[state->current_phase]; }
    saved_measure& record(int n) { return store()->measurements[n]; }
};

inline std::vector<geom_point> points_of(const saved_measure& m)
{
    // Copies the points, so a test can compare them after the record changes.
    return std::vector<geom_point>(m.points, m.points + m.point_count);
}

inline bool operator==(geom_point a, geom_point b)
{
    // Compares exactly, without a tolerance.
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, geom_point p)
{
    return out << "(" << p.x << "," << p.y << ")";
}
