// A loaded volume for the rule tests of the Item Summary: a session with
// its phases, a sheet table and one measuring state over a store per
// phase. Groups and items are added through the measurement model's own
// functions, each into the store of the phase it names.
#pragma once

#include "core/records/session_info.h"
#include "core/records/summary_row.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/util_string.h"
#include "measure/engine/vector_init.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/vector_saved_access.h"
#include "ui/items/items_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct summary_state {
    std::unique_ptr<session_info> s{new session_info()};
    std::unique_ptr<frame_info> f{new frame_info()};
    std::unique_ptr<vector> v{new vector()};
    vector_saved* stores[12] = {};
    std::vector<sheet_record> sheets;

    // `phases` phases named "Base", "Alt 1", "Alt 2"...; sheets with ids 1..n
    // named "A-101", "A-102"...
    summary_state(int phases, int sheet_count)
    {
        memset(s.get(), 0, sizeof(session_info));
        memset(f.get(), 0, sizeof(frame_info));
        vector__init(v.get(), nullptr);
        s->phase_count = phases;
        for (int p = 0; p < phases && p < 12; p++) {
            std::string name = p == 0 ? "Base" : "Alt " + std::to_string(p);
            util_strncpy(s->phases[p].name, name.c_str(), sizeof s->phases[p].name);
        }
        for (int p = 0; p < (phases < 1 ? 1 : phases); p++)
            stores[p] = vector_saved__new(1);
        v->phase_stores = stores;
        v->current_phase = 0;
        sheets.resize((size_t)sheet_count);
        for (int i = 0; i < sheet_count; i++) {
            sheets[(size_t)i] = sheet_record();
            sheets[(size_t)i].sheet_id = i + 1;
            std::string name = "A-" + std::to_string(101 + i);
            util_strncpy(sheets[(size_t)i].description, name.c_str(),
                         sizeof sheets[(size_t)i].description);
        }
        f->sheets = sheets.data();
        f->sheet_ct = sheet_count;
        f->volume_id = 1;
    }

    ~summary_state()
    {
        items__free_rows(s.get());
        for (vector_saved* store : stores)
            vector_saved__free(store);
        free(v->undo_list);
        free(v->tmp_items);
        free(v->tmp_items_kept);
    }

    // A kept group of the sheet in the phase's store; its store index.
    int group(int phase, int sheet_id, const char* location = "", const char* work_type = "",
              rgb_color color = rgb_color{0, 0, 255})
    {
        const int kept = v->current_phase;
        v->current_phase = phase;
        measure_group g{};
        g.sheet_id = sheet_id;
        util_strncpy(g.location, location, sizeof g.location);
        util_strncpy(g.work_type, work_type, sizeof g.work_type);
        util_strncpy(g.units, "Feet", sizeof g.units);
        g.color = color;
        int n = meas_modify__add_group(v.get(), &g);
        EXPECT_GE(n, 0);
        EXPECT_EQ(1, meas_modify__keep_group(v.get(), n));
        v->current_phase = kept;
        return n;
    }

    // An item of group n of the phase, with its quantity text.
    measure_item& item(int phase, int n, const char* item_num, const char* description,
                       const char* quantity, const char* units = "Sq. Feet", double labor = 0,
                       int precision = 2, int round_up = 0)
    {
        const int kept = v->current_phase;
        v->current_phase = phase;
        measure_item i{};
        i.raw_kind = 1;
        util_strncpy(i.raw_what, "Area", sizeof i.raw_what);
        i.mult_1 = i.mult_2 = i.divisor_1 = i.divisor_2 = 1;
        util_strncpy(i.item_num, item_num, sizeof i.item_num);
        util_strncpy(i.description, description, sizeof i.description);
        util_strncpy(i.expanded_description, description, sizeof i.expanded_description);
        util_strncpy(i.quantity, quantity, sizeof i.quantity);
        util_strncpy(i.units, units, sizeof i.units);
        i.labor_unit = labor;
        i.precision = precision;
        i.round_up = round_up;
        vector_saved* store = stores[phase];
        EXPECT_EQ(1, meas_modify__add_item(v.get(), vector_saved__group_id(store, n), &i));
        v->current_phase = kept;
        return store->items[store->item_count - 1];
    }

    // Builds the rows with the given settings.
    int build(int combine_by = 0, int sort_by = 0, bool zeros_first = false,
              bool zero_prod_first = false, bool* has_unnumbered = nullptr)
    {
        s->summary_combine_by = combine_by;
        s->summary_sort_by = sort_by;
        s->summary_zeros_first = zeros_first;
        s->summary_zero_prod_first = zero_prod_first;
        return items__collect_rows(s.get(), f.get(), v.get(), has_unnumbered);
    }

    const summary_row& row(int k) const { return s->summary_rows[k]; }
    int rows() const { return s->summary_row_count; }
};

// The item number (or, when empty, the description) of each row, in order.
inline std::vector<std::string> row_names(const summary_state& state)
{
    std::vector<std::string> out;
    for (int k = 0; k < state.rows(); k++) {
        const summary_row& r = state.row(k);
        out.push_back(r.item_num[0] ? r.item_num : r.item_index == -1 ? "(group)" : r.description);
    }
    return out;
}
