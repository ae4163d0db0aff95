// A sheet's new scale offered to what is on the sheet: re-scaling when its
// measurements share one other scale, the explanations when units or
// scales stand in the way, the dimension annotations, and the group that is
// measured into next. The engine fixture's sheet 7 (100 DPI) holds group 3
// in Feet, current; message boxes are recorded.
#include "ui/measure/scale_apply.h"

#include "core/bridge_message_box.h"

#include "measure/model/meas_modify_annot.h"
#include "measure/model/meas_modify_scale.h"
#include "tests/measure/engine/engine_fixture.h"
#include "tests/support/bridge_recorder.h"
#include "ui/annot/store/annot_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The corners are 200 pixels apart, 2 drawing inches at the sheet's 100 DPI.
const std::vector<geom_point> k_square = {{100, 100}, {300, 100}, {300, 300}, {100, 300}, END};

// The recorder of message boxes is shared by the whole test program, so it is emptied before and
// after each case; otherwise boxes from one case would be counted in the next. The usual order is
// to add measurements, store the new scale, apply it, then read the messages.
struct sheet_case : Engine {
    sheet_case() { bridge_recorder_reset(); }
    ~sheet_case() { bridge_recorder_reset(); }
    // The sheet's scale as the window has just stored it.
    void new_scale(double factor, const char* units = "Feet")
    {
        // An ASSERT in a helper leaves only the helper; the calling test records the failure but
        // carries on.
        ASSERT_EQ(1, meas_modify__set_scale(v(), SHEET, factor, units, 2000, 1500, true));
    }
    int add_area(int group_id, double scale)
    {
        return fixture_add_measure(store(), group_id, MEASURE_TOOL_POLYGON, scale, k_square);
    }
    void apply(int answer)
    {
        // The answer has to be set first, because the question is asked and answered inside the
        // call that follows.
        bridge_recorder_set_answer(answer);
        apply_new_sheet_scale(s(), f(), w(), v(), nullptr);
    }
    // The message boxes shown, by what they say.
    std::vector<std::string> messages()
    {
        // A box is recognised by a fragment of its text, which keeps the tests independent of the
        // rest of the wording.
        static const std::pair<const char*, const char*> tags[] = {
            {"Do you want the new scale applied", "offer"},
            {"because the Units have changed", "units"},
            {"existing measurements have\ndiffering scales", "scales"},
            {"A new Measurement has been created", "new group"},
            {"could not be given the new scale", "not re-scaled"}};
        std::vector<std::string> out;
        for (const recorded_message_box& m : bridge_recorder_message_boxes()) {
            // A message that matches no fragment keeps its full text, so an unexpected box fails
            // the comparison and shows what it said.
            std::string tag = m.message;
            for (const auto& t : tags)
                if (m.message.find(t.first) != std::string::npos)
                    tag = t.second;
            out.push_back(tag);
            EXPECT_EQ("Measure Scale", m.caption);
        }
        return out;
    }
    void add_dimension()
    {
        annot a{};
        a.annot_id = -1;
        a.sheet_id = SHEET;
        a.type = ANNOT_DIM;
        // The annotation only points at this local array, so the array must live until the save
        // below has returned.
        geom_point pts[3] = {{100, 100}, {300, 100}, {-1, -1}};
        a.points = pts;
        a.point_count = 3;
        a.font = 14;
        ASSERT_TRUE(meas_modify__save_annot(v(), &a, false, nullptr, 1));
    }
};

// These must equal the tags that messages() produces, since the tests compare them as text.
const std::string k_offer = "offer";
const std::string k_units = "units";
const std::string k_scales = "scales";
const std::string k_new_group = "new group";

} // namespace

// The offer is made only when the measurements agree on one scale that differs from the new one.
// Differing scales bring an explanation instead, and nothing is changed.
TEST(ScaleApply, MeasurementsSharingAnotherScaleAreOfferedTheNewOne)
{
    // An "after" of -1 means that the measurements must keep the scales they started with.
    struct row {
        const char* name;
        std::vector<double> scales;   // of group 3's measurements
        int answer;
        std::vector<std::string> boxes;
        double after;                 // the measurements' scale afterwards
    } rows[] = {
        {"all at the new scale already", {4.0000005, 4.0000005}, MB_YES, {}, -1},
        {"one other scale, Yes", {8, 8}, MB_YES, {k_offer}, 4},
        {"one other scale, No", {8, 8}, MB_NO, {k_offer}, 8},
        {"differing scales", {8, 6}, MB_YES, {k_scales}, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new fixture for each row, so that record 0 is the row's first measurement.
        sheet_case c;
        // The measurements are added at their old scale before the sheet gets its new one;
        // 4.0000005 counts as equal to 4 and is not rewritten to it.
        for (double scale : r.scales)
            c.add_area(Engine::GROUP, scale);
        c.new_scale(4);
        c.apply(r.answer);
        EXPECT_EQ(r.boxes, c.messages());
        for (size_t n = 0; n < r.scales.size() && r.after > 0; n++)
            EXPECT_DOUBLE_EQ(r.after, c.record((int)n).scale);
        if (r.after < 0)
            for (size_t n = 0; n < r.scales.size(); n++)
                EXPECT_DOUBLE_EQ(r.scales[n], c.record((int)n).scale);
    }
}

// One measurement in Meters blocks the re-scaling of the whole sheet, including the group in Feet
// that could have taken the scale.
TEST(ScaleApply, UnitsOfAnotherGroupStandInTheWay)
{
    sheet_case c;
    const int other = fixture_add_group(c.store(), 9, Engine::SHEET, "Meters");
    (void)other;
    c.add_area(9, 8);
    c.add_area(Engine::GROUP, 8);
    c.new_scale(4);
    // Yes is prepared although no offer should appear: had the scale been applied, both records
    // would read 4 instead of 8.
    c.apply(MB_YES);
    // No question and no re-scaling; the current group (same units, with a
    // measurement, no items) ends measuring.
    EXPECT_EQ(std::vector<std::string>{k_units}, c.messages());
    EXPECT_DOUBLE_EQ(8, c.record(0).scale);
    EXPECT_DOUBLE_EQ(8, c.record(1).scale);
    // Index 0 is group 3, which stays current; the added group 9 comes after it.
    EXPECT_EQ(0, c.v()->current_group_index);
}

// A dimension shows lengths too, so it is reason enough for the offer even without a group on the
// sheet.
TEST(ScaleApply, ADimensionAloneIsOfferedTheScale)
{
    sheet_case c;
    // The fixture's only group is moved to another sheet, and the current index is cleared to go
    // with it.
    c.store()->groups[0].sheet_id = Engine::SHEET + 1; // no group on the sheet
    c.v()->current_group_index = -1;
    c.add_dimension();
    c.new_scale(2);
    c.apply(MB_YES);
    EXPECT_EQ(std::vector<std::string>{k_offer}, c.messages());
    bridge_recorder_reset();
    // Without the dimension nothing is asked.
    sheet_case bare;
    bare.store()->groups[0].sheet_id = Engine::SHEET + 1;
    bare.v()->current_group_index = -1;
    bare.new_scale(2);
    bare.apply(MB_YES);
    EXPECT_TRUE(bare.messages().empty());
}

// What happens to the current group depends on what it holds. An empty group simply takes the new
// units; one with items and measurements in other units is left alone, and a new group is made for
// the new units.
TEST(ScaleApply, TheCurrentGroupFollowsTheNewUnits)
{
    struct row {
        const char* name;
        const char* group_units;
        bool items, measurements;
        bool measuring_after;
        const char* units_after;      // of group 3
        int groups_after;
        std::vector<std::string> boxes;
    } rows[] = {
        {"empty, other units: the units change", "Meters", false, false, true, "Feet", 1, {}},
        {"empty, same units: nothing", "Feet", false, false, true, "Feet", 1, {}},
        {"items, no measurements, same units: measuring stays on", "Feet", true, false, true,
         "Feet", 1, {}},
        {"items and measurements, other units: a new group", "Meters", true, true, false,
         "Meters", 2, {k_units, k_new_group}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sheet_case c;
        util_strncpy(c.store()->groups[0].units, r.group_units, sizeof c.store()->groups[0].units);
        if (r.items)
            fixture_add_item(c.store(), 1, Engine::GROUP, "Area", 1, "A-1");
        // The area already has the new scale, 4, so in the last row the units alone stand in the
        // way.
        if (r.measurements)
            c.add_area(Engine::GROUP, 4);
        // Measuring is switched on first, so the check afterwards shows whether applying the scale
        // left it on.
        c.v()->measuring = 1;
        c.new_scale(4);
        c.apply(MB_NO);
        EXPECT_EQ(r.boxes, c.messages());
        EXPECT_EQ(r.measuring_after, c.v()->measuring != 0);
        EXPECT_STREQ(r.units_after, c.store()->groups[0].units);
        EXPECT_EQ(r.groups_after, c.store()->group_count);
        // The new group sits at index 1, is current and has the sheet's Feet, while group 3 keeps
        // its Meters.
        if (r.groups_after == 2) {
            EXPECT_EQ(1, c.v()->current_group_index);
            EXPECT_STREQ("Feet", c.store()->groups[1].units);
        }
    }
}

// Measurements that refuse the new scale are reported in one box with their number, not one box
// each.
TEST(ScaleApply, MeasurementsThatCannotTakeTheScaleAreCounted)
{
    sheet_case c;
    c.add_area(Engine::GROUP, 8);
    c.add_area(Engine::GROUP, 8);
    c.add_area(Engine::GROUP, 8);
    c.new_scale(4);
    // Set only after the measurements and the sheet's scale are in place, so it affects the apply
    // step alone.
    c.v()->basic_mode = 1; // the phase may not be changed
    c.apply(MB_YES);
    // The offer is still made and answered with Yes; the refusal shows up only while the
    // measurements are being changed.
    EXPECT_EQ((std::vector<std::string>{k_offer, "not re-scaled"}), c.messages());
    EXPECT_EQ("3 measurements on this sheet could not be given the new scale and keep their old "
              "one.",
              bridge_recorder_message_boxes()[1].message);
    EXPECT_DOUBLE_EQ(8, c.record(0).scale);
}
