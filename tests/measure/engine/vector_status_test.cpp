// The status text, known distance, temporary measurements and the upload
// of the measurement file.
#include "measure/engine/vector_pointer.h"
#include "measure/engine/vector_status.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "tests/support/bridge_windows_double.h"
#include "tests/support/test_env.h"
#include "tests/volume/stand_in_server.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Returns "(kept)" when vector__status_text reports that the text should stay as it is, so a case
// can tell that from a text deliberately set to empty, as "off" expects. The preset "previous"
// would show up if the call returned true without writing.
std::string status(Engine& e)
{
    char text[VECTOR_STATUS_SIZE] = "previous";
    if (!vector__status_text(e.f(), e.w(), e.v(), text, sizeof text)) return "(kept)";
    return text;
}

} // namespace

TEST(StatusText, NamesTheToolTheSizeAndTheGroupTotals)
{
    // Joins the tool part and the totals in the last full-text check. The table cases expect no
    // totals, as nothing is measured in them.
    const char* totals = "            Group Totals:  ";
    // Sizes are printed with one decimal: 12.34 gives 12.3, and 3.25, an exact tie in binary,
    // gives 3.2. Some states hide others: grid counting drops the length 5, a deduct drops the
    // copy mode suffix, and copy_deduct replaces the whole text.
    const struct {
        const char* name;
        int tool;
        void (*set)(vector*);
        std::string expected;
    } cases[] = {
        {"polygon", MEASURE_TOOL_POLYGON, [](vector*) {}, "Current Tool: Polygon Area"},
        {"length being drawn", MEASURE_TOOL_LINE, [](vector* v) { v->cur_length = 12.34; },
         "Current Tool: Line   (12.3)"},
        {"singles", MEASURE_TOOL_LINE, [](vector* v) { v->single_lengths = 1; }, "Current Tool: Line (singles)"},
        {"rectangle size", MEASURE_TOOL_RECTANGLE,
         [](vector* v) { v->cur_width = 2; v->cur_height = 3.25; }, "Current Tool: Rectangle Area  (2.0 x 3.2)"},
        {"grid count", MEASURE_TOOL_COUNT, [](vector* v) { v->grid_counting = 1; v->cur_length = 5; },
         "Current Tool: Grid Count"},
        {"deduct in copy mode", MEASURE_TOOL_POLYGON,
         [](vector* v) { v->deduct_mode = 1; v->copy_mode = 1; }, "Current Tool: Deduct Polygon Area"},
        {"copy mode", MEASURE_TOOL_COUNT, [](vector* v) { v->copy_mode = 1; },
         "Current Tool: Count (copy mode)"},
        {"copy deduct", MEASURE_TOOL_COUNT, [](vector* v) { v->copy_mode = 1; v->copy_deduct = 1; },
         "Copy Deduct"},
        {"off, select multiple", MEASURE_TOOL_COUNT,
         [](vector* v) { v->measuring = 0; v->select_multiple = 1; v->rect_purpose = 3; },
         "Select Multiple.  Draw Rect or click object"},
        {"off, edit", MEASURE_TOOL_COUNT, [](vector* v) { v->measuring = 0; v->edit_mode = 1; },
         "Edit Mode.  Drag corner, line or object."},
        {"off, move", MEASURE_TOOL_COUNT, [](vector* v) { v->measuring = 0; v->move_mode = 1; },
         "Move Mode,  click to place"},
        {"off", MEASURE_TOOL_COUNT, [](vector* v) { v->measuring = 0; }, ""},
        {"known distance keeps the text", MEASURE_TOOL_COUNT, [](vector* v) { v->known_distance = 2; },
         "(kept)"},
    };
    // Each case gets its own Engine, so no mode leaks into the next. The setter runs after on(),
    // which is why the off cases clear measuring themselves.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e(c.tool);
        e.on();
        c.set(e.v());
        EXPECT_EQ(c.expected, status(e));
    }
    // Group totals: area and count, no length piece.
    Engine e(MEASURE_TOOL_RECTANGLE);
    e.on();
    e.click(0, 0);
    e.click(50, 25); // 0.5 x 0.25 inch at 100 DPI, 4 feet per inch: 2 x 1 feet
    e.off();
    fixture_add_group(e.store(), 4, Engine::SHEET, "Feet");
    e.v()->current_group_index = 0;
    e.v()->tool = MEASURE_TOOL_COUNT;
    e.on();
    // The clicks lie 100 pixels apart, 1 inch or 4 feet, which matches the (4.0) expected below.
    // The totals span both tools of the group: area 2 x 1 = 2, perimeter 2 * (2 + 1) = 6, and
    // three counts.
    e.click(500, 500);
    e.click(600, 500);
    e.click(700, 500);
    // The rectangle's perimeter counts as length.
    EXPECT_EQ(std::string("Current Tool: Count   (4.0)") + totals +
                  "Area: 2.00 Sq. Feet,   Length: 6.00 Feet,   Count: 3",
              status(e));
    // Pieces that do not fit are cut.
    char text[40];
    // A short buffer still returns true: 39 characters and the terminator fill all 40 bytes.
    ASSERT_TRUE(vector__status_text(e.f(), e.w(), e.v(), text, sizeof text));
    EXPECT_EQ(39u, strlen(text));
}

// The states run from 1, waiting for the first point, through 2, anchor set and line following the
// mouse, to 3, both points set and the dialog requested. 0 means the mode is off. The clicks work
// here without the test calling on().
TEST(KnownDistanceStatus, StepsThroughItsStatesAndUndo)
{
    // The recorded calls outlive a single test, so they are reset before the dialogs are counted.
    bridge_windows_calls() = {};
    Engine e(MEASURE_TOOL_POLYGON);
    e.v()->known_distance = 1;
    e.click(100, 100);
    EXPECT_EQ(2, e.v()->known_distance);
    EXPECT_EQ((geom_point{100, 100}), e.v()->anchor);
    e.send(MOUSE_MOTION, 300, 104, false, false, true); // Ctrl: along the horizontal
    EXPECT_EQ((geom_point{300, 100}), e.v()->rubber_end);
    // Undo in state 2 takes back the anchor and returns to state 1, so the first point has to be
    // clicked again before a second one can count.
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(1, e.v()->known_distance);
    EXPECT_TRUE(geom_is_no_point(e.v()->anchor));
    e.click(100, 100);
    e.click(300, 100);
    EXPECT_EQ(3, e.v()->known_distance);
    // One dialog over both passes: the first pass was undone before it had a second point.
    EXPECT_EQ(1, bridge_windows_calls().known_distance_dialogs);
    e.send(MOUSE_MOTION, 900, 900); // ignored in state 3
    EXPECT_EQ((geom_point{300, 100}), e.v()->rubber_end);
    EXPECT_TRUE(e.undo()); // nothing in state 3, but used
    EXPECT_EQ(3, e.v()->known_distance);
    // With a null last argument the call leaves state 3 and ends the mode.
    vector__known_distance(e.s(), e.f(), e.w(), e.v(), nullptr);
    EXPECT_EQ(0, e.v()->known_distance);
    EXPECT_EQ(0, e.count()); // nothing reached the store
}

TEST(TemporaryMeasurements, StayOutOfTheStoreAndBecomeReferenceShapes)
{
    Engine e(MEASURE_TOOL_POLYGON);
    e.v()->tmp_measure_mode = 1;
    e.on();
    // Switching on opens an empty temporary record at once, before any click.
    ASSERT_EQ(1, e.v()->tmp_count);
    e.click(100, 100);
    e.click(300, 100);
    e.click(300, 300);
    // This click lands one pixel off the first corner in each direction and closes the polygon
    // instead of adding a corner. The count of 4 below is the three corners and one closing entry.
    // The area is in square pixels: 200 * 200 / 2 = 20000.
    e.click(101, 101);
    EXPECT_EQ(0, e.count());
    const measure* t = vector_tmp__last(e.v());
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(4, t->point_count);
    EXPECT_NEAR(20000, t->area, 0.5);
    e.off();
    EXPECT_EQ(1, e.v()->tmp_count); // kept until dropped
    // Moves the finished shape from the temporary list to the reference shapes. The temporary mode
    // itself stays on, so measuring can go on with the next on().
    vector__keep_temporary_shapes(e.s(), e.f(), e.w(), e.v());
    EXPECT_EQ(0, e.v()->tmp_count);
    ASSERT_EQ(1, e.v()->ref_count);
    EXPECT_EQ(180, e.v()->ref_shapes[0].color.r);
    EXPECT_EQ(1, e.v()->tmp_measure_mode);
    e.on();
    vector__keep_temporary_shapes(e.s(), e.f(), e.w(), e.v()); // only an empty record: nothing
    EXPECT_EQ(1, e.v()->ref_count);
    // The empty record takes the tool chosen next.
    e.off();
    e.v()->tool = MEASURE_TOOL_LINE;
    e.on();
    // Still one record, not two: switching off and on with another tool adds none while the last
    // one is empty.
    ASSERT_EQ(1, e.v()->tmp_count);
    EXPECT_EQ(MEASURE_TOOL_LINE, vector_tmp__last(e.v())->tool);
    e.click(10, 10);
    e.click(60, 10);
    e.click(61, 11); // a click on the last point finishes the line
    EXPECT_EQ(3, vector_tmp__last(e.v())->point_count);
    EXPECT_NEAR(50, vector_tmp__last(e.v())->length, 0.5);
    // Ends everything temporary in one call: the mode, the records, the reference shape kept
    // earlier and measuring itself.
    vector__end_temporary(e.s(), e.f(), e.w(), e.v());
    EXPECT_EQ(0, e.v()->tmp_measure_mode);
    EXPECT_EQ(0, e.v()->ref_count);
    EXPECT_EQ(0, e.v()->tmp_count);
    EXPECT_FALSE(e.v()->measuring);
    vector__end_temporary(e.s(), e.f(), e.w(), e.v()); // twice is harmless
    EXPECT_EQ(0, e.count());
}

namespace {

// A server project's loaded volume on the stand-in server.
class SaveToServer : public StandInServer {};

} // namespace

// The written file goes to the server; a failed upload, or a file that
// could not be written, is never reported as success, and is told only
// with a window.
TEST_F(SaveToServer, AFailedUploadIsNeverReportedAsSuccess)
{
    // The result and the message are separate: a failure returns false with or without a parent
    // window, but only a window brings a message box. Skipping and having nothing to write count
    // as success without a request.
    const struct {
        const char* name;
        bool skip;
        int volume_id;
        bool changed;
        bool upload_fails;
        bool parent;
        bool expected;
        int messages;
        int pushes;
        bool unwritable = false; // the file's folder is missing
    } cases[] = {
        {"skipped", true, 1, true, false, true, true, 0, 0},
        {"no volume", false, 0, true, false, true, false, 0, 0},
        {"nothing to write", false, 1, false, false, true, true, 0, 0},
        {"uploaded", false, 1, true, false, true, true, 0, 1},
        {"failed with a window", false, 1, true, true, true, false, 1, 1},
        {"failed without a window", false, 1, true, true, false, false, 0, 1},
        {"not written, with a window", false, 1, true, false, true, false, 1, 0, true},
        {"not written, without a window", false, 1, true, false, false, false, 0, 0, true},
    };
    log_in("estimator", "secret");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        bridge_recorder_reset();
        kdserver_clear_requests(server);
        // Copies only the request_context part of the logged-in fixture into the engine's session;
        // the session's other fields keep their values.
        static_cast<request_context&>(*e.s()) = context;
        e.s()->project_kind = 1;
        // The two ids differ: the "no volume" row clears only the frame's id, while the uploaded
        // file is looked up under the store's id 5.
        e.frame->volume_id = c.volume_id;
        e.store()->volume_id = 5;
        // The path needs its own heap copy, because the joined string is destroyed at the end of
        // this statement.
        e.store()->path = strdup((folder + (c.unwritable ? "/gone" : "") + "/volume_5_00_measurements.txt").c_str());
        e.store()->modified = c.changed;
        kdserver_fault fault;
        fault.kind = c.upload_fails ? kdserver_fault_kind::server_error : kdserver_fault_kind::none;
        kdserver_set_fault(server, "volume_measurements", fault);
        // Not a real window, so it must not be dereferenced; only null or not null matters, and
        // the message boxes are recorded.
        wxWindow* parent = c.parent ? reinterpret_cast<wxWindow*>(&e) : nullptr; // only passed on
        EXPECT_EQ(c.expected, vector__save_to_server(e.s(), e.f(), e.v(), c.skip, parent));
        int pushes = 0;
        for (const auto& r : kdserver_requests(server))
            pushes += r.param("write") == "volume_measurements";
        // A failed upload still counts one push: the request went out and was not repeated.
        EXPECT_EQ(c.pushes, pushes);
        // Must stop the test on a mismatch, since the first box is read next.
        ASSERT_EQ((size_t)c.messages, bridge_recorder_message_boxes().size());
        if (c.messages) {
            EXPECT_EQ("Error saving volume measurement file to server.", bridge_recorder_message_boxes()[0].message);
            EXPECT_EQ("Kendavor", bridge_recorder_message_boxes()[0].caption);
        }
        std::string stored;
        // Only the "uploaded" row gets here; the other successes sent nothing to compare. The
        // server must hold exactly what the local file contains.
        if (c.expected && c.pushes) {
            ASSERT_EQ(1, kdserver_get_file(server, kdserver_measurement_key(5, 0), &stored));
            EXPECT_EQ(kd_test_read_file(e.store()->path), stored);
        }
        kdserver_clear_faults(server);
    }
}
