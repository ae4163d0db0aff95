// Stores and helpers for the measurement file tests: the known store behind
// the golden file, loading a text into a fresh store, and a measuring state
// around one store for the writer.
#pragma once

#include "core/util_string.h"
#include "core/records/vector.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_modify_symbols.h"
#include "tests/measure/model/store_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>

// A fresh store of volume 5 with a path, as the volume preparation makes it.
inline vector_saved* fixture_new_store(const std::string& path = "/nonexistent/unused.txt")
{
    vector_saved* store = vector_saved__new(5);
    store->path = strdup(path.c_str());
    return store;
}

// Loads `text` into a fresh store; *result gets the reader's result.
inline vector_saved* fixture_load(const std::string& text, int* result)
{
    vector_saved* store = fixture_new_store();
    *result = load_measure_file(store, nullptr, text.data(), (int)text.size(), nullptr);
    return store;
}

// The whole rendered text of a store.
inline std::string fixture_render(vector_saved* store)
{
    int length = 0;
    char* text = meas_file__render(store, &length);
    std::string out = text ? std::string(text, (size_t)length) : std::string();
    free(text);
    return out;
}

// A measuring state whose current phase 0 holds `store`.
struct fixture_vector {
    vector* v;
    vector_saved* stores[1];
    explicit fixture_vector(vector_saved* store)
    {
        v = static_cast<vector*>(calloc(1, sizeof(vector)));
        stores[0] = store;
        v->phase_stores = stores;
        v->current_phase = 0;
    }
    ~fixture_vector() { free(v); }
};

inline saved_annot& fixture_add_annot(vector_saved* store, int annot_id, int sheet_id, int type)
{
    EXPECT_EQ(1, util_array_reserve(store->annotation_count + 1, &store->annotations,
                                    &store->annotation_capacity));
    saved_annot& a = store->annotations[store->annotation_count++];
    a.annot_id = annot_id;
    a.sheet_id = sheet_id;
    a.type = type;
    return a;
}

// The store that the golden file was written from.
inline vector_saved* fixture_golden_store()
{
    vector_saved* store = fixture_new_store();
    fixture_add_scale(store, 11, 200, 48);
    fixture_add_scale(store, 13, 100, 12, false); // not valid: not written
    fixture_add_scale(store, 12, 300, 0.25);
    store->scales[2].w = 3400;
    store->scales[2].h = 2200;
    util_strncpy(store->scales[2].units, "m", VS_UNITS_SIZE);

    util_array_reserve(1, &store->legends, &store->legend_capacity);
    store->legends[0] = {11, 0, 10, 100, 200, 300, 150};
    store->legend_count = 1;

    util_array_reserve(1, &store->symbols, &store->symbol_capacity);
    meas_modify__symbol_cross_solid(&store->symbols[0]);
    store->symbols[0].symbol_id = 1;
    store->symbol_count = 1;

    util_array_reserve(1, &store->generics, &store->generic_desc_capacity);
    util_strncpy(store->generics[0].item_num, "03-100", VS_ITEM_NUM_SIZE);
    util_strncpy(store->generics[0].desc, "Concrete", VS_DESC_SIZE);
    store->generic_desc_count = 1;

    fixture_add_group(store, 1, 11);
    measure_group& g = store->groups[0];
    util_strncpy(g.location, "Level 1", sizeof g.location);
    util_strncpy(g.work_type, "Slab", sizeof g.work_type);
    g.color = {255, 0, 0};
    g.line_width = 0.5;
    util_strncpy(g.values, "Depth:4", sizeof g.values);
    g.symbol_id = 1;
    fixture_add_group(store, 2, 11);
    store->groups[1].is_new = 1; // the trailing new group is not written

    int m = fixture_add_measure(store, 1, MEASURE_TOOL_RECTANGLE, 48, {{0, 0}, {200, 100}},
                                {{10, 10}, {20, 20}});
    store->measurements[m].line_thickness = 2.5;
    store->measurements[m].symbol_size = 0.125;
    fixture_set_shares(store, m, {{{1, 100}, {2, 25}, {3, 0}}});

    measure_item& it = fixture_add_item(store, 1, 1, "Area", 1, "03-110");
    it.raw_quantity = 138.5;
    util_strncpy(it.raw_units, "sq ft", sizeof it.raw_units);
    util_strncpy(it.units, "sq ft", sizeof it.units);
    util_strncpy(it.description, "Slab ?Depth? in", sizeof it.description);
    util_strncpy(it.quantity, "138.50", sizeof it.quantity);
    util_strncpy(it.values, "Depth:4", sizeof it.values);
    it.addend = 0;
    it.labor_unit = 0.02;

    saved_annot& a = fixture_add_annot(store, 3, 11, ANNOT_TEXTBOX);
    util_strncpy(a.title, "Note", sizeof a.title);
    a.text = strdup("Two\nlines");
    a.point = {5, 6};
    a.size = 400;
    a.arrow2 = 1;
    a.font = 12;
    a.scale = 48;
    a.line_thickness = 1.5;
    a.color = {0, 0, 255};
    a.when = 1700000000u;
    a.ref_volume_id = -3;
    util_strncpy(a.ref_url_desc, "Site", sizeof a.ref_url_desc);
    a.ref_urls = static_cast<ref_url*>(calloc(1, sizeof(ref_url)));
    util_strncpy(a.ref_urls[0].url, "https://example.com/a b", VS_URL_SIZE);
    util_strncpy(a.ref_urls[0].desc, "Details", VS_URL_DESC_SIZE);
    a.ref_url_count = 1;
    a.user_id = 42;
    a.rev = 2;
    a.last = 1;
    return store;
}
