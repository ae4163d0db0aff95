// The sheet's context menus A to J as built (not shown) over a real store:
// which menu a right release gets, its rows (ids, labels with their blanks,
// enabled, checked, separators), the context record it leaves and the text
// "[Copy]" copies.
#include "core/item_formula.h"
#include "core/records/project_record.h"
#include "measure/engine/vector_context_record.h"
#include "measure/engine/vector_select.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/measure/model/hit_fixture.h"
#include "ui/measure/context_menu_build.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// A row as the tables below write it: "id label", then " (off)" when
// disabled and " [x]" or " [ ]" for a check item; "---" a separator.
std::string row_text(const context_menu_item& item)
{
    // A separator is compared by its kind alone: the id and label it may carry never reach the
    // tables.
    if (item.kind == CONTEXT_ITEM_SEPARATOR) return "---";
    std::string text = std::to_string(item.id) + " " + item.label;
    // The order of the suffixes is part of the expected text: a disabled check item would read "id
    // label (off) [ ]", so the tables must write them the same way round.
    if (!item.enabled) text += " (off)";
    if (item.kind == CONTEXT_ITEM_CHECK) text += item.checked ? " [x]" : " [ ]";
    return text;
}

// The blanks are part of the label and are compared exactly: close_line(37) is "-1 ", 37 spaces
// and "[X]". The menus differ in this width, 74 for the blank sheet and 37 or 38 for the short
// ones, so a changed pad fails the test.
std::string close_line(int blanks)
{
    // `blanks` must not be negative, since the cast to size_t would turn -1 into a huge length and
    // the string constructor would throw.
    return "-1 " + std::string((size_t)blanks, ' ') + "[X]";
}

// The engine's sheet (2000 x 1500 at zoom 1: window pixels are sheet
// pixels, here at 72 DPI) with an image loaded, a polygon area of group 3
// at (100..300, 100..300) with a deduct rectangle at (150..200, 150..200),
// a count at (600, 600) in group 4, and a line in group 5 from (1000, 100)
// to (1200, 100).
struct Sheet : Engine {
    // The sheet only points at this image. It has to stay a member, because the menus are built
    // after the constructor has returned.
    wxImage image{8, 8};
    // Both windows start closed. A case opens one by setting its flag before the menu is built.
    context_windows windows{false, false};
    // Indexes into the store's measurements, not ids. Labels count from 1, so the area, added
    // first, appears as "Measurement 1" and the count as "Measurement 2".
    int area = -1, count = -1, line = -1;

    Sheet()
    {
        // The resolution is set before the geometry is updated. The legend test also relies on 72
        // DPI, where a 12 point row is 12 pixels high.
        sheet->xform.dpi = 72;
        image_update_geometry(sheet.get());
        // Without an image no menu is built at all, as the last case of the table checks by
        // clearing this pointer again.
        sheet->images.quarter_image = &image;
        // Group 0 comes from the engine fixture and only gets a name here; the two others are
        // added. The names show up in the heading rows, such as "- Slab -", and decide the order
        // of groups in a legend.
        util_strncpy(store()->groups[0].work_type, "Slab", VS_WORK_TYPE_SIZE);
        util_strncpy(store()->groups[fixture_add_group(store(), 4, SHEET, "Feet")].work_type,
                     "Walls", VS_WORK_TYPE_SIZE);
        util_strncpy(store()->groups[fixture_add_group(store(), 5, SHEET, "Feet")].work_type,
                     "Windows", VS_WORK_TYPE_SIZE);
        // The polygon is a run of four corners closed by END, five entries in all, and that 5 is
        // what the context record later reports. The deduct rectangle is given by two opposite
        // corners only.
        area = fixture_add_measure(store(), GROUP, MEASURE_TOOL_POLYGON, 4,
                                   {{100, 100}, {300, 100}, {300, 300}, {100, 300}, END},
                                   {{150, 150}, {200, 200}});
        count = fixture_add_measure(store(), 4, MEASURE_TOOL_COUNT, 4, {{600, 600}});
        store()->measurements[count].symbol_size = 24;
        line = fixture_add_measure(store(), 5, MEASURE_TOOL_LINE, 4, {{1000, 100}, {1200, 100}, END});
        // Starts every test with an empty record and no current group, so that an index of -1
        // found later means the menu recorded nothing.
        vector_context__reset(v());
        v()->current_group_index = -1;
    }
    // Members are destroyed before the Engine base, so the pointer to `image` is cleared first;
    // otherwise the base would be torn down with its sheet pointing at a dead image. The copy text
    // is released with free, so whatever sets it must allocate it the matching way.
    ~Sheet()
    {
        sheet->images.quarter_image = nullptr;
        free(session->context_copy_text);
        vector_select__free(v());
    }

    // Building is not free of side effects: it also writes the context record and the session's
    // copy text. Tests call this for those effects too, and a second call on the same sheet starts
    // from what the first one left.
    context_menu menu_at(geom_point p)
    {
        context_menu menu;
        context_menu__build(s(), f(), w(), v(), windows, p, p, &menu);
        return menu;
    }
    // Menu letter and rows come from one single build, so they always belong together. `which` may
    // be null when only the rows matter.
    Rows rows_at(geom_point p, char* which = nullptr)
    {
        context_menu menu = menu_at(p);
        if (which) *which = menu.which;
        Rows rows;
        for (const context_menu_item& item : menu.items) rows.push_back(row_text(item));
        return rows;
    }
    // Adds a pair of measurement and shape to the selection. `m` is a measurement index and
    // `start` the position where the shape's run of points begins. The selection wants the group's
    // index, hence the lookup from the group id stored in the measurement.
    void select(int m, int start)
    {
        vector_select__toggle(v(), vector_saved__find_group(store(), store()->measurements[m].group_id),
                              m, start, false);
    }
};

// k_area is inside the polygon but clear of the deduct, which ends at 200; k_deduct is inside
// both, so it also tests that the deduct wins. k_line lies on the line itself, and k_blank is on
// the sheet, away from every shape.
const geom_point k_area = {250, 250}, k_deduct = {170, 170}, k_count = {600, 600},
                 k_line = {1100, 100}, k_blank = {1500, 1200};

// The rows that open menu J. With `full` false the two sheet name rows go, together with the
// separator before them, as the limited link and organizer cases expect.
Rows blank_menu(bool full = true)
{
    // The hidden annotations row is written without " [ ]": with nothing to show it must be a
    // plain disabled item, not an unchecked check item. Once hidden ones are shown it becomes a
    // check item with " [x]".
    Rows rows = {close_line(74), "-31967 Draw Annotation", "-31966 Show Hidden Annotations (off)",
                 "-31989 Jump Back (off)"};
    if (full) rows.insert(rows.end(), {"---", "-31959 Turbo-Edit Sheet Names",
                                       "-31958 Auto-Type Sheet Names"});
    return rows;
}

// The rows that close menu J. With `copy` false the two copy rows are disabled but stay in place,
// unlike the rows blank_menu drops. The organizer case writes its own ending, because there "Find
// Text" comes in and the comparison row is missing.
Rows tail_menu(bool copy = true)
{
    return {"-31946 Share with Kendavor Review (Web Page)",
            "-31945 Share with Kendavor Scope (No Quantities)",
            "---",
            copy ? "-31939 Copy View" : "-31939 Copy View (off)",
            copy ? "-31938 Copy Rectangle" : "-31938 Copy Rectangle (off)",
            "-31957 Compare with Old Sheet..."};
}

// Lets a case write out only its own middle rows between the shared parts; order is kept and
// nothing is merged, so separators at the seams must be given by hand.
Rows join(std::initializer_list<Rows> parts)
{
    Rows all;
    for (const Rows& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST(ContextMenu, MenusByWhatLiesUnderThePointer)
{
    // The heading and the measurement line share the id -31940, so an id does not identify a row
    // on its own. The same goes for -31978, which reads "Draw Polygon Areas" here and "Copy Count
    // Symbol" for a count.
    const Rows area_menu = {
        "-31940          - Slab -      [Copy]", "-31940 Measurement 1      [Copy]",
        "---",
        "-31988 Show Formulas [ ]",
        "-31977 Edit Measurement Group",
        "-31976 Measurement Review",
        "-31969 Edit Measurements Mode",
        "-31978 Draw Polygon Areas",
        "-31999 Draw Area Deduction Rectangles Inside",
        "-31998 Draw Area Deduction Polygons Inside",
        "-31980 Copy Single Polygon Area",
        "-31987 Delete Single Polygon Area",
        "-31986 Set Status of Single Polygon Area",
        "---",
        "-31937 Select Multiple"};
    struct Case {
        const char* name;
        // Runs on a fully built Sheet just before the menu is requested, so it can override
        // anything the constructor set.
        std::function<void(Sheet&)> set_up;
        geom_point at;
        // 0 stands for no menu, and then `rows` has to be empty as well.
        char which;
        Rows rows;
    } cases[] = {
        {"bare sheet", [](Sheet&) {}, k_blank, 'J',
         join({blank_menu(), {"---", "-31955 Set Scale", "-31956 Kenda-Creator",
                              "-31950 Stop Measuring (off)", "---"},
               tail_menu()})},
        {"a polygon area", [](Sheet&) {}, k_area, 'G', area_menu},
        {"a count: Copy instead of Draw, no Copy Single", [](Sheet&) {}, k_count, 'G',
         {"-31940          - Walls -      [Copy]", "-31940 Measurement 2      [Copy]", "---", "-31988 Show Formulas [ ]",
          "-31977 Edit Measurement Group", "-31976 Measurement Review",
          "-31969 Edit Measurements Mode", "-31978 Copy Count Symbol",
          "-31987 Delete Single Count Symbol", "-31986 Set Status of Single Count Symbol", "---",
          "-31937 Select Multiple"}},
        {"a deduction", [](Sheet&) {}, k_deduct, 'F',
         {"-31996 Delete Single Rectangle Deduction", "-31990 Copy Single Rectangle Deduction",
          "-31969 Edit Measurements Mode", "-1 Cancel"}},
        {"a deduction while editing its group", [](Sheet& e) {
             // The group being edited, index 0, is the one that owns the deduct. The mode row then
             // changes from entering edit mode (-31969) to cancelling it (-31950), while the two
             // deduct commands stay.
             e.v()->edit_mode = 1;
             e.v()->current_group_index = 0;
         }, k_deduct, 'F',
         {"-31996 Delete Single Rectangle Deduction", "-31990 Copy Single Rectangle Deduction",
          "-31950 Cancel Edit Measurements Mode", "-1 Cancel"}},
        {"the annotation window is open, over a measurement",
         [](Sheet& e) { e.windows.annotation_window_open = true; }, k_area, 'A',
         {close_line(37), "-31989 Jump Back (off)", "-31960 Copy Text (off)"}},
        {"the annotation window holds a text box with text", [](Sheet& e) {
             // An open annotation window decides the menu before anything under the pointer does:
             // the previous case gets menu A even over the polygon.
             e.windows.annotation_window_open = true;
             e.v()->annot.type = ANNOT_TEXTBOX;
             // The field is a plain char pointer set to a string literal, so nothing may write
             // through it or free it while the case runs.
             e.v()->annot.text = const_cast<char*>("Verify in field");
         }, k_blank, 'A',
         {close_line(37), "-31989 Jump Back (off)", "-31960 Copy Text"}},
        {"the annotation window holds an empty text box", [](Sheet& e) {
             e.windows.annotation_window_open = true;
             e.v()->annot.type = ANNOT_TEXTBOX;
             // An empty string counts as no text, so the copy row is disabled just as it is
             // without a text box.
             e.v()->annot.text = const_cast<char*>("");
         }, k_blank, 'A',
         {close_line(37), "-31989 Jump Back (off)", "-31960 Copy Text (off)"}},
        {"moving the selection", [](Sheet& e) { e.v()->move_mode = 1; }, k_area, 'B',
         {close_line(37), "-31936 Cancel Move Selected"}},
        {"temporary measurements: no measurement menu",
         [](Sheet& e) { e.v()->tmp_measure_mode = 1; }, k_area, 'J',
         join({blank_menu(), {"---", "-31955 Set Scale", "-31956 Kenda-Creator",
                              "-31950 Stop Measuring (off)", "---"},
               tail_menu()})},
        {"a selection of one pair, over it", [](Sheet& e) { e.select(e.area, 0); }, k_area, 'G',
         {"-31940          - Slab -      [Copy]", "-31940 Measurement 1      [Copy]", "---", "-31988 Show Formulas [ ]", "---",
          "-31936 Cancel Select Multiple", "---", "-31939 Copy View", "-31938 Copy Rectangle"}},
        {"a selection, over a measurement outside it",
         [](Sheet& e) { e.select(e.area, 0); }, k_count, 'H',
         {close_line(38), "-31936 Cancel Select Multiple", "---", "-31939 Copy View",
          "-31938 Copy Rectangle"}},
        {"a selection, over bare sheet", [](Sheet& e) { e.select(e.count, 0); }, k_blank, 'H',
         {close_line(38), "-31936 Cancel Select Multiple", "---", "-31939 Copy View",
          "-31938 Copy Rectangle"}},
        {"a document opened for viewing only", [](Sheet& e) {
             // Viewing only disables the rows that would change measurements and turns "Edit" into
             // "View" for the group. Formulas, review and multiple selection stay enabled.
             e.session->project_kind = project_kind_document;
         }, k_area, 'G',
         {"-31940          - Slab -      [Copy]", "-31940 Measurement 1      [Copy]", "---", "-31988 Show Formulas [ ]",
          "-31977 View Measurement Group", "-31976 Measurement Review",
          "-31969 Edit Measurements Mode (off)", "-31978 Draw Polygon Areas (off)",
          "-31999 Draw Area Deduction Rectangles Inside (off)",
          "-31998 Draw Area Deduction Polygons Inside (off)",
          "-31980 Copy Single Polygon Area (off)", "-31987 Delete Single Polygon Area (off)",
          "-31986 Set Status of Single Polygon Area (off)", "---", "-31937 Select Multiple"}},
        {"a limited link without measuring", [](Sheet& e) {
             // All three flags are set together. The scale and measuring rows disappear
             // completely, while the view and rectangle copies remain as disabled rows.
             e.session->kdv_loaded = 1;
             e.session->kdv_limited = e.session->kdv_no_measure = 1;
         }, k_blank, 'J', join({blank_menu(false), {"---"}, tail_menu(false)})},
        {"a store of another phase than the working one",
         [](Sheet& e) { e.session->working_phase = 1; }, k_blank, 'J',
         join({blank_menu(), {"---", "-31955 Set Scale (off)", "-31956 Kenda-Creator",
                              "-31950 Stop Measuring (off)", "---"},
               tail_menu()})},
        {"organizer mode and a PDF volume", [](Sheet& e) {
             // Both conditions apply at once, so this case alone does not tell which of them
             // removes a row and which brings in "Find Text".
             e.session->organizer_mode = 1;
             e.frame->volume_pdf = 1;
         }, k_blank, 'J',
         join({blank_menu(false), {"---", "-31955 Set Scale", "---"},
               {"-31946 Share with Kendavor Review (Web Page)",
                "-31945 Share with Kendavor Scope (No Quantities)", "---", "-31947 Find Text",
                "-31939 Copy View", "-31938 Copy Rectangle"}})},
        {"showing hidden annotations", [](Sheet& e) { e.v()->show_hidden = 1; }, k_blank, 'J',
         join({{close_line(74), "-31967 Draw Annotation", "-31966 Show Hidden Annotations [x]",
                "-31989 Jump Back (off)", "---", "-31959 Turbo-Edit Sheet Names",
                "-31958 Auto-Type Sheet Names", "---", "-31955 Set Scale", "-31956 Kenda-Creator",
                "-31950 Stop Measuring (off)", "---"},
               tail_menu()})},
        {"an annotation", [](Sheet& e) {
             // The rectangle is placed away from the measurements and the pointer is at its
             // centre, (1500, 300), so nothing else competes for the hit.
             fixture_add_annot(e.store(), Engine::SHEET, ANNOT_RECT, {{1400, 200}, {1600, 400}});
         }, {1500, 300}, 'E',
         {close_line(38), "-31968 Edit Mark Rectangle Annotation", "-31989 Jump Back (off)",
          "-31960 Copy Text (off)"}},
        {"a hidden annotation while hidden ones are shown", [](Sheet& e) {
             // A hidden annotation needs both settings: its own flag and the view's show_hidden.
             // The id stays -31968, as for editing, and only the label changes to "Un-Hide".
             fixture_add_annot(e.store(), Engine::SHEET, ANNOT_RECT, {{1400, 200}, {1600, 400}})
                 .hidden = 1;
             e.v()->show_hidden = 1;
         }, {1500, 300}, 'E',
         {close_line(38), "-31968 Un-Hide Mark Rectangle Annotation", "-31989 Jump Back (off)",
          "-31960 Copy Text (off)"}},
        {"an annotation while the History window is open: no menu", [](Sheet& e) {
             fixture_add_annot(e.store(), Engine::SHEET, ANNOT_RECT, {{1400, 200}, {1600, 400}});
             e.windows.history_window_open = true;
         }, {1500, 300}, 0, {}},
        {"drawing deductions, over their measurement", [](Sheet& e) {
             // The rectangle tool is already active, so only the polygon variant is offered as an
             // alternative. In the next case no tool is set and both drawing rows are expected.
             e.v()->deduct_mode = 1;
             e.v()->deduct_measure_index = e.area;
             e.v()->deduct_shape_start = 0;
             e.v()->tool = MEASURE_TOOL_RECTANGLE;
         }, k_area, 'D',
         {"-31998 Draw Area Deduction Polygons Inside", "-31969 Edit Measurements Mode",
          "-31997 Stop Drawing Deductions", "-1 Cancel"}},
        {"drawing deductions, over another measurement's deduct", [](Sheet& e) {
             // Deductions are being drawn for the line, but the pointer is over a deduct of the
             // polygon. Its delete and copy rows are still expected, so they follow the pointer
             // and not the measurement being worked on.
             e.v()->deduct_mode = 1;
             e.v()->deduct_measure_index = e.line;
         }, k_deduct, 'D',
         {"-31999 Draw Area Deduction Rectangles Inside", "-31998 Draw Area Deduction Polygons Inside",
          "-31996 Delete Single Rectangle Deduction", "-31990 Copy Single Rectangle Deduction",
          "-31969 Edit Measurements Mode", "-31997 Stop Drawing Deductions", "-1 Cancel"}},
        {"drawing deductions over bare sheet", [](Sheet& e) { e.v()->deduct_mode = 1; }, k_blank,
         'D', {"-31997 Stop Drawing Deductions", "-1 Cancel"}},
        {"no sheet image: no menu", [](Sheet& e) { e.sheet->images.quarter_image = nullptr; },
         k_area, 0, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new sheet, since both the set-up and the build itself change the view,
        // the session and the context record.
        Sheet e;
        c.set_up(e);
        // Starts at a value no case expects, so a letter that is never written cannot pass for the
        // 0 of "no menu".
        char which = 1;
        EXPECT_EQ(c.rows, e.rows_at(c.at, &which));
        EXPECT_EQ(c.which, which);
    }
}

TEST(ContextMenu, ASelectionOfSeveralPairsOffersMoveCopyDeleteAndStatus)
{
    Sheet e;
    // The second polygon is in the same group as the first, so one "- Slab -" heading is enough
    // for both.
    const int second = fixture_add_measure(e.store(), Engine::GROUP, MEASURE_TOOL_POLYGON, 4,
                                           {{400, 100}, {500, 100}, {500, 200}, END});
    // It takes two pairs to get the move, copy, delete and status rows: the table above selects
    // one pair and gets none of them. The 2 in the labels is the number of pairs, while the
    // measurement line still names only the one under the pointer.
    e.select(e.area, 0);
    e.select(second, 0);
    ASSERT_EQ(2, e.v()->select_count);
    EXPECT_EQ((Rows{"-31940 2 SELECTED MEASUREMENTS:     [Copy]",
                    "-31940          - Slab -      [Copy]", "-31940 Measurement 1      [Copy]", "---",
                    "-31988 Show Formulas [ ]", "-31979 Move 2 Selected Areas", "-31980 Copy 2 Selected Areas",
                    "-31987 Delete 2 Selected Areas", "-31986 Set Status of 2 Selected Areas",
                    "---", "-31936 Cancel Select Multiple", "---", "-31939 Copy View",
                    "-31938 Copy Rectangle"}),
              e.rows_at(k_area));
}

TEST(ContextMenu, TheRecordNamesWhatTheMenuFound)
{
    Sheet e;
    // The rows are ignored here; the call is made for the record it fills in.
    e.menu_at(k_deduct);
    EXPECT_EQ(e.area, e.v()->context_measure);
    EXPECT_EQ(0, e.v()->context_shape);
    EXPECT_EQ(5, e.v()->context_hit_value_1); // four corners and the run's end
    // This is the group's index in the store, 0, and not its id, which is 3.
    EXPECT_EQ(0, e.v()->context_group);
    EXPECT_EQ(0, e.v()->context_deduct);
    EXPECT_FALSE(e.v()->context_deduct_is_polygon);
    EXPECT_TRUE(vector_context__measure_ok(e.w(), e.v()));
    EXPECT_TRUE(vector_context__deduct_ok(e.w(), e.v()));

    // Bare sheet leaves the record as it was, so a command chosen later
    // still acts on the last menu's object.
    e.menu_at(k_blank);
    EXPECT_EQ(e.area, e.v()->context_measure);

    // Another sheet shown: the record no longer passes its checks.
    e.sheet->sheet_id = Engine::SHEET + 1;
    EXPECT_FALSE(vector_context__measure_ok(e.w(), e.v()));
    // The right sheet is put back first, so that the next check can fail only because of the
    // measurement index. measure_count is one past the last valid index, the smallest value that
    // is out of range.
    e.sheet->sheet_id = Engine::SHEET;
    // A measurement deleted under it: out of range.
    e.v()->context_measure = e.store()->measure_count;
    EXPECT_FALSE(vector_context__measure_ok(e.w(), e.v()));
    vector_context__reset(e.v());
    EXPECT_FALSE(vector_context__measure_ok(e.w(), e.v()));
    EXPECT_FALSE(vector_context__group_ok(e.v()));
    EXPECT_FALSE(vector_context__deduct_ok(e.w(), e.v()));
}

TEST(ContextMenu, WhileMeasuringAFinishableShapeGetsTheBlankMenu)
{
    Sheet e;
    // Measuring needs a current group, which the fixture had set to -1. The three clicks then
    // place corners on empty sheet, enough for a shape that can be finished.
    e.v()->current_group_index = 0;
    e.on();
    e.click(1300, 700);
    e.click(1600, 700);
    e.click(1600, 1000);
    // Over an existing measurement: the shape in progress can be finished,
    // so the blank-sheet menu offers to cancel it.
    char which = 0;
    Rows rows = e.rows_at(k_line, &which);
    EXPECT_EQ('J', which);
    EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), "-31950 Cancel Measuring"));
    // The line under the pointer was not recorded: the index is still the -1 from the fixture's
    // reset.
    EXPECT_EQ(-1, e.v()->context_measure);
}

TEST(ContextMenu, ALegendRowShowsItsGroupsItems)
{
    Sheet e;
    // The fixture returns a reference into the store, so the texts filled in below belong to the
    // stored item. The expected row joins them as number, description, then quantity and units:
    // "03-300, Concrete, 12.50 Sq. Feet".
    measure_item& item = fixture_add_item(e.store(), 1, Engine::GROUP, "Area", 1, "03-300");
    util_strncpy(item.description, "Concrete", sizeof item.description);
    util_strncpy(item.quantity, "12.50", sizeof item.quantity);
    util_strncpy(item.units, "Sq. Feet", sizeof item.units);
    // Centre (1500, 100), 200 wide, 12 points at 72 DPI: the first row
    // 18 to 30 pixels below the top edge; groups sort by work type.
    fixture_add_legend(e.store(), sheet_legend{Engine::SHEET, 0, 12, 1500, 100, 200, 100});
    char which = 0;
    EXPECT_EQ((Rows{"-31940          - Slab -      [Copy]",
                    "-31940 03-300, Concrete, 12.50 Sq. Feet    [Copy]", "---",
                    "-31988 Show Formulas [ ]", "-31977 Edit Measurement Group",
                    "-31976 Measurement Review"}),
              e.rows_at({1450, 120}, &which));
    EXPECT_EQ('I', which);
    // A legend row stands for a group and not for a measurement, so only the group index is set.
    // Slab sorts before Walls and Windows, which makes the first row group 0.
    EXPECT_EQ(-1, e.v()->context_measure);
    EXPECT_EQ(0, e.v()->context_group);
    // The copied text has the same lines as the menu but without "[Copy]" and its padding, and
    // each line ends in a newline.
    EXPECT_STREQ("  - Slab -  \n03-300, Concrete, 12.50 Sq. Feet\n", e.session->context_copy_text);
    e.session->project_kind = project_kind_internet;
    // Checking the last row also proves that the review row, which followed it in the project
    // above, is gone.
    EXPECT_EQ("-31977 View Measurement Group", e.rows_at({1450, 120}).back());
}

TEST(ContextMenu, ItemLinesShowOneFormulaLinePerRun)
{
    Sheet e;
    measure_item items[4] = {};
    const char* numbers[4] = {"A1", "A2", "", "B1"};
    // Equal factors give equal formulas: A1 and A2 form one run, the third item has no formula,
    // and B1 with 3 starts another. Two formula lines are therefore expected for four items, each
    // after the last item of its run.
    const double mult[4] = {2, 2, 0, 3};
    for (int i = 0; i < 4; i++) {
        util_strncpy(items[i].item_num, numbers[i], sizeof items[i].item_num);
        util_strncpy(items[i].quantity, "1.00", sizeof items[i].quantity);
        util_strncpy(items[i].units, "Each", sizeof items[i].units);
        util_strncpy(items[i].raw_what, "Count", sizeof items[i].raw_what);
        items[i].mult_1 = mult[i];
        // The other factors are 1, so only mult_1 tells the formulas apart and no divisor is zero.
        items[i].mult_2 = items[i].divisor_1 = items[i].divisor_2 = 1;
    }
    util_strncpy(items[2].description, "Anchor", sizeof items[2].description);
    items[2].raw_what[0] = 0; // no formula can be described
    char formula_a[720] = "", formula_b[720] = "", formula_c[720] = "";
    // The expected formula texts come from the same function the menu code is compared against, so
    // this test fixes where the lines appear and not how they are worded. ASSERT stops here if
    // there is no text to compare.
    ASSERT_TRUE(item_calc_item_text(&items[0], formula_a, sizeof formula_a, 0, 1));
    ASSERT_TRUE(item_calc_item_text(&items[3], formula_b, sizeof formula_b, 0, 1));
    EXPECT_FALSE(item_calc_item_text(&items[2], formula_c, sizeof formula_c, 0, 1));

    // The group has no work type, and accordingly no heading row is expected between the title and
    // the items.
    measure_group group{};
    context_menu menu;
    context_menu_item_lines(e.s(), true, 6, group, items, 4, "2 SELECTED MEASUREMENTS:", &menu);
    Rows rows;
    for (const context_menu_item& item : menu.items) rows.push_back(row_text(item));
    EXPECT_EQ((Rows{"-31940 2 SELECTED MEASUREMENTS:     [Copy]",
                    "-31940 A1, 1.00 Each    [Copy]",
                    "-31940 A2, 1.00 Each    [Copy]",
                    std::string("-31940           ") + formula_a,
                    "-31940 Anchor, 1.00 Each    [Copy]",
                    "-31940 B1, 1.00 Each    [Copy]",
                    std::string("-31940           ") + formula_b,
                    "---"}),
              rows);
    // Formula lines are copied too, with a smaller indent than in the menu. The separator leaves
    // no trace in the text.
    EXPECT_EQ(std::string("2 SELECTED MEASUREMENTS:\nA1, 1.00 Each\nA2, 1.00 Each\n   ") +
                  formula_a + "\nAnchor, 1.00 Each\nB1, 1.00 Each\n   " + formula_b + "\n",
              e.session->context_copy_text);

    // Without formulas, no formula lines; an empty item array only the separator.
    context_menu plain;
    context_menu_item_lines(e.s(), false, 6, group, items, 1, "", &plain);
    // One item row and the separator; the empty title adds no row of its own.
    ASSERT_EQ(2u, plain.items.size());
    context_menu empty;
    context_menu_item_lines(e.s(), true, 6, group, items, 0, "", &empty);
    ASSERT_EQ(1u, empty.items.size());
    EXPECT_EQ(CONTEXT_ITEM_SEPARATOR, empty.items[0].kind);
    context_menu none;
    // A null array is different from an empty one: the measurement itself is named instead,
    // counting from 1, so index 6 becomes "Measurement 7".
    context_menu_item_lines(e.s(), true, 6, group, nullptr, 0, "", &none);
    EXPECT_EQ("-31940 Measurement 7      [Copy]", row_text(none.items[0]));
    // The text holds only this last call's line, so each call replaces the earlier copy text and
    // does not append to it.
    EXPECT_STREQ("Measurement 7\n", e.session->context_copy_text);
}
