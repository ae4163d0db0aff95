/*
 * Checks copying a sheet into another volume or within its own, deleting a sheet's content, and
 * scanning items for the options they need. A copy brings the scale, legend, groups, measurements,
 * items and annotations under the new sheet id, with new group and annotation ids; symbols are
 * matched to those the destination has. Without a usable scale, the annotations and the bare scale
 * record are what comes over. SourceSheet builds the sheet shared by the copy and delete tests,
 * and its second sheet shows what must stay untouched.
 */
#include "measure/model/meas_modify_sheet_copy.h"

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_symbols.h"
#include "tests/measure/model/measuring_state_fixture.h"

#include <gtest/gtest.h>

namespace {

// Appends a symbol definition made by fill and then gives it the caller's id, in that order so
// that nothing fill writes can replace the id. It returns void because the ASSERT macros leave the
// function they stand in; a failure ends this helper, not the calling test.
void add_symbol(vector_saved* store, int (*fill)(symbol_def*), int symbol_id)
{
    ASSERT_EQ(1, util_array_reserve(store->symbol_count + 1, &store->symbols, &store->symbol_capacity));
    symbol_def& s = store->symbols[store->symbol_count++];
    ASSERT_EQ(1, fill(&s));
    s.symbol_id = symbol_id;
}

void add_annot(vector_saved* store, int annot_id, int rev, int sheet_id, int x)
{
    ASSERT_EQ(1, util_array_reserve(store->annotation_count + 1, &store->annotations,
                                    &store->annotation_capacity));
    saved_annot& r = store->annotations[store->annotation_count++];
    r.annot_id = annot_id;
    r.rev = rev;
    r.sheet_id = sheet_id;
    r.type = ANNOT_SYM;
    // The position and time are derived from the arguments so that a copied record can be traced
    // to its source: A1 has x 11 and time 1001.
    r.point = {x, x};
    r.when = 1000 + rev;
    r.user_id = 5;
}

// Sheet 1 of the source: a scale, a legend, symbols 1 (cross) and 4
// (check), groups 1 (cross), 2 and 3 (check) with measurements, shares,
// items and generic descriptions, and annotations A0, B0, A1; sheet 2 has
// one group of its own.
struct SourceSheet : MeasuringState {
    // A factor of 0 gives a sheet whose scale is not usable, while the rest of the content stays
    // the same.
    SourceSheet(double factor = 10)
    {
        vector_saved* s = store();
        fixture_add_scale(s, 1, 100, factor);
        s->scales[0].w = 1000;
        s->scales[0].h = 800;
        add_symbol(s, meas_modify__symbol_cross_solid, 1);
        add_symbol(s, meas_modify__symbol_check, 4);
        const int symbols[] = {1, 4, 4};
        for (int g = 0; g < 3; g++) {
            fixture_add_group(s, g + 1, 1);
            s->groups[g].symbol_id = symbols[g];
            // A group holds both the id of its symbol and its position in the symbols array, and
            // the two must agree: id 1 is at 0, id 4 at 1.
            s->groups[g].symbol_index = symbols[g] == 1 ? 0 : 1;
        }
        // The control group on sheet 2. Its id is the highest in this volume, so a copy within the
        // volume numbers its groups from 10.
        fixture_add_group(s, 9, 2);
        fixture_add_measure(s, 1, MEASURE_TOOL_POLYGON, 10,
                            {{0, 0}, {100, 0}, {100, 100}, {0, 100}, END}, {{10, 10}, {20, 20}},
                            {{50, 50}, {60, 50}, {60, 60}, END});
        // Shares are present so that the copy can be seen to drop them.
        fixture_set_shares(s, 0, {{{1, 100}}});
        fixture_add_measure(s, 2, MEASURE_TOOL_COUNT, 10, {{-1, 45}, {5, 5}, {6, 6}});
        fixture_add_measure(s, 9, MEASURE_TOOL_COUNT, 10, {{7, 7}});
        fixture_add_item(s, 1, 1, "Area", 1, "09-100");
        fixture_add_item(s, 2, 3, "Count", 3, "26-500");
        s->generic_desc_count = 1;
        s->generic_desc_capacity = 1;
        s->generics = static_cast<generic_desc*>(calloc(1, sizeof(generic_desc)));
        util_strncpy(s->generics[0].item_num, "09-100", sizeof s->generics[0].item_num);
        util_strncpy(s->generics[0].desc, "Gypsum board", sizeof s->generics[0].desc);
        s->legends = static_cast<sheet_legend*>(calloc(1, sizeof(sheet_legend)));
        s->legends[0] = sheet_legend{1, 0, 12, 500, 20, 300, 100};
        s->legend_count = s->legend_capacity = 1;
        add_annot(s, 3, 0, 1, 10); // A0
        add_annot(s, 6, 0, 1, 20); // B0
        // Placed after B0 so that the two revisions of A are apart in the store and the copy has
        // to bring them together.
        add_annot(s, 3, 1, 1, 11); // A1
        add_annot(s, 8, 0, 2, 30); // on sheet 2
        // Starts the tests from 0, so a later 1 comes from the call under test.
        s->modified = 0;
    }
};

// Returns the index of the nth group on the sheet, counting from 0, or -1 if there are fewer. The
// sheet is compared first, so nth goes down only for groups that match.
int group_of_sheet(const vector_saved* store, int sheet_id, int nth)
{
    for (int g = 0; g < store->group_count; g++)
        if (store->groups[g].sheet_id == sheet_id && nth-- == 0) return g;
    return -1;
}

} // namespace

TEST(SheetCopy, IntoAnotherVolumeMapsSymbolsAndRenumbers)
{
    SourceSheet source;
    MeasuringState destination;
    vector_saved* d = destination.store();
    // The check has id 1 here, but in the source id 1 is the cross, so matching symbols by id
    // would give the groups the wrong one.
    add_symbol(d, meas_modify__symbol_check, 1);
    // Group 5 is already on sheet 7. The copies therefore get ids 6 to 8, and the lookup below
    // starts at k + 1 to step over it.
    fixture_add_group(d, 5, 7);
    ASSERT_EQ(1, meas_modify__copy_sheet(nullptr, source.v(), 1, destination.v(), 7));

    // The scale and the legend.
    ASSERT_EQ(1, d->scale_count);
    EXPECT_EQ(7, d->scales[0].sheet_id);
    EXPECT_EQ(100, d->scales[0].dpi);
    EXPECT_EQ(10, d->scales[0].factor);
    EXPECT_EQ(1, d->scales[0].valid);
    ASSERT_EQ(1, d->legend_count);
    EXPECT_EQ(7, d->legends[0].sheet_id);
    EXPECT_EQ(500, d->legends[0].center_x);

    // Each symbol once: the check was there as 1, the cross is new.
    ASSERT_EQ(2, d->symbol_count);
    EXPECT_STREQ("Cross, Solid", d->symbols[1].name);
    // The source ids 1, 4, 4 become 2, 1, 1: the cross is added under the next id, and the check
    // uses the one already there.
    const int expected_symbols[] = {2, 1, 1};
    for (int k = 0; k < 3; k++) {
        const int g = group_of_sheet(d, 7, k + 1);
        ASSERT_GE(g, 0);
        EXPECT_EQ(6 + k, d->groups[g].group_id);
        EXPECT_EQ(expected_symbols[k], d->groups[g].symbol_id);
        // The position must follow the new id: symbol 2 is at index 1, symbol 1 at index 0.
        EXPECT_EQ(expected_symbols[k] == 2 ? 1 : 0, d->groups[g].symbol_index);
        EXPECT_EQ(0, d->groups[g].is_new);
    }

    // The measurements: same points, deductions and totals, no shares.
    ASSERT_EQ(2, d->measure_count);
    const saved_measure& from = source.record(0);
    const saved_measure& to = d->measurements[0];
    EXPECT_EQ(6, to.group_id);
    EXPECT_EQ(7, to.sheet_id);
    EXPECT_EQ(points_of(from), points_of(to));
    EXPECT_EQ(from.points_saved, to.points_saved);
    ASSERT_EQ(2, to.deduct_rect_count);
    EXPECT_EQ((geom_point{20, 20}), to.deduct_rects[1]);
    ASSERT_EQ(4, to.deduct_poly_count);
    EXPECT_EQ(from.area, to.area);
    EXPECT_EQ(from.perimeter, to.perimeter);
    EXPECT_EQ(nullptr, to.shape_shares);
    EXPECT_EQ(from.line_thickness, to.line_thickness);
    EXPECT_EQ((std::vector<geom_point>{{-1, 45}, {5, 5}, {6, 6}}), points_of(d->measurements[1]));
    // The copy must not leave a measurement open in the destination.
    EXPECT_EQ(-1, d->in_progress);
    EXPECT_EQ(0, destination.v()->measuring);

    // Items with their generic descriptions.
    ASSERT_EQ(2, d->item_count);
    // Items follow their groups: groups 1 and 3 of the source are now 6 and 8.
    EXPECT_EQ(6, d->items[0].group_id);
    EXPECT_EQ(8, d->items[1].group_id);
    char desc[32];
    vector_saved__generic_desc(d, "09-100", desc, sizeof desc);
    EXPECT_STREQ("Gypsum board", desc);
    EXPECT_EQ(1, d->generic_desc_count);

    // Annotations: A once with its two revisions, then B; renumbered.
    ASSERT_EQ(3, d->annotation_count);
    // Source ids 3 and 6 become 1 and 2. An earlier revision has hidden -1 and last 0, and the
    // final one hidden 0 and last 1. Revision numbers, times and users are carried over as they
    // were.
    struct {
        int annot_id, rev, hidden, last, x;
        unsigned when;
    } expected[] = {{1, 0, -1, 0, 10, 1000}, {1, 1, 0, 1, 11, 1001}, {2, 0, 0, 1, 20, 1000}};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const saved_annot& r = d->annotations[i];
        EXPECT_EQ(expected[i].annot_id, r.annot_id);
        EXPECT_EQ(expected[i].rev, r.rev);
        EXPECT_EQ(expected[i].hidden, r.hidden);
        EXPECT_EQ(expected[i].last, r.last);
        EXPECT_EQ(expected[i].x, r.point.x);
        EXPECT_EQ(expected[i].when, r.when);
        EXPECT_EQ(7, r.sheet_id);
        EXPECT_EQ(5, r.user_id);
    }
    EXPECT_EQ(1, d->modified);
    EXPECT_EQ(0, source.store()->modified);
}

TEST(SheetCopy, WithinOneVolumeKeepsSymbolIds)
{
    SourceSheet source;
    // Source and destination are one store, so the copy reads from the same arrays that it adds
    // to.
    ASSERT_EQ(1, meas_modify__copy_sheet(nullptr, source.v(), 1, source.v(), 3));
    vector_saved* s = source.store();
    EXPECT_EQ(2, s->symbol_count);
    const int expected_symbols[] = {1, 4, 4};
    for (int k = 0; k < 3; k++) {
        const int g = group_of_sheet(s, 3, k);
        ASSERT_GE(g, 0);
        EXPECT_EQ(expected_symbols[k], s->groups[g].symbol_id);
        EXPECT_EQ(10 + k, s->groups[g].group_id);
    }
    // Three measurements plus the two copied from sheet 1; the items go from 2 to 4 in the same
    // way.
    EXPECT_EQ(5, s->measure_count);
    EXPECT_EQ(4, s->item_count);
    EXPECT_EQ(4 + 3, s->annotation_count);
}

TEST(SheetCopy, WithoutAScaleOnlyAnnotations)
{
    SourceSheet source(0.0);
    MeasuringState destination;
    ASSERT_EQ(1, meas_modify__copy_sheet(nullptr, source.v(), 1, destination.v(), 7));
    EXPECT_EQ(3, destination.store()->annotation_count);
    // Groups and the legend are left out, and leaving them out does not make the copy fail.
    EXPECT_EQ(0, destination.store()->group_count);
    EXPECT_EQ(0, destination.store()->legend_count);
    ASSERT_EQ(1, destination.store()->scale_count); // the record with its dpi
    EXPECT_EQ(100, destination.store()->scales[0].dpi);
    EXPECT_EQ(0, destination.store()->scales[0].valid);
}

TEST(SheetCopy, AnnotationStartingAfterRevisionZeroStopsTheCopy)
{
    SourceSheet source;
    // The first annotation now has revisions 2 and 1 but no 0. The copy reports failure, and no
    // groups are left in the destination.
    source.store()->annotations[0].rev = 2;
    MeasuringState destination;
    EXPECT_EQ(0, meas_modify__copy_sheet(nullptr, source.v(), 1, destination.v(), 7));
    EXPECT_EQ(0, destination.store()->group_count);
    MeasuringState unprepared;
    unprepared.v()->current_phase = -1;
    EXPECT_EQ(0, meas_modify__copy_sheet(nullptr, source.v(), 1, unprepared.v(), 7));
}

TEST(SheetDelete, RemovesTheSheetsContent)
{
    SourceSheet source;
    // While a measurement is in progress the delete is refused as a whole: groups and annotations
    // keep their counts.
    source.v()->measuring = 1;
    EXPECT_EQ(0, meas_modify__delete_sheet(source.v(), 1));
    EXPECT_EQ(4, source.store()->group_count);
    EXPECT_EQ(4, source.store()->annotation_count);
    source.v()->measuring = 0;

    ASSERT_EQ(1, meas_modify__delete_sheet(source.v(), 1));
    vector_saved* s = source.store();
    ASSERT_EQ(1, s->group_count);
    EXPECT_EQ(9, s->groups[0].group_id);
    ASSERT_EQ(1, s->measure_count);
    EXPECT_EQ(9, s->measurements[0].group_id);
    EXPECT_EQ(0, s->item_count);
    EXPECT_EQ(0, s->legend_count);
    ASSERT_EQ(1, s->annotation_count);
    EXPECT_EQ(8, s->annotations[0].annot_id);
    // The scale record itself stays in the store; it is only marked as not valid.
    EXPECT_EQ(0, s->scales[0].valid);
    EXPECT_EQ(1, s->modified);
}

TEST(SheetDelete, BasicModeKeepsAnnotations)
{
    SourceSheet source;
    source.v()->basic_mode = 1;
    const int groups_on_sheet = 3;
    // The refusal covers the whole sheet, so its annotations stay as well as its groups.
    EXPECT_EQ(0, meas_modify__delete_sheet(source.v(), 1)); // its groups cannot go
    ASSERT_EQ(1, meas_modify__delete_sheet(source.v(), 5)); // a sheet without groups
    EXPECT_EQ(4, source.store()->annotation_count);
    EXPECT_EQ(groups_on_sheet + 1, source.store()->group_count);
}

TEST(ItemOptions, ScanSwitchesOnWhatItemsUse)
{
    // An addend is shown for a nonzero value or for a variable name, even when the value is 0.
    // "Length Count" turns on the areas count, but a plain "Count" does not.
    struct Case {
        const char* label;
        const char* raw_what;
        double addend;
        const char* addend_var;
        int areas_count, addend_shown;
    } cases[] = {
        {"addend variable", "Area", 0, "x", 0, 1},
        {"addend", "Area", 2.5, "", 0, 1},
        {"length count", "Length Count", 0, "", 1, 0},
        {"plain", "Count", 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MeasuringState state;
        // The item is put in the third store, so the scan finds it only if it goes through the
        // phases that phase_count allows.
        fixture_add_group(state.stores[2], 1, 1);
        measure_item& item = fixture_add_item(state.stores[2], 1, 1, c.raw_what, 0, "1");
        item.addend = c.addend;
        util_strncpy(item.addend_var, c.addend_var, sizeof item.addend_var);
        session_info* s = static_cast<session_info*>(calloc(1, sizeof(session_info)));
        s->phase_count = 3;
        meas_modify__scan_item_options(s, state.v());
        EXPECT_EQ(c.areas_count, s->show_areas_count);
        EXPECT_EQ(c.addend_shown, s->show_addend);
        s->phase_count = 0; // one phase only: the third is not looked at
        // Reset by hand because the scan only turns options on; a leftover 1 would hide whether
        // the third phase was skipped.
        s->show_areas_count = s->show_addend = 0;
        meas_modify__scan_item_options(s, state.v());
        EXPECT_EQ(0, s->show_areas_count + s->show_addend);
        s->show_addend = 1; // never switched off
        meas_modify__scan_item_options(s, state.v());
        EXPECT_EQ(1, s->show_addend);
        free(s);
    }
}
