// A whole take-off on the real main frame, driven only through what a user
// touches: Select Sheet, the toolbar, the scale window, the dialogs'
// controls, the mouse wheel and clicks on the canvas, the context menu's
// commands. It is the README's first take-off, step by step: the sample
// project Sample Office as `scripts/run` opens it (copied into the projects
// folder and named on the command line), its sheet A-101 from Select Sheet
// (a 200 dpi scan drawn at 1/4" = 1'-0", so 50 sheet pixels to the foot),
// the video offer answered No, the scale set from the drawn scale bar,
// OFFICE 101 measured with its shaft deducted, the corridor wall as a length
// and four room names as a count, the Item Summary's figures, the sheet
// printed to a PDF file on a machine without a printer, and the same
// figures after the project is closed and opened again. The main road keeps
// one picture a step under build/screenshots/takeoff/, the README's.
#include "tests/windows/context_commands.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/sample_project_steps.h"
#include "tests/windows/window_helpers.h"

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

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/generic/msgdlgg.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace {

// The sample's drawing, in pixels of the 200 dpi scan: the page is 24" x
// 18", the plan's origin 3" from the left and 4.5" from the bottom; a foot
// is 1/4" = 50 pixels. A sheet made from the same page at another dpi has
// them scaled (sample_sheet::at).
const double k_px_per_foot = 50;
const geom_point k_bar_start{600, 3320};     // the scale bar's 0, 1.4" up
const geom_point k_bar_end{1400, 3320};      // its 16 FT, 4" further
const geom_point k_office[4] = {{600, 1600}, {1800, 1600}, {1800, 2700}, {600, 2700}};
const geom_point k_shaft[2] = {{700, 1700}, {900, 1950}};    // 4' x 5', drawn inside the office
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

// Where the road's pictures go: one a step, under build/screenshots/
// (`scripts/takeoff-pictures` copies them, reduced, beside the README).
std::string step_picture(const char* name)
{
    return std::string("takeoff/") + name + ".png";
}

// Shows the whole sheet, then turns the wheel `notches` notches over sheet
// point `p` and saves a picture of the main frame as step picture `name`.
void picture_of_sheet(KendavorFrame* frame, geom_point p, int notches, const char* name)
{
    zoom_on(frame, p, notches);
    frame->Raise();
    window_test_pump(300);
    kd_screenshot_window(frame, step_picture(name));
}

// Saves as step picture `name` the main frame's part of the screen, with
// the window `over` raised and painted over it (a capture of the frame
// itself would raise the frame over it).
void picture_of_frame_under(KendavorFrame* frame, wxWindow* over, const char* name)
{
    window_test_wait_mapped(over);
    for (int tries = 0; tries < 50 && kd_picture_is_uniform(kd_capture_window(over)); tries++)
        window_test_pump(100);
    const wxImage screen = kd_capture_screen();
    const wxRect rect =
        frame->GetScreenRect().Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
    ASSERT_FALSE(rect.IsEmpty());
    EXPECT_TRUE(screen.GetSubImage(rect).SaveFile(kd_screenshot_path(step_picture(name)),
                                                  wxBITMAP_TYPE_PNG));
}

// Ends the next message box that shows with `answer` once a picture of the
// main frame with the box over it is saved as step picture `name`; the
// box's text goes to `*text`. Returns at once; run the loop to let it
// happen. No box within 10 s fails the running test.
void answer_message_after_picture(KendavorFrame* frame, const char* name, int answer,
                                  std::shared_ptr<std::string> text)
{
    auto* timer = new wxTimer();
    auto waited = std::make_shared<int>(0);
    timer->Bind(wxEVT_TIMER, [=](wxTimerEvent&) {
        *waited += 30;
        wxGenericMessageDialog* box = nullptr;
        for (wxWindow* w : wxTopLevelWindows) {
            auto* shown = dynamic_cast<wxGenericMessageDialog*>(w);
            if (shown && shown->IsModal())
                box = shown;
        }
        if (!box && *waited < 10000)
            return;
        // Stopped before the picture, whose waits run the loop.
        timer->Stop();
        if (box) {
            *text = box->GetMessage().utf8_string();
            picture_of_frame_under(frame, box, name);
            box->EndModal(answer);
        } else {
            ADD_FAILURE() << "no message box showed for " << name;
        }
        wxTheApp->CallAfter([timer] { delete timer; });
    });
    timer->Start(30);
}

// The whole road on the sample page shown in `frame`, whose project has no
// groups yet: the scale from the drawn scale bar, OFFICE 101 with its shaft
// deducted, the corridor wall, the four room names; the Item Creator and
// the Item Summary checked against the quantities worked out by hand. With
// `pictures`, the road's step pictures are kept: the Measure Scale window,
// Known Distance, Create Item, the Item Creator with the flooring items,
// the office measured, the whole sheet measured and the Item Summary. The
// Item Summary's rows go to `*summary` when given.
void measure_the_sample(KendavorFrame* frame, const sample_sheet& sheet, bool pictures,
                        std::vector<listed_item>* summary = nullptr)
{
    vector_saved* store = items_store(frame);
    ASSERT_EQ(0, store->group_count);
    wxStatusBar* status = frame->GetStatusBar();
    EXPECT_EQ("Scale Not Set", status->GetStatusText(1).utf8_string());

    // 1. The scale: the Item Creator asks for one first. Zoomed on the scale
    // bar, Known Distance, its two ends clicked, 16 feet typed.
    items_send_tool(frame, "ID_Measure");
    ASSERT_TRUE(window_test_run_until([&] { return window_test_is_open(frame->WIN_MeasureScale); }));
    ASSERT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
    if (pictures)
        kd_screenshot_window(frame->WIN_MeasureScale, step_picture("03-measure-scale"));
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
            kd_screenshot_window(w, step_picture("05-create-item"));
    }) + std::vector<window_step>{
        {"DLG_ItemCreator", [](wxWindow* creator) { window_test_click(creator, "create_area"); }},
        {"DLG_CreateItem", [](wxWindow* w) {
             window_test_type(w, "item_num", "09-6800L");
             window_test_type(w, "item_description", "Carpet tile, installation");
             // 50 square feet an hour, typed in the row that says so.
             const bool rate_on_top = items_label(w, "labor_top_label") == "Production Rate:";
             window_test_type(w, rate_on_top ? "labor_unit_top" : "labor_unit_bot", "50");
             window_test_click(w, "ID_create_item");
         }},
        // The flooring group with its two items, before Draw Measurements.
        {"DLG_ItemCreator", [=](wxWindow* creator) {
             EXPECT_EQ("Flooring", items_cell(creator, "measurement_groups", 0, 2));
             EXPECT_EQ("09-6800", items_cell(creator, "ID_group_quantity_items", 0, 0));
             EXPECT_EQ("09-6800L", items_cell(creator, "ID_group_quantity_items", 1, 0));
             if (pictures)
                 kd_screenshot_window(creator, step_picture("06-item-creator"));
             window_test_click(creator, "ID_group_measure");
         }},
        {"DLG_MeasureTool", [](wxWindow* tool) {
             window_test_click(tool, "tool_poly");
             window_test_click(tool, "ID_MeasureStart");
         }}};
    std::vector<window_step> road{{"DLG_MeasureKnown", [&](wxWindow* dialog) {
                                       EXPECT_EQ("You just placed a line 4.00 inches long.",
                                                 control_label(dialog, "ID_intro"));
                                       window_test_type(dialog, "ID_length", "16");
                                       if (pictures)
                                           picture_of_frame_under(frame, dialog, "04-known-distance");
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

    // 2. OFFICE 101, 24' x 22', as a polygon, each corner zoomed in on;
    // then the 4' x 5' shaft drawn inside it as a deduction rectangle.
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
    click_closely(frame, sheet.at(k_shaft[0]));
    click_closely(frame, sheet.at(k_shaft[1]));
    context_command(frame, sheet.at({1200, 2300}), CONTEXT_CANCEL_DEDUCT);
    EXPECT_FALSE(frame->vector.deduct_mode);
    ASSERT_EQ(1, store->measure_count);
    EXPECT_EQ(2, store->measurements[0].deduct_rect_count);   // one rectangle's two corners
    const int flooring_group = frame->vector.current_group_index;
    if (pictures)
        picture_of_sheet(frame, sheet.at({1200, 2150}), 3, "07-office");

    // 3. The corridor wall, 40', as a length; 4. the four room names as a
    // count, at the zoom that shows the whole plan.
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
    // each edge of the office and the shaft may move by that much, and the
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
    if (pictures)
        picture_of_sheet(frame, sheet.at({2400, 1800}), 0, "08-sheet");

    // The Item Creator lists the three groups.
    frame->vector.current_group_index = flooring_group;
    ASSERT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Measure"); },
                                {{"DLG_ItemCreator", [&](wxWindow* w) {
                                      EXPECT_EQ("Flooring", items_cell(w, "measurement_groups", 0, 2));
                                      EXPECT_EQ("Walls", items_cell(w, "measurement_groups", 1, 2));
                                      EXPECT_EQ("Signs", items_cell(w, "measurement_groups", 2, 2));
                                      window_test_click(w, "ID_close_groups");
                                  }}}));

    // The Item Summary: every item with its quantity by its formula.
    std::vector<listed_item> rows;
    ASSERT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Items"); },
                                {{"DLG_ItemSummary", [&](wxWindow* w) {
                                      rows = listed_items(w);
                                      if (pictures)
                                          kd_screenshot_window(w, step_picture("09-item-summary"));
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

// The row of Select Sheet's sheet list that is selected, and the sheet
// list's marker and name of row `row`.
long selected_sheet_row(wxWindow* select_sheet)
{
    auto* list = window_test_control<wxListCtrl>(select_sheet, "ID_sheets_list");
    return list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
}

std::string sheet_cell(wxWindow* select_sheet, long row, int column)
{
    auto* list = window_test_control<wxListCtrl>(select_sheet, "ID_sheets_list");
    return list && row >= 0 ? list->GetItemText(row, column).utf8_string() : std::string();
}

// A machine with no printer: the print backend finds none.
struct no_printer_installed {
    std::string folder = kd_test_make_dir("takeoff_no_printers");
    no_printer_installed() { print_backend_use_folder(folder.c_str()); }
    ~no_printer_installed() { print_backend_use_folder(nullptr); }
};

} // namespace

// The README's first take-off, step by step, with its figures exactly as
// the Item Summary gives them for corners clicked at full size.
TEST(TakeoffWindow, TheSampleProjectMeasuredThroughTheWindowsAndKept)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    ASSERT_TRUE(window_test_sign_in(frame));
    // The first sheet of the day offers the video on measuring, as on a
    // fresh machine.
    wxConfigBase* config = frame->session_info.config;
    config->Write("/TrainingVideos/Offered/KendaStart 2", 0);
    config->DeleteEntry("/Daily_Message/Offer KendaStart 2");
    config->DeleteEntry("/UserPreferences/First/Measurement");
    config->DeleteEntry("/UserPreferences/First/ExplicitNewGroup");
    const std::string folder = sample_project_copy(frame);

    // Select Sheet shows the plan volume with A-101 chosen; a double click
    // opens it.
    ASSERT_TRUE(sample_project_open(frame, folder, "A-101", [](wxWindow* sheets) {
        EXPECT_EQ("A-101", sheet_cell(sheets, selected_sheet_row(sheets), 1));
        kd_screenshot_window(sheets, step_picture("01-select-sheet"));
    }));
    EXPECT_STREQ("Sample Office", frame->session_info.project.name);
    ASSERT_EQ(4800, frame->view.xform.image_w);
    ASSERT_EQ(3600, frame->view.xform.image_h);
    auto offer = std::make_shared<std::string>();
    answer_message_after_picture(frame, "02-video-offer", wxID_NO, offer);
    ASSERT_TRUE(window_test_run_until([&] { return !offer->empty(); }));
    window_test_pump(200);
    EXPECT_EQ("Would you like to watch a video:\nMaking your first Measurements in Kendavor?\n\n"
              "  (four minutes)\n\nYou may watch it later by pressing the help button in Item "
              "Creator.",
              *offer);
    EXPECT_EQ("18.0 x 24.0 Inches,  200 dpi", frame->GetStatusBar()->GetStatusText(2).utf8_string());

    std::vector<listed_item> measured;
    measure_the_sample(frame, sample_sheet(), true, &measured);
    if (HasFatalFailure())
        return;
    // The figures the README gives.
    const std::vector<std::vector<std::string>> readme = {{"09-6800", "558.80 Sq. Feet", ""},
                                                          {"09-6800L", "508.00 Sq. Feet", "50"},
                                                          {"09-6500", "40.00 Feet", ""},
                                                          {"10-1400", "4 Each", ""}};
    ASSERT_EQ(readme.size(), measured.size());
    for (size_t i = 0; i < readme.size(); i++) {
        EXPECT_EQ(readme[i][0], measured[i].item_num);
        EXPECT_EQ(readme[i][1], measured[i].quantity) << readme[i][0];
        EXPECT_EQ(readme[i][2], measured[i].production) << readme[i][0];
    }

    // Printed without a printer: the destination is the PDF file, the whole
    // sheet fitted to the page, written where the user names it; the page
    // holds the sheet with its measurements, OFFICE 101's fill a 24 x 22
    // box (turned or not).
    {
        no_printer_installed no_printer;
        const std::string printed = kd_test_make_dir("takeoff_printed") + "/A-101";
        std::shared_ptr<window_test_file_typing> typing;
        ASSERT_TRUE(through_windows([&] { items_send_tool(frame, "ID_Print"); },
                                    {{"DLG_Print", [&](wxWindow* w) {
                                          auto* printer = window_test_control<wxChoice>(w, "printer_choice");
                                          ASSERT_NE(nullptr, printer);
                                          EXPECT_EQ("PDF File", printer->GetStringSelection().utf8_string());
                                          window_test_choose(w, "ID_print_include", 0);        // Full Sheet
                                          window_test_choose(w, "ID_print_scale_choice", 0);   // Fit to Page
                                          kd_screenshot_window(w, step_picture("10-print"));
                                          typing = window_test_type_in_file_dialog(printed);
                                          window_test_click(w, "ID_print_now");
                                      }}}));
        ASSERT_TRUE(window_test_run_until(
            [&] { return typing && typing->done && !frame->frame_info.print_ctx; }));
        EXPECT_EQ("A-101.pdf", typing->offered);
        ASSERT_TRUE(std::filesystem::exists(printed + ".pdf"));
        kd_test_run("pdftoppm -r 50 -png -singlefile '" + printed + ".pdf' '" + printed + "'");
        wxImage page;
        ASSERT_TRUE(page.LoadFile(printed + ".png", wxBITMAP_TYPE_PNG));
        page.SaveFile(kd_screenshot_path(step_picture("11-printed-page")), wxBITMAP_TYPE_PNG);
        const wxRect office = fill_box(page);
        ASSERT_FALSE(office.IsEmpty());
        const double ratio = (double)std::max(office.width, office.height) /
                             std::min(office.width, office.height);
        EXPECT_NEAR(24.0 / 22.0, ratio, 0.06) << office.width << " x " << office.height;
    }

    // Closed (its last save) and opened again the same way: Select Sheet
    // marks A-101 as holding measurements, and the Item Summary lists the
    // same items with the same quantities.
    check_in(frame);
    ASSERT_TRUE(sample_project_open(frame, folder, "A-101", [](wxWindow* sheets) {
        EXPECT_EQ("*", sheet_cell(sheets, selected_sheet_row(sheets), 0));
    }));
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
