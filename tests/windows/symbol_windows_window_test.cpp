// The symbol designer and the symbol chooser on the real main frame: the key
// X opens the designer, the pointer draws on its canvas, Save stores the
// design in the own library under a checksum that sha256sum agrees with,
// Import opens the chooser, and the chooser serves each of its callers.
#include "tests/support/screen_capture.h"
#include "tests/support/test_env.h"
#include "tests/support/window_fixture.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/measure_windows.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/library_edit.h"
#include "ui/library/store/library_saved.h"
#include "ui/measure/symbol_choices.h"
#include "ui/measure/symbol_select.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

namespace {

// The frame with a project open and an own library (empty unless the run
// filled it).
KendavorFrame* with_library()
{
    // The library may already hold symbols left by earlier tests, so callers compare its count
    // with one taken at the start instead of with a fixed number.
    KendavorFrame* frame = window_test_frame();
    EXPECT_TRUE(window_test_open_project(frame, 1));
    // calloc zeroes the struct, so a new library starts with symbol_count 0 and the count checks
    // work on it as on a filled one.
    if (!frame->vector.library)
        frame->vector.library = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
    return frame;
}

// The screen point of canvas pixel (x, y) of the designer.
wxPoint canvas_point(wxWindow* dialog, int x, int y)
{
    // ClientToScreen turns the canvas-relative point into a screen point, because the simulated
    // mouse works in screen coordinates wherever the dialog was placed.
    auto* canvas = window_test_control<wxStaticBitmap>(dialog, "canvas");
    return canvas->ClientToScreen(wxPoint(x, y));
}

// The canvas pixel in the middle of the cell of design position (x, y);
// the pointer is one unit below the position it sets.
wxPoint cell(int x, int y)
{
    // A cell is 7 pixels wide and high, and +3 hits its middle. Position (50, 0) gives pixel (703,
    // 360), and (-50, -50) gives (3, 10).
    return wxPoint((x + 50) * 7 + 3, (y + 51) * 7 + 3);
}

// Drives the dialog through simulated mouse input instead of calling its handlers, so hit testing
// and the pixel-to-position conversion are tested too. It keeps a plain pointer to the dialog and
// must not be used after the dialog is gone.
struct pointer {
    wxUIActionSimulator sim;
    wxWindow* dialog;
    explicit pointer(wxWindow* d) : dialog(d) {}
    void move(wxPoint p)
    {
        const wxPoint at = canvas_point(dialog, p.x, p.y);
        sim.MouseMove(at);
        // The simulated move may take effect late. Waiting until the pointer is really there keeps
        // a following press from landing at the old place. The result is not checked, so after the
        // limit the test simply goes on.
        window_test_run_until([&] { return wxGetMousePosition() == at; }, 2000);
        window_test_pump(30);
    }
    void click(wxPoint p)
    {
        move(p);
        sim.MouseDown();
        window_test_pump(30);
        sim.MouseUp();
        window_test_pump(60);
    }
    void drag(wxPoint from, wxPoint to)
    {
        move(from);
        sim.MouseDown();
        // Lets the press be handled before the first motion, so that the motion counts as a drag.
        window_test_pump(30);
        // Five steps give the canvas a run of motion events instead of one jump. The last step, i
        // = 5, lands exactly on the target whatever the integer division dropped before. From
        // cell(35, 15) to cell(40, 15) is 35 pixels, so a step is 7 pixels or one design unit.
        for (int i = 1; i <= 5; i++)
            move(wxPoint(from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5));
        sim.MouseUp();
        window_test_pump(60);
    }
};

// The bytes the checksum covers, laid out by hand: the area count, the
// name, and the 20 area slots (flags, two zero bytes, the point count and
// 40 points, little-endian).
std::string checksum_bytes(const symbol_def& s)
{
    // Shifting writes the low byte first whatever the byte order of the machine. Negative
    // coordinates go through uint32_t: -50 becomes the bytes ce ff ff ff.
    auto put32 = [](std::string& out, uint32_t v) {
        for (int b = 0; b < 4; b++)
            out += (char)((v >> (8 * b)) & 0xff);
    };
    std::string bytes;
    put32(bytes, (uint32_t)s.area_count);
    // The name goes in up to its terminator, without the terminator, a length or padding, so the
    // bytes after it shift with its length.
    bytes += s.name;
    // The loop runs over the whole array and not just area_count entries, so the contents of
    // unused slots also count towards the checksum. The same holds for the unused points of an
    // area.
    for (const symbol_area& a : s.areas) {
        bytes += (char)a.t_flag;
        bytes += (char)a.w_flag;
        bytes += std::string(2, '\0');
        put32(bytes, (uint32_t)a.point_count);
        for (const geom_point& p : a.points) {
            put32(bytes, (uint32_t)p.x);
            put32(bytes, (uint32_t)p.y);
        }
    }
    return bytes;
}

std::vector<std::string> list_labels(wxWindow* chooser)
{
    // A chooser without the list gives an empty vector, so the caller's expectations fail instead
    // of the loop reading through a null pointer.
    std::vector<std::string> out;
    auto* list = window_test_control<wxListCtrl>(chooser, "symbol_list");
    for (int i = 0; list && i < list->GetItemCount(); i++)
        out.push_back(list->GetItemText(i).utf8_string());
    return out;
}

std::string stats_label(wxWindow* dialog)
{
    wxWindow* label = window_test_find_control(dialog, "symbol_design_stats");
    // The placeholder makes a missing label show up as a readable mismatch in the caller's
    // comparison.
    return label ? label->GetLabel().utf8_string() : "<no label>";
}

void choose_symbol(wxWindow* chooser, const char* name)
{
    auto* list = window_test_control<wxListCtrl>(chooser, "symbol_list");
    // Starting at -1 searches from the first row, and a name that is not found gives -1. The
    // ASSERT below then leaves only this helper; the calling test carries on.
    const long row = list->FindItem(-1, wxString::FromUTF8(name));
    ASSERT_GE(row, 0) << name;
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The chooser needs a turn of the event loop to react to the selection, for instance to enable
    // its Select button.
    window_test_pump(50);
}

} // namespace

TEST(SymbolDesigner, TheKeyXOpensItAndThePointerDraws)
{
    // When this returns true the test ends here, and none of the checks below run in this call.
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = with_library();
    const int library_before = frame->vector.library->symbol_count;
    bool done = false;
    wxImage before = kd_capture_screen();
    // The handler is registered before the key is sent, so that it is in place when the dialog
    // appears. It works on locals by reference, which is why the test waits for done before
    // leaving.
    window_test_when_shown("DLG_SymbolDesign", [&](wxWindow* dialog) {
        // A reference to the live state, not a copy: the checks below see what each click or undo
        // has just changed.
        const symbol_design_state& d = frame->session_info.symbol_design;
        pointer mouse(dialog);
        // Columns 0 and 706 are -50 and 50; rows 0 to 13 are all -50.
        mouse.click(wxPoint(0, 0));
        // Column 706 / 7 = 100 gives x = 50. Row 6 would give -51 and is held at the edge, -50;
        // row 13 on the next line gives -50 by itself. Both clicks therefore set (50, -50).
        mouse.click(wxPoint(706, 6));
        mouse.click(wxPoint(706, 13)); // the same position again: ignored
        EXPECT_EQ(2, d.polygon.point_count);
        // The label tells of the click as it came: the length and direction
        // from the last point before it.
        mouse.click(cell(50, 0));
        // The last point is (50, -50), so the new one lies 50 units further down. Straight down
        // reads as 180 degrees.
        EXPECT_EQ("Pos: 50, 0\nLen: 50.0\nAng: 180.0", stats_label(dialog));
        // Takes back the point just set at (50, 0), which leaves (50, -50) as the last one.
        window_test_click(dialog, "symbol_design_undo");
        EXPECT_EQ(50, d.polygon.points[1].x);
        EXPECT_EQ(-50, d.polygon.points[1].y);
        mouse.click(cell(50, 0));
        // Pixel (3, 10) is the middle of the cell of (-50, -50). The closing click adds no point
        // of its own, so the area has the three points set before.
        mouse.click(wxPoint(3, 10)); // the first point: closes
        ASSERT_EQ(1, d.design.area_count);
        EXPECT_EQ(3, d.design.areas[0].point_count);
        // Undo after a close turns the area back into an open polygon with its points kept, so the
        // button below can close it again.
        window_test_click(dialog, "symbol_design_undo");
        EXPECT_EQ(0, d.design.area_count);
        EXPECT_EQ(3, d.polygon.point_count);
        window_test_click(dialog, "symbol_design_close_poly");
        EXPECT_EQ(1, d.design.area_count);
        // A second area whose rightmost point is at 48.
        mouse.click(cell(30, 10));
        mouse.click(cell(48, 10));
        mouse.click(cell(30, 30));
        mouse.click(cell(30, 10));
        ASSERT_EQ(2, d.design.area_count);
        // Edit: a drag of +5 moves it +2, to the edge.
        window_test_choose(dialog, "symbol_design_mode", 3);
        // (35, 15) lies inside the second triangle, with corners (30, 10), (48, 10) and (30, 30),
        // and outside the first, so area index 1 is selected.
        mouse.click(cell(35, 15));
        EXPECT_EQ(1, d.selected_area);
        // (pressed right after the click: the toolkit's double click)
        mouse.drag(cell(35, 15), cell(40, 15));
        // The full drag would take the corner at 48 to 53. The whole area is stopped at +2
        // instead, so 48 becomes 50 and 30 becomes 32, and the shape is not squashed against the
        // edge.
        EXPECT_EQ(50, d.design.areas[1].points[1].x);
        EXPECT_EQ(32, d.design.areas[1].points[0].x);
        kd_screenshot_window(dialog, "DLG_SymbolDesign.png", &before);
        window_test_type(dialog, "symbol_name", "Hatch Mark");
        window_test_click(dialog, "ID_save_symbol_design");
        done = true;
    });
    window_test_key_on_canvas(frame, 'X');
    // Waiting for the dialog to hide as well as for done matters, because done is set inside the
    // handler while the dialog is still up.
    ASSERT_TRUE(window_test_run_until([&] { return done && !frame->DLG_SymbolDesign->IsShown(); }));
    window_test_pump(100);
    library_saved* lib = frame->vector.library;
    ASSERT_EQ(library_before + 1, lib->symbol_count);
    // A saved symbol is appended, so the new one is in the last slot.
    const symbol_def& saved = lib->symbols[lib->symbol_count - 1];
    EXPECT_STREQ("Hatch Mark", saved.name);
    EXPECT_EQ(0, saved.source);
    EXPECT_EQ(2, saved.area_count);
    const std::string path = kd_test_make_dir("designed") + "/symbol.bin";
    ASSERT_TRUE(kd_test_write_file(path, checksum_bytes(saved)));
    // An outside tool computes the expected value, so the test does not lean on the program's own
    // hashing. Both cuts to 64 characters leave just the hex digest, without the file name and the
    // newline.
    EXPECT_EQ(kd_test_run("sha256sum '" + path + "' | cut -c1-64").substr(0, 64),
              std::string(saved.checksum));
}

TEST(SymbolDesigner, SavingWithoutALibraryKeepsTheDesign)
{
    if (kd_test_on_own_display())
        return;
    KendavorFrame* frame = with_library();
    // The library is taken off the frame to make the first Save fail, and is put back by the
    // second round of the handler.
    library_saved* kept = frame->vector.library;
    frame->vector.library = nullptr;
    int opened = 0;
    window_test_answers answers;
    // A named std::function, because the handler has to register itself again for the second time
    // the dialog is shown.
    std::function<void(wxWindow*)> draw = [&](wxWindow* dialog) {
        opened++;
        if (opened == 1) {
            pointer mouse(dialog);
            mouse.click(cell(-10, -10));
            mouse.click(cell(10, -10));
            mouse.click(cell(0, 10));
            // Clicking the first point again closes the triangle, so the design holds one area
            // when Save is pressed.
            mouse.click(cell(-10, -10));
            window_test_type(dialog, "symbol_name", "Lost?");
            window_test_click(dialog, "ID_save_symbol_design");
            // Opened again with the drawing.
            window_test_when_shown("DLG_SymbolDesign", draw);
        } else {
            // The area is still there after the failed save, and the second Save stores it without
            // anything being drawn again.
            EXPECT_EQ(1, frame->session_info.symbol_design.design.area_count);
            frame->vector.library = kept;
            window_test_click(dialog, "ID_save_symbol_design");
        }
    };
    window_test_when_shown("DLG_SymbolDesign", draw);
    // Lower case here and upper case in the other tests: both must open the designer.
    window_test_key_on_canvas(frame, 'x');
    ASSERT_TRUE(window_test_run_until([&] { return opened == 2 && !frame->DLG_SymbolDesign->IsShown(); }));
    window_test_pump(100);
    // Exactly one message is expected: the failed Save reports, the successful one stays silent.
    ASSERT_EQ(1u, answers.texts.size());
    EXPECT_NE(std::string::npos, answers.texts[0].find("could not be saved"));
    EXPECT_STREQ("Lost?", kept->symbols[kept->symbol_count - 1].name);
}

TEST(SymbolChooser, ImportFromTheDesignerListsEverySymbolOnce)
{
    KendavorFrame* frame = with_library();
    vector_saved* store = meas_modify__current_store(&frame->vector);
    symbol_def cross;
    meas_modify__symbol_cross_solid(&cross);
    meas_modify__add_symbol(&frame->vector, &cross); // a stored copy of the built-in
    (void)store;
    // Records how far the chain of windows got: 1 designer, 2 chooser, 3 designer again. The final
    // wait needs 3, so a window that does not come up fails the test.
    int step = 0;
    wxImage before = kd_capture_screen();
    window_test_when_shown("DLG_SymbolDesign", [&](wxWindow* dialog) {
        step = 1;
        window_test_when_shown("DLG_SelectSymbol", [&](wxWindow* chooser) {
            step = 2;
            std::vector<std::string> labels = list_labels(chooser);
            // The cross is now both a built-in and a stored symbol, and the chooser must merge the
            // two into one row.
            EXPECT_EQ(1, std::count(labels.begin(), labels.end(), "Cross, Solid"));
            EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), "Caution"));
            EXPECT_FALSE(window_test_find_control(chooser, "ID_select_symbol")->IsEnabled());
            // Rows and choice entries must match one to one, since a selected row stands for an
            // entry.
            EXPECT_EQ(frame->session_info.symbol_choice_count, (int)labels.size());
            kd_screenshot_window(chooser, "DLG_SelectSymbol.png", &before);
            choose_symbol(chooser, "Caution");
            EXPECT_TRUE(window_test_find_control(chooser, "ID_select_symbol")->IsEnabled());
            // Registered before Select is clicked, because that click is what brings the designer
            // back.
            window_test_when_shown("DLG_SymbolDesign", [&](wxWindow* again) {
                step = 3;
                symbol_def caution;
                meas_modify__symbol_caution(&caution);
                // The area count of a freshly built Caution shows that the chosen symbol became
                // the design.
                EXPECT_EQ(caution.area_count, frame->session_info.symbol_design.design.area_count);
                window_test_click(again, "ID_close_symbol_design");
            });
            window_test_click(chooser, "ID_select_symbol");
        });
        window_test_click(dialog, "symbol_design_import");
    });
    window_test_answers answers; // the close asks: Yes
    window_test_key_on_canvas(frame, 'X');
    ASSERT_TRUE(window_test_run_until([&] { return step == 3 && !frame->DLG_SymbolDesign->IsShown(); }));
    EXPECT_EQ(0, frame->session_info.symbol_choice_count); // emptied at the close
}

TEST(SymbolChooser, EachCallerGetsItsChoiceAndItsWindowBack)
{
    KendavorFrame* frame = with_library();
    vector_saved* store = meas_modify__current_store(&frame->vector);
    ::session_info& s = frame->session_info;
    // Sets a known starting state for the rows below, whatever ran before.
    s.annotation_window_open = 0;
    struct row {
        int caller;
        bool ok;
        const char* reopened;   // the window that shows the caller again
                                // ("WIN_MeasureScale": the Item Creator asks for
                                // the unscaled sheet's scale first); null: none
    } rows[] = {
        {SYMBOL_CALLER_ITEM_CREATOR, true, "WIN_MeasureScale"},
        {SYMBOL_CALLER_ITEM_CREATOR, false, "WIN_MeasureScale"},
        {SYMBOL_CALLER_CREATE_ITEM, true, "DLG_CreateItem"},
        {SYMBOL_CALLER_LIBRARY_ENTRY, true, "DLG_CreateItem"},
        {SYMBOL_CALLER_MULTI_EDIT, false, "DLG_EditItemMulti"},
        {SYMBOL_CALLER_MULTI_EDIT, true, "DLG_EditItemMulti"},
        {SYMBOL_CALLER_ANNOTATION, true, nullptr},
    };
    // The rows share one project and one library, so a symbol added by an earlier row is still
    // there for the later ones. That is why the counts are taken anew in each round.
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.caller) + (r.ok ? " OK" : " Cancel"));
        const int stored = store->symbol_count;
        const int in_library = frame->vector.library->symbol_count;
        bool closed = false;
        window_test_when_shown("DLG_SelectSymbol", [&](wxWindow* chooser) {
            // The row is selected for Cancel too, so a cancelled round also leaves with a
            // selection in place.
            choose_symbol(chooser, "Paid");
            window_test_click(chooser, r.ok ? "ID_select_symbol" : "ID_close_symbol");
            closed = true;
        });
        const std::string reopened = r.reopened ? r.reopened : "";
        bool create_item_shown = false;
        if (reopened == "DLG_CreateItem" || reopened == "DLG_EditItemMulti")
            window_test_when_shown(reopened.c_str(), [&](wxWindow* w) {
                create_item_shown = true;
                static_cast<wxDialog*>(w)->EndModal(wxID_CANCEL);
            });
        // Queued, so the chooser opens from the event loop that the wait below keeps turning. The
        // lambda refers to r, which stays valid because the round waits for the chooser to close.
        frame->CallAfter([&] {
            m_run_select_symbol_dlg(frame, r.caller, rgb_color{200, 0, 0}, "");
        });
        ASSERT_TRUE(window_test_run_until([&] { return closed && !window_test_is_open(frame->DLG_SelectSymbol); }));
        window_test_pump(150);
        if (reopened == "WIN_MeasureScale") {
            EXPECT_TRUE(window_test_wait_mapped(frame->WIN_MeasureScale));
            // The scale window is closed by its own function here, as no handler was registered
            // for it.
            m_measure_scale_close(frame, wxID_CANCEL);
        } else if (reopened == "DLG_CreateItem" || reopened == "DLG_EditItemMulti") {
            EXPECT_TRUE(window_test_run_until([&] { return create_item_shown; }));
            window_test_pump(150);
        }
        if (!r.ok)
            continue;
        symbol_def paid;
        meas_modify__symbol_paid(&paid);
        // These two callers put the symbol into the own library, the others into the project's
        // store, so each branch looks in a different place.
        if (r.caller == SYMBOL_CALLER_LIBRARY_ENTRY || r.caller == SYMBOL_CALLER_MULTI_EDIT) {
            // At most one more: the first of these callers may add Paid, and a later one finds it
            // there.
            EXPECT_LE(frame->vector.library->symbol_count, in_library + 1);
            const int id = r.caller == SYMBOL_CALLER_MULTI_EDIT ? s.multi_choice.symbol_id
                                                                : s.create_item.symbol_id;
            const int index = library__symbol_index(&frame->vector, id, 0);
            ASSERT_GE(index, 0);
            // Ids are given out on storing, so the checksum is what shows that the stored symbol
            // is the same as the built-in one.
            EXPECT_STREQ(paid.checksum, frame->vector.library->symbols[index].checksum);
        } else {
            EXPECT_LE(store->symbol_count, stored + 1); // added once, then reused
            // Looking at the last slot works for reused symbols too, since no other symbol is
            // added to the store between the rows.
            EXPECT_STREQ(paid.checksum, store->symbols[store->symbol_count - 1].checksum);
        }
        if (r.caller == SYMBOL_CALLER_ANNOTATION) {
            // The annotation window's stamp takes the chosen symbol.
            EXPECT_STREQ("Paid", frame->vector.annot.symbol_name);
            EXPECT_EQ(store->symbols[store->symbol_count - 1].symbol_id, frame->vector.annot.symbol_id);
        }
        // Only a current group can carry the choice. Its symbol id is looked up in the store to
        // show that it leads to Paid.
        if (r.caller == SYMBOL_CALLER_ITEM_CREATOR && frame->vector.current_group_index >= 0) {
            measure_group group;
            ASSERT_TRUE(vector_saved__get_group(store, frame->vector.current_group_index, &group));
            EXPECT_STREQ("Paid", store->symbols[vector_saved__symbol_index(store, group.symbol_id)].name);
        }
    }
}

TEST(SymbolChooser, AStaleRowChoosesNothing)
{
    KendavorFrame* frame = with_library();
    vector_saved* store = meas_modify__current_store(&frame->vector);
    // Taken before the chooser opens, so that a symbol stored by mistake shows up as a changed
    // count at the end.
    const int stored = store->symbol_count;
    bool closed = false;
    window_test_when_shown("DLG_SelectSymbol", [&](wxWindow* chooser) {
        choose_symbol(chooser, "Paid");
        // The entries went (a fill that stopped) while the row stayed
        // selected: Select must not reach past them.
        symbol_choices_clear(&frame->session_info);
        window_test_click(chooser, "ID_select_symbol");
        closed = true;
    });
    frame->CallAfter([&] {
        m_run_select_symbol_dlg(frame, SYMBOL_CALLER_ITEM_CREATOR, rgb_color{0, 0, 255}, "");
    });
    ASSERT_TRUE(window_test_run_until([&] { return closed && !frame->DLG_SelectSymbol->IsShown(); }));
    window_test_pump(150);
    EXPECT_EQ(stored, store->symbol_count);
}
