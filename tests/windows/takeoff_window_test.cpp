// A whole take-off on the real main frame, driven only through what a user
// touches: the toolbar, the scale window, the dialogs' controls, the mouse
// wheel and clicks on the canvas, the context menu's commands. On the
// sample floor plan A-101 (200 dpi, drawn at 1/4" = 1'-0", so 50 sheet
// pixels to the foot) the scale is set from the drawn scale bar, OFFICE 101
// is measured with a deduction, the corridor wall as a length and four room
// labels as a count, and the Item Summary's quantities are checked against
// values worked out by hand from the drawing's dimensions. The main road
// starts where `scripts/run` starts: the sample project Sample Office,
// copied into the projects folder and named on the command line; its
// quantities are still there after the project is closed and opened again.
#include "tests/windows/context_commands.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/sample_project_steps.h"

#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"

#include "app/generic_list.h"
#include "core/wx/modal_stack.h"
#include "app/bridge_session.h"
#include "measure/model/vector_saved_access.h"
#include "ui/measure/context_menu_build.h"
#include "ui/print/print_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/config.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>

namespace {

// The sample's drawing, in pixels of the 200 dpi scan: the page is 24" x
// 18", the plan's origin 3" from the left and 4.5" from the bottom; a foot
// is 1/4" = 50 pixels. A sheet made from the same page at another dpi has
// them scaled (sample_sheet::at).
const double k_px_per_foot = 50;
const geom_point k_bar_start{600, 3320};     // the scale bar's 0, 1.4" up
const geom_point k_bar_end{1400, 3320};      // its 16 FT, 4" further
const geom_point k_office[4] = {{600, 1600}, {1800, 1600}, {1800, 2700}, {600, 2700}};
const geom_point k_closet[2] = {{700, 1700}, {900, 1950}};   // 4' x 5' inside the office
const geom_point k_wall[2] = {{1800, 700}, {1800, 2700}};    // west block / corridor, 40'
const geom_point k_labels[4] = {{1200, 2150}, {1200, 1150}, {2475, 2300}, {3225, 2300}};

// The sample page as the shown sheet holds it: `factor` sheet pixels to a
// pixel of the 200 dpi scan.
struct sample_sheet {
    double factor = 1;
    geom_point at(geom_point p) const
    {
        return {(int)std::lround(p.x * factor), (int)std::lround(p.y * factor)};
    }
};

// One window of a road: `act` runs inside it once it shows.
struct window_step {
    const char* window;
    std::function<void(wxWindow*)> act;
};

// Runs `start`, then each step in its window as it shows, in order. Each
// step's window is watched for from the start of the step before it, since
// that step's buttons open it from inside the event loop. True when every
// step ran and no modal window is left open.
bool through_windows(const std::function<void()>& start, std::vector<window_step> steps,
                     int ms = 20000)
{
    auto road = std::make_shared<std::vector<window_step>>(std::move(steps));
    auto done = std::make_shared<size_t>(0);
    auto arm = std::make_shared<std::function<void(size_t)>>();
    std::weak_ptr<std::function<void(size_t)>> self = arm;
    *arm = [road, done, self](size_t i) {
        if (i >= road->size())
            return;
        window_test_when_shown((*road)[i].window, [road, done, self, i](wxWindow* w) {
            if (auto next = self.lock())
                (*next)(i + 1);
            (*road)[i].act(w);
            ++*done;
        });
    };
    (*arm)(0);
    start();
    bool ok = window_test_run_until(
        [&] { return *done == road->size() && !modal_stack__innermost(); }, ms);
    window_test_pump(100);
    return ok;
}

// The Item Creator's steps that make a new group of `work_type` and one
// item on its `create` quantity row, filled by `fill` in Create Item.
std::vector<window_step> new_group_with_item(const char* work_type, const char* create,
                                             std::function<void(wxWindow*)> fill)
{
    return {{"DLG_ItemCreator",
             [=](wxWindow* creator) {
                 window_test_click(creator, "ID_group_new");
                 window_test_type(creator, "ID_group_work_type", work_type);
                 window_test_click(creator, create);
             }},
            {"DLG_CreateItem", [=](wxWindow* dialog) {
                 fill(dialog);
                 window_test_click(dialog, "ID_create_item");
             }}};
}

// The Item Creator's Draw Measurements, and the Measure Tool started with
// the tool `radio`.
std::vector<window_step> draw_with(const char* radio)
{
    return {{"DLG_ItemCreator",
             [](wxWindow* creator) { window_test_click(creator, "ID_group_measure"); }},
            {"DLG_MeasureTool", [=](wxWindow* tool) {
                 window_test_click(tool, radio);
                 window_test_click(tool, "ID_MeasureStart");
             }}};
}

std::vector<window_step> operator+(std::vector<window_step> a, const std::vector<window_step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Ends measuring as a user does: the key 1 opens the Measure Tool, Stop.
bool stop_measuring(KendavorFrame* frame)
{
    return through_windows([frame] { window_test_key_on_canvas(frame, '1'); },
                           {{"DLG_MeasureTool", [](wxWindow* tool) {
                                 window_test_click(tool, "ID_MeasureStop");
                             }}});
}

// A context-menu command on what lies under sheet point `p`.
void context_command(KendavorFrame* frame, geom_point p, int command)
{
    context_menu_pick(frame, p);
    context_menu_choose(frame, command);
    window_test_pump(100);
}

// Sheet pixels a click at full size may miss its point by: the canvas
// pixel it lands in, and the half pixel the sheet point is rounded to.
const double k_click_slack = 1.5;

// The Item Summary's rows as {Item #, Quantity, Prod.} found by the
// columns' titles.
struct listed_item {
    std::string item_num, quantity, production;
};

std::vector<listed_item> listed_items(wxWindow* summary)
{
    auto* list = window_test_control<KendavorGenericList>(summary, "ID_quantity_list");
    std::vector<listed_item> rows;
    if (!list)
        return rows;
    int item = -1, quantity = -1, production = -1;
    for (int c = 0; c < list->GetColumnCount(); c++) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        const wxString title = column.GetText();
        if (title == "Item #") item = c;
        if (title == "Quantity") quantity = c;
        if (title == "Prod.") production = c;
    }
    auto text = [&](long row, int c) {
        return c < 0 ? std::string("<no column>") : list->GetItemText(row, c).utf8_string();
    };
    for (long r = 0; r < list->GetItemCount(); r++)
        rows.push_back({text(r, item), text(r, quantity), text(r, production)});
    return rows;
}

// Shows the whole sheet (the toolbar's Zoom Fit), then turns the wheel
// `notches` notches over sheet point `p`.
void zoom_on(KendavorFrame* frame, geom_point p, int notches)
{
    items_send_tool(frame, "ID_ZoomFit");
    window_test_pump(300);
    window_test_wheel_on_sheet(frame, p, notches);
    window_test_pump(200);
}

// The zoom at which a corner is placed: one canvas pixel to a sheet pixel,
// as an estimator zooms in on a corner before clicking it.
const int k_notches_to_full_size = 13;

// Zooms in on sheet point `p` from the whole sheet and clicks it (a double
// click when `double_click`), as a careful user places a corner.
void click_closely(KendavorFrame* frame, geom_point p, bool double_click = false)
{
    zoom_on(frame, p, k_notches_to_full_size);
    // A sheet turned upright fits the canvas smaller: a few notches more.
    for (int more = 0; more < 10 && frame->view.xform.zoom < 1.0; more++) {
        window_test_wheel_on_sheet(frame, p, 1);
        window_test_pump(100);
    }
    ASSERT_GE(frame->view.xform.zoom, 1.0);
    window_test_click_sheet(frame, p);
    if (double_click)
        window_test_click_sheet(frame, p, true);
    window_test_pump(100);
}

// A shape: its corners placed closely, the last one double-clicked.
void click_shape(KendavorFrame* frame, const sample_sheet& sheet, const geom_point* corners, int n)
{
    for (int i = 0; i < n; i++)
        click_closely(frame, sheet.at(corners[i]), i == n - 1);
}

// The box of the rows and columns of `page` that hold a run of pixels in
// the measurements' fill colour (the light blue of a blue group's area:
// blue well above red and green); the lines' and symbols' soft edges in
// that colour are too few to count.
wxRect fill_box(const wxImage& page)
{
    const int w = page.GetWidth(), h = page.GetHeight();
    std::vector<int> rows(h), columns(w);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int r = page.GetRed(x, y), g = page.GetGreen(x, y), b = page.GetBlue(x, y);
            if (b > 200 && r > 120 && r < 215 && std::abs(r - g) < 20 && b - r > 30) {
                rows[y]++;
                columns[x]++;
            }
        }
    auto span = [](const std::vector<int>& counts, int* first, int* last) {
        *first = -1;
        for (int i = 0; i < (int)counts.size(); i++)
            if (counts[i] >= 10) {
                if (*first < 0) *first = i;
                *last = i;
            }
        return *first >= 0;
    };
    int x0, x1, y0, y1;
    if (!span(columns, &x0, &x1) || !span(rows, &y0, &y1))
        return wxRect();
    return wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

double number_in(const std::string& text)
{
    return atof(text.c_str());
}

// The whole road on the sample page shown in `frame`, whose project has no
// groups yet: the scale from the drawn scale bar, OFFICE 101 with its
// deduction, the corridor wall, the four room labels; the Item Creator and
// the Item Summary checked against the quantities worked out by hand.
// With `pictures`, screenshots of the road are kept: the Measure Scale
// window, Known Distance, Create Item, the measured sheet, the Item Creator
// and the Item Summary. The Item Summary's rows go to `*summary`
// when given.
void measure_the_sample(KendavorFrame* frame, const sample_sheet& sheet, bool pictures,
                        std::vector<listed_item>* summary = nullptr)
{
    vector_saved* store = items_store(frame);
    ASSERT_EQ(0, store->group_count);
    wxStatusBar* status = frame->GetStatusBar();

    // 1. The scale: the Item Creator asks for one first. Zoomed on the scale
    // bar, Known Distance, its two ends clicked, 16 feet typed.
    items_send_tool(frame, "ID_Measure");
    ASSERT_TRUE(window_test_run_until([&] { return window_test_is_open(frame->WIN_MeasureScale); }));
    ASSERT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    if (pictures)
        kd_screenshot_window(frame->WIN_MeasureScale, "takeoff_measure_scale.png");
    window_test_click(frame->WIN_MeasureScale, "ID_MeasureKnown");
    ASSERT_EQ(1, frame->vector.known_distance);
    EXPECT_EQ("Select Two Points to define a Known Distance for setting the scale",
              status->GetStatusText(0).utf8_string());
    bool calibrated = false;
    std::vector<window_step> flooring = new_group_with_item("Flooring", "create_area", [=](wxWindow* w) {
        window_test_type(w, "item_num", "09-6800");
        window_test_type(w, "item_description", "Carpet tile, 10% waste");
        window_test_type(w, "multiplier_2", "1.1");
        if (pictures)
            kd_screenshot_window(w, "takeoff_create_item.png");
    }) + std::vector<window_step>{
        {"DLG_ItemCreator", [](wxWindow* creator) { window_test_click(creator, "create_area"); }},
        {"DLG_CreateItem", [](wxWindow* w) {
             window_test_type(w, "item_num", "09-6800L");
             window_test_type(w, "item_description", "Carpet tile, installation");
             // 50 square feet an hour, typed in the row that says so.
             const bool rate_on_top = items_label(w, "labor_top_label") == "Production Rate:";
             window_test_type(w, rate_on_top ? "labor_unit_top" : "labor_unit_bot", "50");
             window_test_click(w, "ID_create_item");
         }}} + draw_with("tool_poly");
    std::vector<window_step> road{{"DLG_MeasureKnown", [&](wxWindow* dialog) {
                                       window_test_type(dialog, "ID_length", "16");
                                       if (pictures)
                                           kd_screenshot_window(dialog, "takeoff_known_distance.png");
                                       window_test_click(dialog, "ID_KnownContinue");
                                       calibrated = true;
                                   }}};
    ASSERT_TRUE(through_windows(
        [&] {
            click_closely(frame, sheet.at(k_bar_start));
            click_closely(frame, sheet.at(k_bar_end));
        },
        road + flooring));
    ASSERT_TRUE(calibrated);
    sheet_scale* scale = meas_modify__sheet_scale(store, frame->view.sheet_id);
    ASSERT_NE(nullptr, scale);
    EXPECT_EQ(1, scale->valid);
    // 16 feet over 4 inches: 4 feet an inch, give or take the clicks.
    const double scale_error = 2 * k_click_slack / (800 * sheet.factor);
    EXPECT_NEAR(4.0, scale->factor, 4.0 * scale_error);
    EXPECT_EQ("1/4 Inch = 1 Foot", status->GetStatusText(1).utf8_string());
    ASSERT_TRUE(frame->vector.measuring);

    // 2. OFFICE 101, 24' x 22', as a polygon, zoomed so that it fills the
    // canvas; then a 4' x 5' deduction rectangle inside it.
    click_shape(frame, sheet, k_office, 4);
    ASSERT_EQ(1, store->measure_count);
    // Each corner where it was clicked (the closing double click's point is
    // taken back).
    ASSERT_EQ(5, store->measurements[0].point_count);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(sheet.at(k_office[i]).x, store->measurements[0].points[i].x, k_click_slack) << i;
        EXPECT_NEAR(sheet.at(k_office[i]).y, store->measurements[0].points[i].y, k_click_slack) << i;
    }
    ASSERT_TRUE(stop_measuring(frame));
    context_command(frame, sheet.at({1200, 2300}), CONTEXT_DRAW_DEDUCT_RECT);
    ASSERT_TRUE(frame->vector.deduct_mode);
    click_closely(frame, sheet.at(k_closet[0]));
    click_closely(frame, sheet.at(k_closet[1]));
    context_command(frame, sheet.at({1200, 2300}), CONTEXT_CANCEL_DEDUCT);
    EXPECT_FALSE(frame->vector.deduct_mode);
    ASSERT_EQ(1, store->measure_count);
    EXPECT_EQ(2, store->measurements[0].deduct_rect_count);   // one rectangle's two corners
    const int flooring_group = frame->vector.current_group_index;

    // 3. The corridor wall, 40', as a length; 4. the four room labels as a
    // count. Both at the zoom that shows the whole plan.
    ASSERT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Measure"); },
                                new_group_with_item("Walls", "create_length", [](wxWindow* w) {
                                    window_test_type(w, "item_num", "09-6500");
                                    window_test_type(w, "item_description", "Wall base");
                                }) + draw_with("tool_line")));
    click_shape(frame, sheet, k_wall, 2);
    ASSERT_TRUE(stop_measuring(frame));
    ASSERT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Measure"); },
                                new_group_with_item("Signs", "create_count", [](wxWindow* w) {
                                    window_test_type(w, "item_num", "10-1400");
                                    window_test_type(w, "item_description", "Room sign");
                                }) + draw_with("tool_sym")));
    zoom_on(frame, sheet.at({2400, 1800}), 0);
    for (const geom_point& label : k_labels)
        window_test_click_sheet(frame, sheet.at(label));
    window_test_pump(100);
    ASSERT_TRUE(stop_measuring(frame));
    ASSERT_EQ(3, store->measure_count);

    // The hand-worked quantities. A click lands within its canvas pixel:
    // each edge of the office and the closet may move by that much, and the
    // scale by what its two clicks allow over the bar's 800 pixels.
    const double px_per_foot = k_px_per_foot * sheet.factor;
    const double sq_px = px_per_foot * px_per_foot;
    const double area = 24 * 22 - 4 * 5;   // 508 square feet
    const double area_tolerance = 2 * k_click_slack * (1200 + 1100 + 200 + 250) * sheet.factor / sq_px +
                                  2 * scale_error * area;
    const double wall = 40;
    const double wall_tolerance = 2 * k_click_slack / px_per_foot + scale_error * wall;
    group_totals totals;
    ASSERT_EQ(1, item_calc_group_totals(store, flooring_group, &totals));
    EXPECT_NEAR(area, totals.area, area_tolerance);

    // The measured sheet, as the estimator sees it.
    frame->Raise();
    window_test_pump(300);
    if (pictures)
        kd_screenshot_window(frame, "takeoff_sheet.png");

    // The Item Creator with the flooring group and its two items.
    frame->vector.current_group_index = flooring_group;
    ASSERT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Measure"); },
                                {{"DLG_ItemCreator", [&](wxWindow* w) {
                                      EXPECT_EQ("Flooring", items_cell(w, "measurement_groups", 0, 2));
                                      EXPECT_EQ("Walls", items_cell(w, "measurement_groups", 1, 2));
                                      EXPECT_EQ("Signs", items_cell(w, "measurement_groups", 2, 2));
                                      EXPECT_EQ("09-6800", items_cell(w, "ID_group_quantity_items", 0, 0));
                                      EXPECT_EQ("09-6800L", items_cell(w, "ID_group_quantity_items", 1, 0));
                                      if (pictures)
                                          kd_screenshot_window(w, "takeoff_item_creator.png");
                                      window_test_click(w, "ID_close_groups");
                                  }}}));

    // The Item Summary: every item with its quantity by its formula.
    std::vector<listed_item> rows;
    ASSERT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Items"); },
                                {{"DLG_ItemSummary", [&](wxWindow* w) {
                                      rows = listed_items(w);
                                      if (pictures)
                                          kd_screenshot_window(w, "takeoff_item_summary.png");
                                      window_test_click(w, "ID_close_summary");
                                  }}}));
    ASSERT_EQ(4u, rows.size());
    std::map<std::string, listed_item> by_item;
    for (const listed_item& row : rows)
        by_item[row.item_num] = row;
    ASSERT_EQ(4u, by_item.size());
    EXPECT_NEAR(area * 1.1, number_in(by_item["09-6800"].quantity), area_tolerance * 1.1 + 0.005);
    EXPECT_NE(std::string::npos, by_item["09-6800"].quantity.find("Sq. Feet"));
    EXPECT_NEAR(area, number_in(by_item["09-6800L"].quantity), area_tolerance + 0.005);
    EXPECT_EQ("50", by_item["09-6800L"].production);
    EXPECT_NEAR(wall, number_in(by_item["09-6500"].quantity), wall_tolerance + 0.005);
    EXPECT_NE(std::string::npos, by_item["09-6500"].quantity.find("Feet"));
    EXPECT_EQ(4, number_in(by_item["10-1400"].quantity));
    // The priced item is its measured area times the waste factor, to the
    // cent of its two digits.
    EXPECT_NEAR(1.1 * number_in(by_item["09-6800L"].quantity), number_in(by_item["09-6800"].quantity),
                0.011);
    if (summary)
        *summary = rows;
}

// The Item Summary's rows of the shown sheet's volume, as a user opens it
// (the toolbar's Item Summary) and closes it.
std::vector<listed_item> item_summary(KendavorFrame* frame)
{
    std::vector<listed_item> rows;
    EXPECT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Items"); },
                                {{"DLG_ItemSummary", [&](wxWindow* w) {
                                      rows = listed_items(w);
                                      window_test_click(w, "ID_close_summary");
                                  }}}));
    return rows;
}

// Checks the open project in, as closing the program does: its last save,
// its lock given back.
void check_in(KendavorFrame* frame)
{
    project_checkin(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector, 0,
                    frame);
    window_test_pump(100);
}

} // namespace

TEST(TakeoffWindow, TheSampleProjectMeasuredThroughTheWindowsAndKept)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_sign_in(frame));
    const std::string folder = sample_project_copy(frame);
    ASSERT_TRUE(sample_project_open(frame, folder, "A-101"));
    EXPECT_STREQ("Sample Office", frame->session_info.project.name);
    ASSERT_EQ(4800, frame->view.xform.image_w);
    ASSERT_EQ(3600, frame->view.xform.image_h);
    std::vector<listed_item> measured;
    measure_the_sample(frame, sample_sheet(), true, &measured);
    if (HasFatalFailure())
        return;
    for (const listed_item& row : measured)
        printf("Item Summary: %s | %s | %s\n", row.item_num.c_str(), row.quantity.c_str(),
               row.production.c_str());

    // Printed to the file printer: the page holds the sheet with its
    // measurements, OFFICE 101's fill a 24 x 22 box (turned or not).
    const std::string printers = kd_test_make_dir("takeoff_printers");
    kd_test_write_file(printers + "/Office.printer",
                       "resolution 600 600\nmedia 21590 27940 635 635 635 635 Letter\n");
    kd_test_write_file(printers + "/default", "Office");
    print_backend_use_folder(printers.c_str());
    frame->session_info.config->DeleteEntry("/UserPreferences/Drawing_Print/Scale_Choice");
    ASSERT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Print"); },
                                {{"DLG_Print", [](wxWindow* w) {
                                      window_test_choose(w, "ID_print_scale_choice", 0);   // Fit to Page
                                      window_test_click(w, "ID_print_now");
                                  }}}));
    ASSERT_TRUE(window_test_run_until([&] { return !frame->frame_info.print_ctx; }));
    print_backend_use_folder(nullptr);
    const std::string job = printers + "/Office.job1.pdf";
    ASSERT_TRUE(std::filesystem::exists(job));
    kd_test_run("pdftoppm -r 50 -png -singlefile '" + job + "' '" + printers + "/page'");
    wxImage page;
    ASSERT_TRUE(page.LoadFile(printers + "/page.png", wxBITMAP_TYPE_PNG));
    page.SaveFile(std::string(KD_BUILD_DIR) + "/screenshots/takeoff_printed_page.png",
                  wxBITMAP_TYPE_PNG);
    const wxRect office = fill_box(page);
    ASSERT_FALSE(office.IsEmpty());
    const double ratio = (double)std::max(office.width, office.height) /
                         std::min(office.width, office.height);
    EXPECT_NEAR(24.0 / 22.0, ratio, 0.06) << office.width << " x " << office.height;

    // Closed (its last save) and opened again the same way: the Item
    // Summary lists the same items with the same quantities.
    check_in(frame);
    ASSERT_TRUE(sample_project_open(frame, folder, "A-101"));
    std::vector<listed_item> reopened = item_summary(frame);
    ASSERT_EQ(measured.size(), reopened.size());
    for (size_t i = 0; i < measured.size(); i++) {
        EXPECT_EQ(measured[i].item_num, reopened[i].item_num);
        EXPECT_EQ(measured[i].quantity, reopened[i].quantity) << measured[i].item_num;
        EXPECT_EQ(measured[i].production, reopened[i].production) << measured[i].item_num;
    }
    check_in(frame);
}

namespace {

// Imports the sample drawing set into a new plan volume of the open project
// as a user does (Select Sheet, New, New Volume, the PDF chosen in the file
// dialog) and views its first sheet, A-101, drawn from the PDF's vectors.
bool import_sample_pdf(KendavorFrame* frame)
{
    const std::string pdf = KD_SOURCE_DIR "/samples/kendavor_sample_plans.pdf";
    frame->session_info.config->Write("/UserPreferences/ImportColor", 0L);
    bool back = false;
    window_test_when_shown("DLG_NewVolume", [&](wxWindow* w) {
        window_test_type(w, "volume_name", "Plans PDF");
        window_test_answer_file_dialog(pdf);
        // After the import (rendering the pages takes a while) Select Sheet
        // comes back on the new volume.
        window_test_when_shown("DLG_SelectSheet", [&](wxWindow* again) {
            back = true;
            window_test_click(again, "ID_open_sheet");
        }, 90000);
        window_test_click(w, "ID_import_documents");
    });
    window_test_when_shown("DLG_SelectSheet", [](wxWindow* w) { window_test_click(w, "ID_new_volume"); });
    items_send_tool(frame, "ID_Select");
    const bool done = window_test_run_until(
        [&] { return back && !window_test_is_open(frame->DLG_SelectSheet); }, 90000);
    window_test_pump(300);
    return done;
}

} // namespace

// The same road where the sheet is not the 200 dpi scan: A-101 imported
// from the sample PDF. The quantities are the hand-worked ones. (The case
// table takes the scan turned a quarter with the toolbar's Rotate once
// clicks on a turned sheet land where they are aimed.)
TEST(TakeoffWindow, ThePdfSheetGivesTheSameQuantities)
{
    struct road_case {
        const char* name;
        bool turned;
        bool from_pdf;
    };
    // A sheet's first measuring step may offer the video on measuring: No.
    window_test_answers answers;
    answers.answer = [](const std::string&) { return (int)wxID_NO; };
    for (const road_case& c : {road_case{"sheet of the PDF", false, true},
                               road_case{"quarter-turned scan", true, false}}) {
        SCOPED_TRACE(c.name);
        window_test_sheet scan;
        scan.file = KD_TEST_DATA_DIR "/../../samples/kendavor_sample_a101.tif";
        KendavorFrame* frame = window_test_frame();
        window_test_close_project(frame);
        ASSERT_TRUE(window_test_open_project(frame, {scan}));
        if (c.from_pdf) {
            ASSERT_TRUE(import_sample_pdf(frame));
        }
        // Whatever the dpi the sheet was made at, it is the 24" x 18" page.
        sample_sheet sheet;
        sheet.factor = frame->view.xform.image_w / 4800.0;
        ASSERT_NEAR(sheet.factor * 3600, frame->view.xform.image_h, 1);
        if (c.turned) {
            items_send_tool(frame, "ID_Rotate");
            ASSERT_TRUE(window_test_run_until([&] { return frame->view.xform.rotation == 1; }));
            window_test_pump(300);
        }
        measure_the_sample(frame, sheet, false);
        if (HasFatalFailure())
            return;
        window_test_close_project(frame);
    }
}
