/*
 * Checks the read, copy and update calls of an in-memory measurement store, with no file or server
 * involved. Tests that need a store get an empty one from new_store, fill it through the shared
 * fixture helpers or by growing its arrays directly, and compare what the vector_saved__ calls
 * return with what was put in. Direct writes pair a reserve with a change of the matching count.
 * Copies that own memory go back through their own free call, and several tests first fill the
 * output struct with junk bytes to show that a refused call still leaves it releasable.
 */
#include "measure/model/vector_saved_access.h"

#include "tests/measure/model/store_fixture.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The 7 passed here is the volume id that NewStoreStartsEmpty reads back. The null check has to be
// an EXPECT, because a gtest ASSERT returns without a value and does not compile in a function
// that returns one.
Store new_store()
{
    Store store(vector_saved__new(7));
    EXPECT_NE(nullptr, store.get());
    return store;
}

// Reserves room for one more symbol before raising the count, so the new slot exists when it is
// written. A failed ASSERT leaves this helper only; the calling test carries on without the
// symbol.
void add_symbol(vector_saved* store, int symbol_id)
{
    ASSERT_EQ(1, util_array_reserve(store->symbol_count + 1, &store->symbols,
                                    &store->symbol_capacity));
    store->symbols[store->symbol_count++].symbol_id = symbol_id;
}

// The returned reference points into the store's own array. The next add_annot may grow and so
// move that array, so finish with one reference before adding another annotation.
saved_annot& add_annot(vector_saved* store, int annot_id, int sheet_id, int rev)
{
    EXPECT_EQ(1, util_array_reserve(store->annotation_count + 1, &store->annotations,
                                    &store->annotation_capacity));
    saved_annot& a = store->annotations[store->annotation_count++];
    a.annot_id = annot_id;
    a.sheet_id = sheet_id;
    a.rev = rev;
    return a;
}

} // namespace

// An empty store reports 0 symbols, while a missing one reports -1 in the next test, so the two
// cases can be told apart.
TEST(MeasurementStore, NewStoreStartsEmpty)
{
    Store store = new_store();
    EXPECT_EQ(-1, store->in_progress);
    EXPECT_EQ(1, store->next_item_id);
    EXPECT_EQ(7, store->volume_id);
    EXPECT_EQ(0, store->modified);
    EXPECT_EQ(0, vector_saved__symbol_count(store.get()));
}

// The neutral value differs from call to call. Counts give 0, except the symbol count with -1; ids
// and lookups give -1, except symbol_id with 0; calls that fill a struct return 0. Code that tests
// a result has to use the value belonging to that call.
TEST(MeasurementStore, MissingStoreGivesNeutralResults)
{
    EXPECT_EQ(0, vector_saved__is_scope(nullptr));
    EXPECT_EQ(0, vector_saved__measure_count(nullptr));
    EXPECT_EQ(0, vector_saved__item_count(nullptr));
    EXPECT_EQ(0, vector_saved__annot_count(nullptr));
    EXPECT_EQ(-1, vector_saved__symbol_count(nullptr));
    EXPECT_EQ(-1, vector_saved__group_id(nullptr, 0));
    EXPECT_EQ(-1, vector_saved__measure_sheet_id(nullptr, 0));
    EXPECT_EQ(0, vector_saved__symbol_id(nullptr, 0));
    EXPECT_EQ(0, vector_saved__measure_kind(nullptr, 0));
    EXPECT_EQ(-1, vector_saved__lookup_group(nullptr, 1));
    EXPECT_EQ(-1, vector_saved__symbol_index(nullptr, 0));
    measure_group group;
    EXPECT_EQ(0, vector_saved__get_group(nullptr, 0, &group));
    measure m;
    EXPECT_EQ(0, vector_saved__get_measure_copy(nullptr, 0, &m));
    // Starting from 5 makes the writes visible: although the call fails, dpi becomes -1 and the
    // width 0.
    int dpi = 5, w = 5, h = 5;
    EXPECT_EQ(0, vector_saved__scale_dpi(nullptr, 1, &dpi, &w, &h));
    EXPECT_EQ(-1, dpi);
    EXPECT_EQ(0, w);
    annot a;
    // With every byte set to 0x55 the text pointer is junk, so the null check below passes only if
    // the failing call cleared the struct itself.
    memset(&a, 0x55, sizeof a);
    EXPECT_EQ(0, vector_saved__find_annot_rev(nullptr, -1, 1, 1, &a));
    EXPECT_EQ(nullptr, a.text); // zeroed, safe to release
    vector_saved__free_annot(&a);
    vector_saved__free_measure_copy(nullptr);
    vector_saved__free_annot(nullptr);
    vector_saved__free(nullptr);
}

// One record of each sort makes index 0 the sole valid one: 1 is just past the end and -1 just
// below the start. The ids 4, 11 and 31 differ from each other and from the index, so a mix-up of
// fields shows. The measurement is added with its group id alone, and its sheet 11 is the one
// given to group 4.
TEST(MeasurementStore, FieldsByIndexAreRangeChecked)
{
    Store store = new_store();
    fixture_add_group(store.get(), 4, 11);
    fixture_add_measure(store.get(), 4, MEASURE_TOOL_LINE, 8, {{0, 0}, {1, 1}, {-1, -1}});
    add_symbol(store.get(), 31);
    EXPECT_EQ(4, vector_saved__group_id(store.get(), 0));
    EXPECT_EQ(-1, vector_saved__group_id(store.get(), 1));
    EXPECT_EQ(-1, vector_saved__group_id(store.get(), -1));
    EXPECT_EQ(11, vector_saved__group_sheet_id(store.get(), 0));
    EXPECT_EQ(11, vector_saved__measure_sheet_id(store.get(), 0));
    EXPECT_EQ(4, vector_saved__measure_group_id(store.get(), 0));
    EXPECT_EQ(-1, vector_saved__measure_group_id(store.get(), 1));
    EXPECT_EQ(31, vector_saved__symbol_id(store.get(), 0));
    EXPECT_EQ(0, vector_saved__symbol_id(store.get(), 1));
}

TEST(MeasurementStore, MeasureKindByTool)
{
    Store store = new_store();
    fixture_add_group(store.get(), 1, 1);
    // The position in this table is the tool number: tool 3 has kind 2 and tool 6 has kind 3.
    // Tools 0 and 7, at the two ends, get 0, the same value a missing store gives.
    const int kinds[] = {0, 1, 1, 2, 2, 2, 3, 0};
    // Adding the measurements in tool order makes each one's index equal to its tool number, which
    // is why the next loop can pass tool as the index.
    for (int tool = 0; tool <= 7; tool++) fixture_add_measure(store.get(), 1, tool, 1, {});
    for (int tool = 0; tool <= 7; tool++) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(kinds[tool], vector_saved__measure_kind(store.get(), tool));
    }
}

// The two group lookups differ on id 0: lookup_group finds the group at index 0, while find_group
// refuses that id and gives -1 although the group exists. Id 5 sits at indexes 1 and 2.
TEST(MeasurementStore, GroupAndSymbolLookups)
{
    Store store = new_store();
    EXPECT_EQ(-1, vector_saved__symbol_index(store.get(), 0)); // no symbols
    fixture_add_group(store.get(), 0, 1);
    fixture_add_group(store.get(), 5, 1);
    fixture_add_group(store.get(), 5, 2);
    add_symbol(store.get(), 8);
    add_symbol(store.get(), 9);
    EXPECT_EQ(0, vector_saved__lookup_group(store.get(), 0));
    EXPECT_EQ(-1, vector_saved__find_group(store.get(), 0));
    EXPECT_EQ(1, vector_saved__find_group(store.get(), 5)); // the first wins
    EXPECT_EQ(-1, vector_saved__find_group(store.get(), 6));
    // Symbol id 0 stands for the first symbol once there is one, though neither stored symbol has
    // that id. With no symbols the same call gave -1 above.
    EXPECT_EQ(0, vector_saved__symbol_index(store.get(), 0));
    EXPECT_EQ(1, vector_saved__symbol_index(store.get(), 9));
    EXPECT_EQ(-1, vector_saved__symbol_index(store.get(), 10));
}

// The first record of sheet 3 is added with a closing false and the second without it, yet the
// first one's 150 is the value returned.
TEST(MeasurementStore, ScaleDpiFindsClearedScales)
{
    Store store = new_store();
    fixture_add_scale(store.get(), 3, 150, 8, false);
    store->scales[0].w = 3600;
    store->scales[0].h = 2400;
    fixture_add_scale(store.get(), 3, 300, 8); // a later record of the same sheet is not read
    int dpi = 0, w = 0, h = 0;
    EXPECT_EQ(1, vector_saved__scale_dpi(store.get(), 3, &dpi, &w, &h));
    EXPECT_EQ(150, dpi);
    EXPECT_EQ(3600, w);
    EXPECT_EQ(2400, h);
    // The 77 is a marker. Leaving out the height place keeps the width from being written, but the
    // call still succeeds and delivers the dpi.
    w = 77;
    EXPECT_EQ(1, vector_saved__scale_dpi(store.get(), 3, &dpi, &w, nullptr));
    EXPECT_EQ(77, w); // size only with both places
    // Sheet 4 has no scale, so the 150 left in dpi by the earlier call is replaced by -1 and
    // cannot be mistaken for a result.
    EXPECT_EQ(0, vector_saved__scale_dpi(store.get(), 4, &dpi, nullptr, nullptr));
    EXPECT_EQ(-1, dpi);
    // Without a place for the dpi the call fails even for sheet 3, which has a scale.
    EXPECT_EQ(0, vector_saved__scale_dpi(store.get(), 3, nullptr, nullptr, nullptr));
}

TEST(MeasurementStore, LegendOfASheet)
{
    Store store = new_store();
    ASSERT_EQ(1, util_array_reserve(1, &store->legends, &store->legend_capacity));
    // The values are positional: the first is the sheet id that the lookups match, the sixth the
    // width of 300. A reordering of the struct's fields would break this line.
    store->legends[0] = sheet_legend{12, 1, 9, 100, 200, 300, 40};
    store->legend_count = 1;
    sheet_legend legend = {};
    EXPECT_EQ(1, vector_saved__get_legend(store.get(), 12, &legend));
    EXPECT_EQ(300, legend.width);
    // A null destination turns the call into a plain test of whether the sheet has a legend.
    EXPECT_EQ(1, vector_saved__get_legend(store.get(), 12, nullptr));
    EXPECT_EQ(0, vector_saved__get_legend(store.get(), 13, &legend));
}

TEST(MeasurementStore, MeasureCopiesAreDeepOrPlain)
{
    Store store = new_store();
    fixture_add_group(store.get(), 1, 1);
    // The deduction rectangle is given as its two corners, and deduct_rect_count counts those
    // points, so one rectangle reads as 2 below.
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_RECTANGLE, 8, {{0, 0}, {10, 10}},
                        {{2, 2}, {4, 4}}, {});
    measure plain;
    // The plain copy keeps the counts but has no points: point_count is 2 while points is null. Do
    // not loop over the points of such a copy by its count.
    ASSERT_EQ(1, vector_saved__get_measure(store.get(), 0, &plain));
    EXPECT_EQ(nullptr, plain.points);
    EXPECT_EQ(2, plain.point_count);
    EXPECT_EQ(2, plain.deduct_rect_count);
    // The rectangle covers 10 x 10 = 100 and the deduction 2 x 2 = 4, which leaves 96.
    EXPECT_NEAR(96, plain.area, 1e-4);

    measure copy;
    ASSERT_EQ(1, vector_saved__get_measure_copy(store.get(), 0, &copy));
    ASSERT_NE(nullptr, copy.points);
    EXPECT_NE(store->measurements[0].points, copy.points);
    EXPECT_EQ(nullptr, copy.deduct_polys); // no count, no array
    // Writing through the copy and then reading the store shows that the two share no point
    // memory.
    copy.points[1].x = 99;
    EXPECT_EQ(10, store->measurements[0].points[1].x);
    vector_saved__free_measure_copy(&copy);
    EXPECT_EQ(nullptr, copy.points);
    EXPECT_EQ(0, copy.point_count);
    EXPECT_EQ(0, copy.deduct_rect_count);
    // Index 1 is past the single measurement. Had the refused call left these bytes alone, the
    // release below would be handed a junk pointer.
    memset(&copy, 0x5a, sizeof copy);
    EXPECT_EQ(0, vector_saved__get_measure_copy(store.get(), 1, &copy));
    vector_saved__free_measure_copy(&copy); // a refused copy is safe to release
}

TEST(MeasurementStore, AnnotationPeekCopyAndRelease)
{
    Store store = new_store();
    saved_annot& a = add_annot(store.get(), 3, 20, 1);
    a.text = strdup("note");
    // The closing {-1, -1} is counted like any other point: three go in and a full copy reports
    // three.
    a.points = fixture_points({{1, 2}, {3, 4}, {-1, -1}});
    a.point_count = 3;
    a.ref_urls = static_cast<ref_url*>(calloc(1, sizeof(ref_url)));
    util_strncpy(a.ref_urls[0].url, "https://example.test/", sizeof a.ref_urls[0].url);
    a.ref_url_count = 1;
    util_strncpy(a.title, "T", sizeof a.title);

    // A peek is not released here because it carries neither text nor points. Its point_count is
    // 0, so a loop over it does nothing, and the real number is in stored_point_count. The
    // reference count stays 1.
    annot peek;
    ASSERT_EQ(1, vector_saved__peek_annot(store.get(), 0, &peek));
    EXPECT_EQ(nullptr, peek.text);
    EXPECT_EQ(nullptr, peek.points);
    EXPECT_EQ(0, peek.point_count);
    EXPECT_EQ(3, peek.stored_point_count);
    EXPECT_EQ(1, peek.ref_url_count);
    EXPECT_EQ(-1, peek.caret);
    EXPECT_STREQ("T", peek.title);

    annot copy;
    ASSERT_EQ(1, vector_saved__get_annot(store.get(), 0, &copy));
    ASSERT_NE(nullptr, copy.text);
    EXPECT_NE(a.text, copy.text);
    EXPECT_STREQ("note", copy.text);
    EXPECT_EQ(3, copy.point_count);
    EXPECT_EQ(4, copy.points[1].y);
    EXPECT_STREQ("https://example.test/", copy.ref_urls[0].url);
    vector_saved__free_annot(&copy);
    EXPECT_EQ(nullptr, copy.text);
    EXPECT_EQ(0, copy.point_count);
    memset(&copy, 0x5a, sizeof copy);
    EXPECT_EQ(0, vector_saved__get_annot(store.get(), 1, &copy));
    vector_saved__free_annot(&copy);
}

TEST(MeasurementStore, FindAnnotationRevision)
{
    // One struct serves every lookup below without a release in between, and just what it holds at
    // the end is freed.
    Store store = new_store();
    add_annot(store.get(), 1, 10, 1).text = strdup("first");
    add_annot(store.get(), 2, 11, 1);
    add_annot(store.get(), 2, 11, 2).text = strdup("second revision");
    annot a = {};
    EXPECT_EQ(1, vector_saved__find_annot_rev(store.get(), -1, 2, 2, &a)); // any sheet
    EXPECT_STREQ("second revision", a.text);
    // Sheet 10 holds annotation 1 alone, so the search fails, yet that record is left in the
    // struct. The return value, not the struct, tells whether the annotation was found.
    EXPECT_EQ(0, vector_saved__find_annot_rev(store.get(), 10, 2, 2, &a));
    EXPECT_STREQ("first", a.text); // the last record copied
    // Revision 1 of annotation 2 was stored without text, so a null here shows that "first" from
    // the previous call is gone.
    EXPECT_EQ(1, vector_saved__find_annot_rev(store.get(), 11, 2, 1, &a));
    EXPECT_EQ(nullptr, a.text);
    // Puts the record with text back, so that the failing call after it has something to clear.
    EXPECT_EQ(1, vector_saved__find_annot_rev(store.get(), 10, 1, 1, &a));
    EXPECT_EQ(0, vector_saved__find_annot_rev(store.get(), 12, 1, 1, &a)); // no record there
    EXPECT_EQ(nullptr, a.text);  // not the copy of the earlier call
    EXPECT_EQ(0, a.annot_id);
    vector_saved__free_annot(&a);
}

TEST(MeasurementStore, GenericDescriptionIgnoresCase)
{
    Store store = new_store();
    ASSERT_EQ(1, util_array_reserve(2, &store->generics, &store->generic_desc_capacity));
    util_strncpy(store->generics[0].item_num, "03-100", sizeof store->generics[0].item_num);
    util_strncpy(store->generics[0].desc, "Concrete footing", sizeof store->generics[0].desc);
    util_strncpy(store->generics[1].item_num, "ab-1", sizeof store->generics[1].item_num);
    util_strncpy(store->generics[1].desc, "Drywall", sizeof store->generics[1].desc);
    store->generic_desc_count = 2;
    // Nine bytes hold eight characters and the terminator, which cuts "Concrete footing" to
    // "Concrete".
    char desc[9] = "old";
    EXPECT_EQ(1, vector_saved__generic_desc(store.get(), "AB-1", desc, sizeof desc));
    EXPECT_STREQ("Drywall", desc);
    EXPECT_EQ(1, vector_saved__generic_desc(store.get(), "03-100", desc, sizeof desc));
    EXPECT_STREQ("Concrete", desc); // cut to the buffer
    // An unknown number still returns 1, with an empty description, so the result does not say
    // whether the number was found.
    EXPECT_EQ(1, vector_saved__generic_desc(store.get(), "zz", desc, sizeof desc));
    EXPECT_STREQ("", desc);
    EXPECT_EQ(0, vector_saved__generic_desc(nullptr, "zz", desc, sizeof desc));
}

TEST(MeasurementStore, UpdateItemWritesFormulaFieldsOnly)
{
    Store store = new_store();
    fixture_add_group(store.get(), 1, 1);
    fixture_add_group(store.get(), 2, 1);
    measure_item& stored = fixture_add_item(store.get(), 5, 1, "Area", 1, "A-1");
    stored.entry_id = 44;
    stored.line_width = 0.5;
    stored.selected_raw = 3;

    // Starting from a full copy, the ids, line width and selection are changed along with the
    // formula fields, so a field that wrongly gets through shows up afterwards.
    measure_item in = stored;
    in.item_id = 99;
    in.group_id = 2;
    in.entry_id = 45;
    in.line_width = 9;
    in.selected_raw = 9;
    in.mult_1 = 8;
    util_strncpy(in.quantity, "800.00", sizeof in.quantity);
    util_strncpy(in.percent_done, "50.0", sizeof in.percent_done);
    util_strncpy(in.mult_var_1, "?H?", sizeof in.mult_var_1);

    // The arguments are the group's index and the item's index, not ids: index 1 is group 2. The
    // group_id of 2 in the input does not make the item belong there.
    EXPECT_EQ(0, vector_saved__update_item(store.get(), 1, 0, &in)); // item of group 1, not 2
    EXPECT_EQ(0, store->modified);
    // Here the item index is past the end, and in the next call the group index is.
    EXPECT_EQ(0, vector_saved__update_item(store.get(), 0, 1, &in));
    EXPECT_EQ(0, vector_saved__update_item(store.get(), 2, 0, &in));
    ASSERT_EQ(1, vector_saved__update_item(store.get(), 0, 0, &in));
    EXPECT_EQ(1, store->modified);
    const measure_item& after = store->items[0];
    EXPECT_EQ(5, after.item_id);
    EXPECT_EQ(1, after.group_id);
    EXPECT_EQ(44, after.entry_id);
    EXPECT_EQ(0.5, after.line_width);
    EXPECT_EQ(3, after.selected_raw);
    EXPECT_EQ(8, after.mult_1);
    EXPECT_STREQ("800.00", after.quantity);
    EXPECT_STREQ("50.0", after.percent_done);
    EXPECT_STREQ("?H?", after.mult_var_1);

    in.item_num[0] = '\0';
    EXPECT_EQ(0, vector_saved__update_item(store.get(), 0, 0, &in)); // neither number nor text
    util_strncpy(in.description, "Paint", sizeof in.description);
    EXPECT_EQ(1, vector_saved__update_item(store.get(), 0, 0, &in));
}

TEST(MeasurementStore, SplitPointCode)
{
    // Code 1 sets the first flag, 2 the second and 3 both. Codes 4 and 5 give neither, so the code
    // is not read bit by bit: 5 would then set the first.
    const int expected[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 0}};
    for (int code = 0; code <= 5; code++) {
        int first = -1, second = -1;
        vector_saved__split_point_code(code, &first, &second);
        EXPECT_EQ(expected[code][0], first) << code;
        EXPECT_EQ(expected[code][1], second) << code;
    }
}

TEST(MeasurementStore, NextSheetGroupWalksGroupsWithMeasurements)
{
    Store store = new_store();
    // Whether an area is reported depends on order: a polygon after a count is not, as in group 1,
    // while a rectangle before a count is, as in group 4.
    fixture_add_group(store.get(), 1, 50); // count then polygon
    fixture_add_group(store.get(), 2, 51); // other sheet
    fixture_add_group(store.get(), 3, 50); // no measurements
    fixture_add_group(store.get(), 4, 50); // polygon then count
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_COUNT, 1, {{1, 1}});
    fixture_add_measure(store.get(), 1, MEASURE_TOOL_POLYGON, 1, {});
    fixture_add_measure(store.get(), 2, MEASURE_TOOL_POLYGON, 1, {});
    fixture_add_measure(store.get(), 4, MEASURE_TOOL_RECTANGLE, 1, {});
    fixture_add_measure(store.get(), 4, MEASURE_TOOL_COUNT, 1, {});

    // A cursor of -1 starts the walk, and the first call also restarts the counter, which goes
    // from 99 to 1.
    int has_count = -1, has_area = -1, counter = 99, cursor = -1;
    ASSERT_EQ(1, vector_saved__next_sheet_group(store.get(), 50, &has_count, &has_area, &counter,
                                                &cursor));
    EXPECT_EQ(0, cursor);
    EXPECT_EQ(1, counter);
    EXPECT_EQ(1, has_count);
    EXPECT_EQ(0, has_area);
    // From index 0 the walk passes index 1, which is on another sheet and not counted, then index
    // 2, which is empty but counted, and stops at index 3. The counter therefore goes 1, 2, 3.
    ASSERT_EQ(1, vector_saved__next_sheet_group(store.get(), 50, &has_count, &has_area, &counter,
                                                &cursor));
    EXPECT_EQ(3, cursor);
    EXPECT_EQ(3, counter); // the empty group of the sheet was visited
    EXPECT_EQ(1, has_count);
    EXPECT_EQ(1, has_area);
    EXPECT_EQ(0, vector_saved__next_sheet_group(store.get(), 50, &has_count, &has_area, &counter,
                                                &cursor));
    // Four groups make 4 the first index past the end. Together with -2, just below the starting
    // value, it shows that a cursor out of range ends the walk.
    cursor = 4;
    EXPECT_EQ(0, vector_saved__next_sheet_group(store.get(), 50, &has_count, &has_area, &counter,
                                                &cursor));
    cursor = -2;
    EXPECT_EQ(0, vector_saved__next_sheet_group(store.get(), 50, &has_count, &has_area, &counter,
                                                &cursor));
}
