// The annotation window on the real main frame: reached through the sheet's
// context command, its layout for each tool, the choices it remembers, Go
// and drawing on the sheet, Undo, text boxes (blank with its caret in
// place, refused and saved), the presets, repeating onto later sheets, the
// web-address menu, a Dimension's label placed where its preview showed
// it, an edited label picked and saved at its new width, labels counted
// up by Auto-Increment, a drawn annotation surviving the measurement
// file's save and reload, the window back after a cancelled link dialog,
// Auto-Repeat after Add Link, and a symbol stamp's controls after drawing
// and while edited.
#include "tests/windows/measuring_sheet.h"

#include "app/kendavor_dialog.h"
#include "app/tool_windows.h"
#include "core/bridge_text_extent.h"
#include "imaging/label_geometry.h"
#include "measure/engine/vector_status.h"
#include "measure/model/meas_modify_annot.h"
#include "measure/model/vector_saved_access.h"
#include "tests/core/launch_recorder.h"
#include "tests/measure/model/hit_fixture.h"
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/windows/context_commands.h"
#include "ui/annot/store/annot_window_calls.h"
#include "ui/measure/context_menu_build.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "tests/windows/window_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

namespace {

// Sends a menu command without opening a menu. ProcessEvent runs the handlers before it returns,
// so callers can look at the window and the session flags on the next line without waiting.
void choose(KendavorFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

// Opens the window for a new annotation with the remembered type `type`
// as the context command "Draw Annotation" does.
wxWindow* open_new(measuring_sheet& sheet, int type)
{
    // The type has to be stored before the command is sent, because the window picks its starting
    // tool from this setting as it opens. Writing it afterwards would leave the window on whatever
    // an earlier test remembered.
    sheet.config()->Write("/UserPreferences/Annot/Last_Type", type);
    choose(sheet.frame, CONTEXT_DRAW_ANNOT);
    return sheet.frame->WIN_Annotation;
}

// Closes the annotation window when the scope ends, also when a failed ASSERT leaves the test
// early. It holds a reference to the sheet, so declare it after the measuring_sheet: locals are
// destroyed in reverse order, and the frame must still exist when annot_close runs. Declared
// inside a loop, it gives each case a freshly opened window.
struct annotation_window {
    measuring_sheet& sheet;
    explicit annotation_window(measuring_sheet& s) : sheet(s) {}
    ~annotation_window() { annot_close(sheet.frame); }
};

// A null control or one of another class reads as not ticked, so a radio missing from the layout
// fails an EXPECT_TRUE and does not crash the test.
bool ticked(wxWindow* w, const char* name)
{
    auto* radio = window_test_control<wxRadioButton>(w, name);
    return radio && radio->GetValue();
}

// Counts the visible records of one type on one sheet. Hidden records stay in the array and in
// annotation_count but are skipped here, so this number and the raw count can differ. A null store
// counts as zero, because the loop condition tests the pointer before it reads the count.
int records_of_type(vector_saved* store, int sheet_id, int type)
{
    int n = 0;
    for (int i = 0; store && i < store->annotation_count; i++)
        if (store->annotations[i].sheet_id == sheet_id && store->annotations[i].type == type &&
            store->annotations[i].hidden == 0)
            n++;
    return n;
}

// The lowest row, between `top` and `bottom`, of the columns around `x` that
// holds a pixel of the default annotation blue: the bottom edge of a
// Dimension's label box when it hangs below its line. -1 for none.
int lowest_blue(const wxImage& picture, int x, int top, int bottom)
{
    // Walks upwards from the bottom, so the first match is the lowest row. The seven columns from
    // x - 3 to x + 3 allow for a border that is not drawn exactly at x, and the bounds are clamped
    // to the picture. The thresholds accept pure blue (0, 0, 255) and its slightly blended edges
    // but reject white, whose red and green are 255.
    for (int y = std::min(bottom, picture.GetHeight() - 1); y >= std::max(top, 0); y--)
        for (int c = std::max(x - 3, 0); c <= x + 3 && c < picture.GetWidth(); c++)
            if (picture.GetBlue(c, y) > 200 && picture.GetRed(c, y) < 110 && picture.GetGreen(c, y) < 110)
                return y;
    return -1;
}

} // namespace

TEST(AnnotationWindow, ARememberedTypeOutOfRangeOpensOnARectangleHighlight)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    // Both ends of the accepted range are covered: -1 and 18 are kept as they stand, while -5 and
    // 19 just outside become 1. Zero lies between the ends and is still refused, so a plain range
    // check from -1 to 18 would not pass.
    const struct {
        int stored;
        int type;
        const char* radio;
    } cases[] = {{0, 1, "an_tool_highlight"}, {19, 1, "an_tool_highlight"}, {-5, 1, "an_tool_highlight"},
                 {-1, -1, "an_tool_sheet_legend"}, {18, 18, "an_tool_textbox"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Opened and closed once per case, since the remembered type is applied on opening. With
        // one window kept for the whole loop the later stored values would not be tested.
        annotation_window open(sheet);
        wxWindow* w = open_new(sheet, c.stored);
        ASSERT_TRUE(sheet.frame->session_info.annotation_window_open);
        EXPECT_EQ(c.type, sheet.v()->annot.type);
        EXPECT_TRUE(ticked(w, c.radio));
    }
}

TEST(AnnotationWindow, RadioClicksSetTheTypeAndTheArrowHeads)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    annotation_window open(sheet);
    // These two settings are written before the window opens on type 1, a highlight, so they show
    // no effect yet. The first step, a click on the line tool, must bring them out: shape 9 with a
    // head at both ends.
    sheet.config()->Write("/UserPreferences/Annot/Last_LineStyle", 3);
    sheet.config()->Write("/UserPreferences/Annot/Last_LineShape", 9);
    wxWindow* w = open_new(sheet, 1);
    // A reference to the live state and not a copy, so the expectations below see what the latest
    // click changed.
    const annot& a = sheet.v()->annot;
    const struct {
        const char* click;
        int type;
        int arrow1, arrow2;
        const char* shape_label;   // the first shape radio reads this
    } steps[] = {
        {"an_tool_line", 9, 1, 1, "Single Line"},   // the remembered double arrow
        {"an_style_dim", 11, 0, 0, "Single Line"},
        {"an_shape_rectangle", 11, 0, 0, "Single Line"}, // Single Line keeps the dimension
        {"an_shape_polygon", 10, 1, 1, "Single Line"},   // a polyline brings the heads back
        {"an_style_plain", 10, 0, 0, "Single Line"},
        {"an_tool_cloud", 5, -1, -1, "Rectangle"},
        {"an_shape_circle", 7, -1, -1, "Rectangle"},
        {"an_tool_stamp", 16, -1, -1, "Symbol"},
        {"an_shape_ellipse", 17, -1, -1, "Symbol"},    // the fourth stamp radio is Label
        {"an_tool_line", 10, 0, 0, "Single Line"},     // the polyline and Plain are remembered
    };
    // The steps share one window and build on one another, so their order matters. Dimension turns
    // type 9 into 11 and drops the heads, the polygon radio then gives 10 with both heads back,
    // and Plain clears them again. The last step returns to the line tool after clouds and stamps
    // and must find 10 with no heads. Inserting or moving a step changes what the later rows
    // should expect.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.click);
        window_test_click(w, step.click);
        EXPECT_EQ(step.type, a.type);
        // A row with -1 says nothing about the heads, as clouds and stamps are not judged by them.
        if (step.arrow1 >= 0) {
            EXPECT_EQ(step.arrow1, a.arrow1);
            EXPECT_EQ(step.arrow2, a.arrow2);
        }
        // The shape radios are shared between tools and relabelled. The same control reads Single
        // Line, Rectangle or Symbol, so its name alone does not tell which type a click will
        // choose.
        EXPECT_EQ(step.shape_label, control_label(w, "an_shape_rectangle"));
    }
    // A polyline offers no Dimension; a cloud's remembered circle is back.
    EXPECT_FALSE(control_enabled(w, "an_style_dim"));
    EXPECT_FALSE(control_shown(w, "an_shape_circle"));
    window_test_click(w, "an_tool_cloud");
    EXPECT_EQ(7, a.type);
    EXPECT_TRUE(ticked(w, "an_shape_circle"));
    // The type is remembered on the click itself, with nothing drawn and the window still open.
    // The default of 0 passed to the read makes a missing entry fail, not pass.
    EXPECT_EQ(7, sheet.read_int("/UserPreferences/Annot/Last_Type", 0));
}

TEST(AnnotationWindow, ArrowsKeepAColourApartFromPlainLines)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    annotation_window open(sheet);
    // The plain line's entry is removed so that its absence can be checked later. If it were left
    // over from another test, a colour change written to the wrong key could go unnoticed.
    sheet.config()->DeleteEntry("/UserPreferences/Annot/Last_Color_Line");
    sheet.config()->Write("/UserPreferences/Annot/Last_LineStyle", 1);
    sheet.config()->Write("/UserPreferences/Annot/Last_Color_Arrow", "rgb(x");  // garbage: the default
    wxWindow* w = open_new(sheet, 9);
    EXPECT_EQ(0, sheet.v()->annot.color.r);
    EXPECT_EQ(255, sheet.v()->annot.color.b);
    auto* picker = window_test_control<wxColourPickerCtrl>(w, "annot_color");
    ASSERT_NE(nullptr, picker);
    picker->SetColour(wxColour(10, 120, 30));
    // Setting the picker's colour from code raises no event in wxWidgets, so the test builds the
    // event and sends it. Without it the window would never hear of the new colour and nothing
    // would be stored.
    wxColourPickerEvent changed(picker, picker->GetId(), picker->GetColour());
    picker->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ("rgb(10, 120, 30)", sheet.config()->Read("/UserPreferences/Annot/Last_Color_Arrow", "").utf8_string());
    // The arrow's colour must not leak into the plain line's entry. The two clicks below then
    // check the same separation in the live state: red goes to 0 for Plain and back to 10 for
    // Arrow.
    EXPECT_FALSE(sheet.config()->HasEntry("/UserPreferences/Annot/Last_Color_Line"));
    window_test_click(w, "an_style_plain");
    EXPECT_EQ(0, sheet.v()->annot.color.r);   // the plain line's own (default) colour
    window_test_click(w, "an_style_arrow");
    EXPECT_EQ(10, sheet.v()->annot.color.r);
}

TEST(AnnotationWindow, SetUpShowsWhatEachToolNeeds)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    annotation_window open(sheet);
    wxWindow* w = open_new(sheet, 1);
    // The window must be on screen before it is photographed, as mapping can happen some time
    // after the call that shows it.
    ASSERT_TRUE(window_test_wait_mapped(w));
    kd_screenshot_window(w, "WIN_Annotation.png");
    const struct {
        const char* tool;
        const char* go;
        bool presets, colour, font, label;
    } cases[] = {{"an_tool_highlight", "Draw", true, true, false, false},
                 {"an_tool_shapes", "Draw", false, true, false, false},
                 {"an_tool_textbox", "Place Box", false, true, true, false},
                 {"an_tool_sheet_legend", "Place Legend", false, false, false, false}};
    // One window serves the whole table, so a row also checks that the previous tool's controls
    // are gone. The font size shown for the text box, for example, must disappear again for the
    // legend.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        window_test_click(w, c.tool);
        EXPECT_EQ(c.go, control_label(w, "annot_go"));
        EXPECT_EQ(c.presets, control_shown(w, "kenda_start_1"));
        EXPECT_EQ(c.colour, control_shown(w, "annot_color"));
        EXPECT_EQ(c.font, control_shown(w, "font_size"));
        EXPECT_EQ(c.label, control_shown(w, "label_text"));
        // Cancel belongs to drawing in progress. Choosing a tool does not start any, so the button
        // stays disabled until Go is pressed.
        EXPECT_FALSE(control_enabled(w, "annot_cancel"));
    }
    // Checked after the loop on purpose: the legend is its last row, so these two lines describe
    // the legend's layout. Reordering the table would make them test another tool.
    EXPECT_EQ("Next Sheet", control_label(w, "annot_redraw"));
    EXPECT_FALSE(control_enabled(w, "annot_addlink"));
    // A label without a title cannot be drawn; typing one with a digit
    // offers Auto-Increment; a 13th character is cut.
    window_test_click(w, "an_tool_stamp");
    window_test_click(w, "an_shape_ellipse");
    EXPECT_FALSE(control_enabled(w, "annot_go"));
    window_test_type(w, "label_text", "Bay 1");
    EXPECT_TRUE(control_enabled(w, "annot_go"));
    EXPECT_TRUE(control_enabled(w, "label_autoincrement"));
    EXPECT_STREQ("Bay 1", sheet.v()->annot.title);
    // Twelve characters and no digit. The label fits, but there is no number to count up, so
    // Auto-Increment is disabled again after "Bay 1" had enabled it.
    window_test_type(w, "label_text", "North Corrid");
    EXPECT_FALSE(control_enabled(w, "label_autoincrement"));
}

// Placing labels with Auto-Increment counts their number up; a label
// counted past the 12 characters a label keeps is cut back to 12, in the
// field and in the next label, and is not lost.
TEST(AnnotationWindow, AutoIncrementCountsLabelsUpAndCutsALongOneToTwelve)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int sheet_id = frame->view.sheet_id;
    const struct {
        const char* typed;
        const char* next;  // the field and the next label's title
    } rows[] = {
        {"Bay 9", "Bay 10"},
        {"Detail AB-99", "Detail AB-10"},  // "Detail AB-100" is 13 characters
    };
    // Kept outside the loop so that the position runs on through both rows. The four labels land
    // at 600, 750, 900 and 1050, apart from one another, and a click does not hit a label placed
    // earlier.
    int y = 600;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        annotation_window open(sheet);
        wxWindow* w = open_new(sheet, 17);
        ASSERT_TRUE(window_test_wait_mapped(w));
        window_test_click(w, "an_tool_stamp");
        window_test_click(w, "an_shape_ellipse");
        window_test_type(w, "label_text", r.typed);
        // A click toggles the box, so it is made when the box is unticked and at no other time.
        // The tick may be remembered from the previous pass, and a blind click would then switch
        // counting off.
        if (!control_checked(w, "label_autoincrement"))
            window_test_click(w, "label_autoincrement");
        ASSERT_TRUE(control_checked(w, "label_autoincrement"));
        const int before = records_of_type(sheet.store(), sheet_id, ANNOT_LABEL);
        // Nothing is typed between the two placements. The first label must carry the typed title
        // and the second the counted one, which shows that the window itself changed the title in
        // between.
        for (const char* title : {r.typed, r.next}) {
            // Go is pressed when drawing is not already running, so the loop works whether or not
            // placing a label leaves drawing on for the next one.
            if (!sheet.v()->annot_mode)
                window_test_click(w, "annot_go");
            ASSERT_TRUE(sheet.v()->annot_mode);
            window_test_click_sheet(frame, {1500, y});
            y += 150;
            ASSERT_TRUE(window_test_run_until(
                [&] { return records_of_type(sheet.store(), sheet_id, ANNOT_LABEL) > before; }));
            // A new record goes to the end of the array, so the last one is the label just placed.
            const saved_annot& placed = sheet.store()->annotations[sheet.store()->annotation_count - 1];
            EXPECT_STREQ(title, placed.title);
        }
        EXPECT_EQ(before + 2, records_of_type(sheet.store(), sheet_id, ANNOT_LABEL));
        window_test_pump(200);
        kd_screenshot_window(frame->frame_info.canvas, "annotation_labels_counted.png");
    }
}

TEST(AnnotationWindow, ACloudDrawnOnTheSheetIsSavedAndSurvivesReopening)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int sheet_id = frame->view.sheet_id;
    {
        // Lives in an inner block so that the window is closed before the project is. The reload
        // below therefore starts with no annotation window open on the old data.
        annotation_window open(sheet);
        wxWindow* w = open_new(sheet, 5);
        ASSERT_TRUE(window_test_wait_mapped(w));
        window_test_click(w, "annot_go");
        ASSERT_TRUE(sheet.v()->annot_mode);
        EXPECT_FALSE(control_enabled(w, "annot_go"));
        EXPECT_TRUE(control_enabled(w, "annot_cancel"));
        // Two clicks on the canvas, as the estimator draws the cloud's box.
        wxUIActionSimulator mouse;
        for (geom_point p : {geom_point{1800, 600}, geom_point{2600, 1400}}) {
            // The simulator works in screen coordinates, so the point is converted twice: from
            // sheet pixels to the canvas, then from the canvas to the screen.
            const wxPoint at = frame->frame_info.canvas->ClientToScreen(window_test_sheet_to_canvas(frame, p));
            mouse.MouseMove(at);
            // Simulated input arrives through the event queue. The pauses let the move be handled
            // before the click and the first corner before the second; without them the clicks
            // could be handled at the wrong place or run together.
            window_test_pump(150);
            mouse.MouseClick();
            window_test_pump(250);
        }
        // The save follows real mouse input and has no fixed moment, so the test waits for the
        // record for up to five seconds.
        ASSERT_TRUE(window_test_run_until([&] { return records_of_type(sheet.store(), sheet_id, 5) == 1; }, 5000));
        // Drawing goes on with the next cloud; Undo takes back the saved one,
        // once.
        window_test_click(w, "annot_undo");
        EXPECT_EQ(0, records_of_type(sheet.store(), sheet_id, 5));
        EXPECT_FALSE(sheet.v()->annot_mode);
        // The raw count, hidden records included. Comparing it around the second Undo shows that
        // no further record was taken out or added once the cloud was gone.
        const int records = sheet.store()->annotation_count;
        window_test_click(w, "annot_undo");
        EXPECT_EQ(records, sheet.store()->annotation_count);
        // Drawn again, and kept.
        window_test_click(w, "annot_go");
        for (geom_point p : {geom_point{1800, 600}, geom_point{2600, 1400}}) {
            window_test_click_sheet(frame, p);
            window_test_pump(100);
        }
        ASSERT_EQ(1, records_of_type(sheet.store(), sheet_id, 5));
        window_test_pump(300);
        kd_screenshot_window(frame->frame_info.canvas, "annotation_cloud.png");
    }
    // The volume is written and loaded again from the project folder.
    window_test_close_project(frame);
    // Closing the project ended the session's volume, so volume and sheet are set again, in this
    // order, through the same frame. Both calls must return 1 before the store can be looked at.
    ASSERT_EQ(1, volume__set(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector, 0, 0,
                             frame, frame));
    ASSERT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view, &frame->vector, 0,
                                   -1, nullptr));
    // The store is fetched again from the frame after the reload. A pointer kept from before the
    // close would refer to the old volume's data. The sheet id is a plain number taken earlier and
    // still names the same sheet.
    vector_saved* store = meas_modify__current_store(&frame->vector);
    ASSERT_EQ(1, records_of_type(store, sheet_id, 5));
    for (int i = 0; i < store->annotation_count; i++)
        if (store->annotations[i].type == 5) {
            EXPECT_EQ(0, store->annotations[i].color.r);  // the cloud's default blue
            EXPECT_EQ(255, store->annotations[i].color.b);
        }
}

TEST(AnnotationWindow, ATextBoxNeedsTextAndKeepsItWhenTheSaveIsRefused)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    annotation_window open(sheet);
    wxWindow* w = open_new(sheet, 18);
    ASSERT_TRUE(window_test_wait_mapped(w));
    window_test_click(w, "annot_go");
    // Two clicks give opposite corners of the box. Editing starts after the second one, and from
    // then on Go works as Save and stays in place for the rest of the test.
    window_test_click_sheet(frame, {1700, 700});
    window_test_click_sheet(frame, {2500, 900});
    ASSERT_TRUE(sheet.v()->textbox_active);
    EXPECT_EQ("Save", control_label(w, "annot_go"));
    EXPECT_EQ("Undo", control_label(w, "annot_undo"));
    EXPECT_FALSE(control_enabled(w, "annot_undo"));
    EXPECT_FALSE(control_shown(w, "annot_editlink"));
    EXPECT_TRUE(control_shown(w, "font_size"));
    window_test_pump(200);
    kd_screenshot_window(w, "WIN_Annotation_edit.png");
    // The caret of the new, still empty box blinks at the box's top left
    // corner, where the first key will go, before any key is typed.
    frame->frame_info.canvas->Update();
    window_test_pump(200);
    kd_screenshot_window(frame->frame_info.canvas, "textbox_empty_caret.png");
    const wxPoint corner = window_test_sheet_to_canvas(frame, {1700, 700});
    // The caret is kept relative to the sheet's bitmap, so the bitmap's offset on the canvas is
    // added before comparing it with the corner, which is in canvas coordinates. Thirty pixels
    // leave room for the box's margin and the height of the text.
    const wxPoint caret(frame->view.client_bmp_x + sheet.v()->annot.caret_point.x,
                        frame->view.client_bmp_y + sheet.v()->annot.caret_point.y);
    EXPECT_LE(std::abs(caret.x - corner.x), 30) << caret.x << " against " << corner.x;
    EXPECT_LE(std::abs(caret.y - corner.y), 30) << caret.y << " against " << corner.y;
    {
        window_test_answers answers;
        window_test_click(w, "annot_go");
        // The result of the wait is not tested here. If no message comes within three seconds, the
        // comparison on the next line fails and shows the empty list.
        window_test_run_until([&] { return !answers.texts.empty(); }, 3000);
        EXPECT_EQ(std::vector<std::string>{"Can not save without text."}, answers.texts);
    }
    EXPECT_TRUE(sheet.v()->textbox_active);
    for (char c : std::string("Hold")) window_test_key_on_canvas(frame, c);
    ASSERT_STREQ("Hold", sheet.v()->annot.text);
    // A store that refuses the box (an empty address) keeps it and its text.
    const int records = sheet.store()->annotation_count;
    ref_url empty{};
    // Allocated with malloc to match the free further down. The refused save leaves this array
    // with the live annotation, so the test remains responsible for releasing it.
    sheet.v()->annot.ref_urls = (ref_url*)malloc(sizeof empty);
    sheet.v()->annot.ref_urls[0] = empty;
    sheet.v()->annot.ref_url_count = 1;
    window_test_click(w, "annot_go");
    // A refused save must change nothing: no new record, the box still active, and the typed text
    // still there. The status bar is the one place where the refusal shows.
    EXPECT_EQ(records, sheet.store()->annotation_count);
    EXPECT_TRUE(sheet.v()->textbox_active);
    EXPECT_STREQ("Hold", sheet.v()->annot.text);
    EXPECT_EQ("The text box could not be saved.", frame->GetStatusBar()->GetStatusText().utf8_string());
    free(sheet.v()->annot.ref_urls);
    // Pointer and count are cleared together right after the free. The next save reads both, and a
    // count left at 1 would send it to memory that is gone.
    sheet.v()->annot.ref_urls = nullptr;
    sheet.v()->annot.ref_url_count = 0;
    window_test_click(w, "annot_go");
    EXPECT_EQ(records + 1, sheet.store()->annotation_count);
    EXPECT_FALSE(sheet.v()->textbox_active);
    // The count taken before the save is also the index of the new record, because records are
    // appended. With 3 records before, the new one is at index 3.
    EXPECT_STREQ("Hold", sheet.store()->annotations[records].text);
    EXPECT_EQ("Place Box", control_label(w, "annot_go"));
}

TEST(AnnotationWindow, PresetTwoDrawsAnOrangeHighlight)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    annotation_window open(sheet);
    wxWindow* w = open_new(sheet, 1);
    // A preset needs no Go: the one click sets type and colour and starts drawing, which is why
    // Cancel has to end it below.
    window_test_click(w, "kenda_start_2");
    EXPECT_TRUE(sheet.v()->annot_mode);
    EXPECT_EQ(255, sheet.v()->annot.color.r);
    EXPECT_EQ(68, sheet.v()->annot.color.g);
    EXPECT_EQ(38, sheet.v()->annot.color.b);
    // The preset's colour is also remembered under the rectangle highlight's own key, just as if
    // it had been picked by hand.
    EXPECT_EQ("rgb(255, 68, 38)",
              sheet.config()->Read("/UserPreferences/Annot/Last_Color_Rectangle Highlight", "").utf8_string());
    window_test_click(w, "annot_cancel");
    EXPECT_FALSE(sheet.v()->annot_mode);
    // Symbol stamps without remembered combinations: grey, disabled buttons.
    for (int n = 1; n <= 6; n++)
        sheet.config()->DeleteEntry(wxString::Format("/UserPreferences/Annot/Last_Symbol_Combo_%d_Name", n));
    window_test_click(w, "an_tool_stamp");
    window_test_click(w, "an_shape_rectangle");
    EXPECT_EQ(16, sheet.v()->annot.type);
    // Both halves matter: the buttons stay visible for a stamp, so the layout does not jump, but
    // they cannot be pressed while there is no combination behind them.
    EXPECT_TRUE(control_shown(w, "kenda_start_3"));
    EXPECT_FALSE(control_enabled(w, "kenda_start_3"));
}

TEST(AnnotationWindow, ADimensionLabelStaysWhereItsPreviewShowedIt)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    annotation_window open(sheet);
    wxWindow* w = open_new(sheet, 11);
    ASSERT_TRUE(window_test_wait_mapped(w));
    window_test_click(w, "annot_go");
    ASSERT_TRUE(sheet.v()->annot_mode);
    ASSERT_EQ(ANNOT_DIM, sheet.v()->annot.type);
    // A line across the sheet too short for its label, which hangs below it.
    const geom_point from{1400, 1000}, to{1600, 1000};
    wxWindow* canvas = frame->frame_info.canvas;
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->ClientToScreen(window_test_sheet_to_canvas(frame, from)));
    window_test_pump(150);
    mouse.MouseClick();
    window_test_pump(250);
    // The pointer moves in steps to 1450, 1500, 1550 and 1600, so the canvas gets several motion
    // events and redraws the preview as it would under a hand. One jump could leave the preview
    // undrawn when the picture is taken.
    for (int x = from.x + 50; x <= to.x; x += 50) {
        mouse.MouseMove(canvas->ClientToScreen(window_test_sheet_to_canvas(frame, {x, to.y})));
        window_test_pump(100);
    }
    window_test_pump(250);
    // Taken before the second click, while the label is still a preview. This picture is the
    // reference for the placed label, so it cannot be moved below the click.
    const wxImage drawing = kd_screenshot_window(canvas, "annotation_dimension_drawing.png");
    mouse.MouseClick();
    ASSERT_TRUE(window_test_run_until(
        [&] { return records_of_type(sheet.store(), frame->view.sheet_id, ANNOT_DIM) == 1; }, 5000));
    window_test_pump(300);
    const wxImage placed = kd_screenshot_window(canvas, "annotation_dimension_placed.png", &drawing);
    // Halfway between 1400 and 1600, where a label centred on the line has its box.
    const wxPoint mid = window_test_sheet_to_canvas(frame, {1500, 1000});
    const int placed_bottom = lowest_blue(placed, mid.x, mid.y - 60, mid.y + 80);
    // Also catches a label that was not found: -1 is far above the line and fails here, before the
    // two pictures are compared.
    EXPECT_GT(placed_bottom, mid.y + 10); // below the line, not on it
    // The search is the same in both pictures, so any error in finding the edge cancels out. Three
    // pixels are allowed between preview and placed label.
    EXPECT_NEAR(placed_bottom, lowest_blue(drawing, mid.x, mid.y - 60, mid.y + 80), 3);
    // The label reads the line's length at the sheet's scale: 200 pixels at
    // 150 DPI and 4 feet to the inch are about 5.33 feet.
    for (int i = 0; i < sheet.store()->annotation_count; i++) {
        const saved_annot& dim = sheet.store()->annotations[i];
        if (dim.type != ANNOT_DIM) continue;
        // 200 / 150 is 1.333 inches, and times 4 feet that is 5.333, or 16 / 3. The tolerance of
        // 0.1 covers clicks that fall a pixel or so off after conversion to the screen.
        EXPECT_NEAR(16.0 / 3, dim.dim, 0.1);
        // atof stops at the first character that is not part of a number, so a title such as "5.33
        // Feet" reads as 5.33. The line below checks the unit separately.
        EXPECT_NEAR(dim.dim, atof(dim.title), 0.01) << dim.title;
        EXPECT_NE(nullptr, strstr(dim.title, " Feet")) << dim.title;
    }
}

TEST(AnnotationWindow, AnEditedLabelIsPickedOverItsNewTextAndSavedWithItsWidth)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    // The width the measurement file gives the newest label record.
    auto saved_width = [&] {
        // Saves first, so that the file read below holds the current edit. The helper therefore
        // has a side effect: calling it writes the measurement file.
        EXPECT_TRUE(vector__save_to_server(&frame->session_info, &frame->frame_info, sheet.v(), false,
                                           frame));
        const std::string file = kd_test_read_file(sheet.store()->path);
        // The search runs from the end, as the row's label was added last. The size is then looked
        // for after that record, and + 6 skips the six characters of "\nsize=" to reach the
        // digits. A missing record or size gives -1, which no text width equals.
        const size_t record = file.rfind("type=label\n");
        const size_t size = record == std::string::npos ? record : file.find("\nsize=", record);
        return size == std::string::npos ? -1 : atoi(file.c_str() + size + 6);
    };
    // A point 80 sheet pixels right of the label's centre lies inside
    // "A-101 North" and beyond "A" and "B". A label resized with the size
    // keys has tenths of a point: its text is drawn, and so measured, at
    // the size as it stands.
    const struct {
        const char* name;
        const char* stored;
        const char* typed;
        geom_point at;
        bool past_end_picked;
        double font;
    } rows[] = {
        {"lengthened", "A", "A-101 North", {1500, 800}, true, 16},
        {"shortened", "A-101 North", "B", {1500, 1200}, false, 16},
        {"resized to 17.6 pt, lengthened", "C", "C-202 South", {1500, 1600}, true, 17.6},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const int pixels = rasterizer__font_pixels(frame->view.xform.dpi, r.font);
        // The record is put straight into the store, not drawn. Its width must therefore be worked
        // out here from the stored title and font, or picking would start from a label with the
        // wrong extent.
        saved_annot& label = fixture_add_annot(sheet.store(), frame->view.sheet_id, ANNOT_LABEL, {r.at});
        util_strncpy(label.title, r.stored, sizeof label.title);
        label.font = r.font;
        label.size = rasterize__text_width(pixels, r.stored);
        label.color = rgb_color{0, 0, 255};
        const geom_point past_end{r.at.x + 80, r.at.y};
        // The point past the end must behave the opposite way before the edit. For "shortened" it
        // is picked under "A-101 North" and must no longer be picked under "B". Without this check
        // a point that never changed could pass.
        ASSERT_EQ(!r.past_end_picked, context_menu_pick(frame, past_end) == 'E');
        // The pick at the centre comes last before the edit command. That command takes no
        // position, so the label has to be what the menu was last asked about.
        ASSERT_EQ('E', context_menu_pick(frame, r.at));
        annotation_window open(sheet);
        context_menu_choose(frame, CONTEXT_EDIT_ANNOT);
        wxWindow* w = frame->WIN_Annotation;
        ASSERT_TRUE(window_test_wait_mapped(w));
        ASSERT_EQ(r.stored, window_test_control<wxTextCtrl>(w, "label_text")->GetValue().utf8_string());
        window_test_type(w, "label_text", r.typed);
        // Asked straight after typing, with no Save pressed: the stored width must follow the text
        // field. If the old width were kept, a lengthened label would answer only over its former
        // extent.
        EXPECT_EQ(r.past_end_picked, context_menu_pick(frame, past_end) == 'E');
        EXPECT_EQ('E', context_menu_pick(frame, r.at));
        EXPECT_EQ(rasterize__text_width(pixels, r.typed), saved_width());
    }
    window_test_pump(300);
    kd_screenshot_window(frame->frame_info.canvas, "annotation_labels_edited.png");
}

// A link dialog cancelled, whether Add Link opened it after drawing or the
// window's Edit Link did, hands the estimator the annotation window back:
// shown, and closed and opened again as usual.
TEST(AnnotationWindow, ACancelledLinkDialogBringsTheWindowBack)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int sheet_id = frame->view.sheet_id;
    annotation_window open(sheet);
    wxWindow* w = open_new(sheet, 12);
    ASSERT_TRUE(window_test_wait_mapped(w));
    // The box may already be ticked from an earlier use, and a click toggles it, so its state is
    // looked at first.
    if (!control_checked(w, "annot_addlink")) window_test_click(w, "annot_addlink");
    window_test_click(w, "annot_go");
    auto cancel = [](wxWindow* dialog) { window_test_click(dialog, "ID_close_annot_link"); };
    // The two clicks draw the shape, and finishing it opens the dialog. The dialog is then closed
    // by its own button through the cancel function, which the Edit Link part uses as well.
    ASSERT_TRUE(in_dialog("DLG_AnnotLink", [&] {
        window_test_click_sheet(frame, {1800, 600});
        window_test_click_sheet(frame, {2600, 1400});
    }, cancel));
    // Cancelling the link does not cancel the annotation: the drawn shape is kept, without a link.
    ASSERT_EQ(1, records_of_type(sheet.store(), sheet_id, 12));
    window_test_pump(200);
    EXPECT_TRUE(frame->session_info.annotation_window_open);
    EXPECT_TRUE(w->IsShown()) << "hidden after Add Link's dialog was cancelled";
    kd_screenshot_screen("annotation_add_link_cancelled.png");

    window_test_click(w, "ID_close_annot");
    // The centre of the box drawn from (1800, 600) to (2600, 1400). The same pointer w is used
    // after the close, so the test relies on the window being hidden and shown again, not
    // destroyed.
    ASSERT_EQ('E', context_menu_pick(frame, {2200, 1000}));
    context_menu_choose(frame, CONTEXT_EDIT_ANNOT);
    ASSERT_TRUE(window_test_wait_mapped(w));
    ASSERT_TRUE(control_shown(w, "annot_editlink"));
    ASSERT_TRUE(in_dialog("DLG_AnnotLink", [&] { window_test_click(w, "annot_editlink"); }, cancel));
    window_test_pump(200);
    EXPECT_TRUE(frame->session_info.annotation_window_open);
    EXPECT_TRUE(w->IsShown()) << "hidden after Edit Link's dialog was cancelled";
    kd_screenshot_screen("annotation_edit_link_cancelled.png");

    // A window that came back on screen with stale state could look right and still refuse to
    // close or reopen, so the session flag is checked after both.
    window_test_click(w, "ID_close_annot");
    EXPECT_FALSE(frame->session_info.annotation_window_open);
    open_new(sheet, 12);
    EXPECT_TRUE(frame->session_info.annotation_window_open);
    EXPECT_TRUE(window_test_wait_mapped(w));
}

// A symbol stamp's picture and name are live again once drawing ends; an
// edited stamp given a new colour, or a new symbol from the chooser, keeps
// the edit layout ("Hide", no Draw, the tool radios still off).
TEST(AnnotationWindow, ASymbolStampsControlsComeBackAndItsEditKeepsItsLayout)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    sheet.config()->Write("/UserPreferences/Annot/Last_Symbol_Preset", false);
    const geom_point at{1500, 1000};
    {
        annotation_window open(sheet);
        wxWindow* w = open_new(sheet, 16);
        ASSERT_TRUE(window_test_wait_mapped(w));
        window_test_click(w, "annot_go");
        EXPECT_FALSE(control_enabled(w, "annot_symbol_name"));
        window_test_click_sheet(frame, at);
        window_test_pump(100);
        ASSERT_EQ(1, records_of_type(sheet.store(), frame->view.sheet_id, 16));
        // Ends drawing but leaves the placed stamp in the store; the edits below pick it at the
        // same point.
        window_test_click(w, "annot_cancel");
        EXPECT_TRUE(control_enabled(w, "annot_symbol"));
        EXPECT_TRUE(control_enabled(w, "annot_symbol_name"));
    }
    // An ASSERT inside a lambda leaves the lambda, not the test. After a failure here the caller
    // goes on to its layout checks, and the test is still reported as failed.
    auto recolour = [&](wxWindow* w) {
        auto* picker = window_test_control<wxColourPickerCtrl>(w, "annot_color");
        ASSERT_NE(nullptr, picker);
        picker->SetColour(wxColour(200, 40, 40));
        wxColourPickerEvent changed(picker, picker->GetId(), picker->GetColour());
        picker->GetEventHandler()->ProcessEvent(changed);
        EXPECT_EQ(200, sheet.v()->annot.color.r);
    };
    // The chooser hides the window while it is open and shows it again
    // after its close.
    auto choose_symbol = [&](wxWindow* w) {
        bool chosen = false;
        // Must be set up before the click that opens the chooser. The function runs later, when
        // the dialog appears, and tells through `chosen` that it got to its end.
        window_test_when_shown("DLG_SelectSymbol", [&](wxWindow* chooser) {
            auto* list = window_test_control<wxListCtrl>(chooser, "symbol_list");
            // A missing list and a missing entry both give -1, so the one ASSERT below covers both
            // before the list is used.
            const long row = list ? list->FindItem(-1, "Paid") : -1;
            ASSERT_GE(row, 0);
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            window_test_pump(50);
            window_test_click(chooser, "ID_select_symbol");
            chosen = true;
        });
        window_test_click(w, "annot_symbol");
        // Three things have to come true: the symbol was selected, the chooser is closed, and the
        // window is visible again. Checking the layout any earlier would look at a window still
        // hidden.
        ASSERT_TRUE(window_test_run_until([&] {
            return chosen && !window_test_is_open(frame->DLG_SelectSymbol) && w->IsShown();
        }));
        window_test_pump(150);
        EXPECT_STREQ("Paid", sheet.v()->annot.symbol_name);
    };
    const struct {
        const char* change;
        std::function<void(wxWindow*)> make;
        const char* picture;
    } changes[] = {{"a new colour", recolour, "annotation_stamp_recoloured.png"},
                   {"a new symbol", choose_symbol, "annotation_stamp_new_symbol.png"}};
    // Both changes are made to the same stamp, so the second edit starts from the recoloured one.
    // The window is closed and opened again between them, which gives each change a fresh edit
    // layout.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        ASSERT_EQ('E', context_menu_pick(frame, at));
        annotation_window open(sheet);
        context_menu_choose(frame, CONTEXT_EDIT_ANNOT);
        wxWindow* w = frame->WIN_Annotation;
        ASSERT_TRUE(window_test_wait_mapped(w));
        // Confirms the edit layout before the change. The same label is checked again afterwards,
        // so a failure there points to the change and not to how the window was opened.
        ASSERT_EQ("Hide", control_label(w, "annot_undo"));
        c.make(w);
        EXPECT_EQ("Hide", control_label(w, "annot_undo"));
        EXPECT_FALSE(control_shown(w, "annot_go"));
        EXPECT_TRUE(control_shown(w, "annot_redraw"));
        EXPECT_TRUE(control_shown(w, "annot_editlink"));
        EXPECT_FALSE(control_enabled(w, "an_tool_highlight"));
        kd_screenshot_window(w, c.picture);
    }
}

TEST(AnnotationWindow, AWindowPlaceOffEveryDisplayFallsBackToTheDefault)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    // A remembered place of 9000, 9000 lies beyond the test display. Had the window opened there
    // it could not be seen or dragged back, so both coordinates have to be replaced.
    sheet.config()->Write("/UserPreferences/AnnotWindow/Left", 9000);
    sheet.config()->Write("/UserPreferences/AnnotWindow/Top", 9000);
    annotation_window open(sheet);
    wxWindow* w = open_new(sheet, 1);
    ASSERT_TRUE(window_test_wait_mapped(w));
    window_test_pump(200);
    const wxPoint at = w->GetPosition();
    EXPECT_LT(at.x, 100);
    EXPECT_LT(at.y, 1080);
}

TEST(AnnotationWindow, AutoRepeatCopiesOntoTheLaterSheetsOnly)
{
    // Three sheets let the two directions be told apart. From index 1 there is one later sheet and
    // one earlier one, so a repeat that also went backwards would make two copies instead of one.
    // Index 2 is the last sheet and has nothing to repeat onto.
    measuring_sheet sheet({window_test_sheet(), window_test_sheet(), window_test_sheet()});
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    frame->session_info.tour_mode = 1;
    const struct {
        int sheet_index;
        const char* question;   // null: none asked
        int copies;
    } cases[] = {{1, "Do you want this annotation repeated on the remaining sheet / photograph?", 1},
                 {2, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet_index);
        ASSERT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view, &frame->vector,
                                       c.sheet_index, -1, nullptr));
        meas_modify__set_scale(sheet.v(), frame->view.sheet_id, 4, "Feet", frame->view.xform.image_w,
                               frame->view.xform.image_h, true);
        annotation_window open(sheet);
        wxWindow* w = open_new(sheet, 12);
        ASSERT_TRUE(control_shown(w, "auto_repeat"));
        window_test_click(w, "auto_repeat");
        const int before = sheet.store()->annotation_count;
        window_test_answers answers;
        window_test_click(w, "annot_go");
        window_test_click_sheet(frame, {1700, 700});
        window_test_click_sheet(frame, {2100, 1000});
        window_test_pump(200);
        // Stays empty for the last sheet, so the comparison also fails on an unexpected message,
        // not just on a missing one.
        std::vector<std::string> expected;
        if (c.question) expected = {c.question, "Success"};
        EXPECT_EQ(expected, answers.texts);
        // One record for the drawn annotation plus the copies: two more for index 1, one more for
        // index 2.
        EXPECT_EQ(before + 1 + c.copies, sheet.store()->annotation_count);
    }
    frame->session_info.tour_mode = 0;
}

// With Add Link and Auto-Repeat both ticked the repeat's question follows
// the link dialog's close. When the dialog cannot list the project's
// volumes (the server refuses the list) it never shows: the refusal is
// told, the window comes back and nothing else happens, no question and
// no copies.
TEST(AnnotationWindow, AddLinkWithAutoRepeatAsksOnlyAfterTheLinkDialog)
{
    measuring_sheet sheet({window_test_sheet(), window_test_sheet()});
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    session_info& s = frame->session_info;
    s.tour_mode = 1;
    kdserver* server = window_test_server();
    // Kept so that the refused case can put the test project back after it has posed as a server
    // project.
    const int kind = s.project_kind, project_id = s.project.project_id;
    const struct {
        const char* name;
        bool refused;
        std::vector<std::string> messages;
        int copies;
    } cases[] = {
        {"dialog cancelled", false,
         {"Do you want this annotation repeated on the remaining sheet / photograph?", "Success"}, 1},
        {"volume list refused", true, {"Error getting volume list from server"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        annotation_window open(sheet);
        wxWindow* w = open_new(sheet, 12);
        ASSERT_TRUE(window_test_wait_mapped(w));
        if (!control_checked(w, "annot_addlink")) window_test_click(w, "annot_addlink");
        // Clicked without looking first, unlike Add Link. The ASSERT below then also shows that
        // Auto-Repeat starts unticked in a newly opened window.
        window_test_click(w, "auto_repeat");
        ASSERT_TRUE(control_checked(w, "auto_repeat"));
        const int before = sheet.store()->annotation_count;
        window_test_answers answers;
        window_test_click(w, "annot_go");
        auto draw = [&] {
            window_test_click_sheet(frame, {1700, 700});
            window_test_click_sheet(frame, {2100, 1000});
        };
        if (c.refused) {
            // The test project as a project of the stand-in server.
            s.project_kind = project_kind_server;
            s.project.project_id = 4242;
            // The fault is set before drawing, because the list is asked for when the shape is
            // finished. The guard on the next line counts whether the dialog ever appears.
            kdserver_set_fault(server, "volume_list", server_refusal());
            dialog_guard guard("DLG_AnnotLink");
            draw();
            window_test_pump(300);
            // Fault and project are put back before anything is checked, so a failing expectation
            // cannot leave the session posing as a server project for the steps that follow.
            kdserver_clear_faults(server);
            s.project_kind = kind;
            s.project.project_id = project_id;
            EXPECT_EQ(0, guard.shown);
        } else {
            ASSERT_TRUE(in_dialog("DLG_AnnotLink", draw, [](wxWindow* dialog) {
                window_test_click(dialog, "ID_close_annot_link");
            }));
            window_test_pump(300);
        }
        EXPECT_EQ(c.messages, answers.texts);
        // The drawn annotation stays in both cases: two more records after a cancelled dialog, one
        // more after the refusal, where no copy is made.
        EXPECT_EQ(before + 1 + c.copies, sheet.store()->annotation_count);
        EXPECT_TRUE(w->IsShown());
        if (c.refused) kd_screenshot_screen("annotation_link_volumes_refused.png");
    }
    s.tour_mode = 0;
}

TEST(AnnotationWindow, OnlyWebAddressesGoToTheBrowser)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    launch_recorder launches;
    const struct {
        const char* url;
        bool opened;
    } cases[] = {{"https://example.com/spec", true}, {"http://example.com", true},
                 {"javascript:alert(1)", false},     {"file:///etc/passwd", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each address, so a launch left from the row before cannot pass for this one
        // or spoil the check that nothing was started.
        recorded_launches().clear();
        ref_url entry{};
        // The entry starts zeroed and at most one byte less than the field is copied, so the
        // address ends in a zero even if it filled the field.
        strncpy(entry.url, c.url, sizeof entry.url - 1);
        annot_web_link_menu(&sheet.frame->session_info, &sheet.frame->frame_info, &entry, 1, "",
                            nullptr);
        if (c.opened) {
            ASSERT_EQ(1u, recorded_launches().size());
            // The address must arrive as one separate argument after the program name. A command
            // line joined into a single string would not equal this two-element list.
            EXPECT_EQ((std::vector<std::string>{"xdg-open", c.url}), recorded_launches()[0]);
        } else {
            EXPECT_TRUE(recorded_launches().empty());
            EXPECT_EQ("Only web addresses (http or https) can be opened.",
                      sheet.frame->GetStatusBar()->GetStatusText().utf8_string());
        }
    }
}

TEST(AnnotationWindow, CancellingALegendPlacementPutsTheOldLegendBack)
{
    measuring_sheet sheet;
    ASSERT_TRUE(sheet.ready);
    KendavorFrame* frame = sheet.frame;
    const int id = frame->view.sheet_id;
    // Differs from the dragged legend below in width and centre, the two values compared at the
    // end, so the result tells which of the two legends is stored.
    const sheet_legend old{id, 0, 12, 1500, 300, 600, 400};
    const struct {
        bool had_legend;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.had_legend);
        // Removes the legend that the first case put back. Without this the second case would
        // start with one, and its Remove button would be enabled.
        meas_modify__delete_legend(sheet.v(), id);
        if (c.had_legend) ASSERT_TRUE(meas_modify__set_legend(sheet.v(), &old));
        annotation_window open(sheet);
        wxWindow* w = open_new(sheet, -1);
        EXPECT_EQ(c.had_legend, control_enabled(w, "annot_undo"));   // "Remove"
        window_test_click(w, "annot_go");
        ASSERT_TRUE(sheet.v()->annot_mode);
        // The legend being dragged is stored as it goes.
        const sheet_legend dragged{id, 0, 20, 2000, 800, 900, 700};
        // Stands for a drag in progress: by the time Cancel is pressed the store already holds the
        // new place, so doing nothing on Cancel would leave the dragged legend there.
        ASSERT_TRUE(meas_modify__set_legend(sheet.v(), &dragged));
        window_test_click(w, "annot_cancel");
        sheet_legend now{};
        const bool has = vector_saved__get_legend(sheet.store(), id, &now) != 0;
        // With no legend before, Cancel has to remove the dragged one entirely. With one before, a
        // legend must be there, and the lines below check that it is the old one.
        EXPECT_EQ(c.had_legend, has);
        if (has) {
            EXPECT_EQ(old.width, now.width);
            EXPECT_EQ(old.center_x, now.center_x);
        }
    }
}
