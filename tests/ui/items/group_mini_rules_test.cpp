// The Kenda-Creator's list rows on small stores: one entry per kind of
// group through its first group, units, empty checksums, separators and
// headers, the filter.
#include "ui/items/group_mini_rules.h"

#include "tests/measure/model/store_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A store that frees itself.
struct store_holder {
    vector_saved* store = static_cast<vector_saved*>(calloc(1, sizeof(vector_saved)));
    ~store_holder() { vector_saved__free(store); }
};

// A group of kind `cksum` (empty: never measured) on `sheet` in `units`
// with one item per description; its store index.
int add_kind(vector_saved* store, const char* cksum, int sheet, const char* units,
             std::vector<const char*> descriptions, const char* work_type = "")
{
    int n = fixture_add_group(store, store->last_group_id + 1, sheet, units);
    measure_group& g = store->groups[n];
    util_strncpy(g.compare_cksum, cksum, sizeof g.compare_cksum);
    util_strncpy(g.work_type, work_type, sizeof g.work_type);
    for (const char* d : descriptions) {
        measure_item& item =
            fixture_add_item(store, store->next_item_id, g.group_id, "Area", 1, "N-1");
        util_strncpy(item.expanded_description, d, sizeof item.expanded_description);
    }
    return n;
}

std::vector<std::string> texts(const std::vector<mini_row>& rows)
{
    std::vector<std::string> out;
    for (const mini_row& r : rows)
        out.push_back(r.text);
    return out;
}

} // namespace

TEST(MiniRules, EachKindShowsOnceThroughItsFirstGroup)
{
    store_holder h;
    vector_saved* s = h.store;
    add_kind(s, "A", 1, "Feet", {"Carpet"});
    add_kind(s, "A", 2, "Feet", {"Carpet"});          // same kind on another sheet
    add_kind(s, "B", 1, "Meters", {"Tile"});          // other units first ...
    add_kind(s, "B", 1, "Feet", {"Tile"});            // ... so kind B is not listed
    add_kind(s, "", 1, "Feet", {"Fresh"});            // not measured yet
    add_kind(s, "C", 1, "feet", {"", "Base"});        // units match in any case
    s->items[s->item_count - 2].item_num[0] = 'Q';     // a row without description shows its number
    std::vector<mini_row> rows = measure_mini__list_rows(s, "Feet", "");
    EXPECT_EQ((std::vector<std::string>{"Carpet", k_mini_separator, "Q-1", "Base"}), texts(rows));
    EXPECT_EQ(0, rows[0].item_index);
    EXPECT_EQ(-1, rows[1].item_index);
    EXPECT_EQ(mini_row::separator, rows[1].kind);
}

TEST(MiniRules, SeparatorsAndHeadersOnlyWhenTheStoreHasThem)
{
    struct row {
        const char* name;
        const char* work_type;
        bool two_items;
        std::vector<std::string> expected;
    } rows[] = {
        {"single items, no work types", "", false, {"Carpet", "Tile"}},
        {"a group with two items", "", true, {"Carpet", k_mini_separator, "Tile", "Tile 2"}},
        {"a work type",
         "Floors",
         false,
         {"Carpet", k_mini_separator, "         - Floors -", "Tile"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        store_holder h;
        add_kind(h.store, "A", 1, "Feet", {"Carpet"});
        if (r.two_items)
            add_kind(h.store, "B", 1, "Feet", {"Tile", "Tile 2"}, r.work_type);
        else
            add_kind(h.store, "B", 1, "Feet", {"Tile"}, r.work_type);
        EXPECT_EQ(r.expected, texts(measure_mini__list_rows(h.store, "Feet", "")));
    }
}

TEST(MiniRules, TheFilterFindsDescriptionsAndWorkTypesInAnyCase)
{
    store_holder h;
    add_kind(h.store, "A", 1, "Feet", {"Carpet tile", "Base"});
    add_kind(h.store, "B", 1, "Feet", {"Paint"}, "Walls");
    add_kind(h.store, "C", 1, "Feet", {"Vinyl"});
    struct row {
        const char* filter;
        std::vector<std::string> expected;
    } rows[] = {
        {"TILE", {"Carpet tile", "Base"}},   // the whole kind, all its items
        {"wall", {"         - Walls -", "Paint"}},
        {"none", {}},
    };
    for (const row& r : rows)
        EXPECT_EQ(r.expected, texts(measure_mini__list_rows(h.store, "Feet", r.filter)))
            << r.filter;
}
