// What the tests of the Item Creator and Create Item share: groups, items
// and measurements put into the store of the shown phase, opening the Item
// Creator as the user does, and reading the windows' lists and labels.
#pragma once

#include "tests/measure/model/store_fixture.h"
#include "tests/support/window_fixture.h"

#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "measure/model/item_calc_group.h"
#include "measure/model/meas_modify_group.h"
#include "measure/model/meas_modify_scale.h"
#include "measure/model/meas_modify_store.h"
#include "volume/volume_sheet_set.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

// The store of the shown phase.
inline vector_saved* items_store(KendavorFrame* frame)
{
    return meas_modify__current_store(&frame->vector);
}

// A valid scale of `factor` feet per inch on the shown sheet.
inline void items_set_scale(KendavorFrame* frame, double factor)
{
    const ::view& w = frame->view;
    ASSERT_EQ(1, meas_modify__set_scale(&frame->vector, w.sheet_id, factor, "Feet",
                                        w.xform.image_w, w.xform.image_h, true));
}

// A kept group of the shown sheet (or `sheet_id`) with a work type; its
// store index. Group ids follow the store's last id.
inline int items_add_group(KendavorFrame* frame, const char* work_type, int sheet_id = 0)
{
    vector_saved* store = items_store(frame);
    int n = fixture_add_group(store, store->last_group_id + 1,
                              sheet_id ? sheet_id : frame->view.sheet_id, "Feet");
    measure_group& g = store->groups[n];
    util_strncpy(g.work_type, work_type, sizeof g.work_type);
    g.color = rgb_color{0, 0, 255};
    return n;
}

// An item of group n whose quantity is its raw quantity times one, the
// store's quantities recomputed.
inline void items_add_item(KendavorFrame* frame, int n, const char* item_num,
                           const char* raw_what = "Area", int raw_kind = 1)
{
    vector_saved* store = items_store(frame);
    measure_item& item = fixture_add_item(store, store->next_item_id, store->groups[n].group_id,
                                          raw_what, raw_kind, item_num);
    util_strncpy(item.units, raw_kind == 1 ? "Sq. Feet" : "Each", sizeof item.units);
    item_calc_group_recalculate(store, n);
}

// A rectangle of group n between two sheet points, measured at the scale
// `factor`.
inline void items_add_rectangle(KendavorFrame* frame, int n, geom_point a, geom_point b,
                                double factor)
{
    vector_saved* store = items_store(frame);
    fixture_add_measure(store, store->groups[n].group_id, MEASURE_TOOL_RECTANGLE, factor, {a, b});
    item_calc_group_recalculate(store, n);
}

// Sends the toolbar's tool `name` (as a click on it does) from the event
// loop.
inline void items_send_tool(KendavorFrame* frame, const char* name)
{
    frame->CallAfter([frame, name] {
        wxCommandEvent event(wxEVT_MENU, wxXmlResource::GetXRCID(name));
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
}

// Neither the Item Creator nor Create Item is open.
inline bool items_windows_closed(KendavorFrame* frame)
{
    return !window_test_is_open(frame->DLG_ItemCreator.if_created()) &&
           !window_test_is_open(frame->DLG_CreateItem.if_created());
}

// Create Item opened on a library entry goes back to the Kenda-Library
// when it closes, and the library back to the Item Creator; the user closes
// both. Counts the library's openings from the call on; inline so every
// test file shares one count.
inline int library_reopens = 0;
inline bool item_creator_after_library_closed = false;

inline void items_close_library_when_reopened()
{
    library_reopens = 0;
    item_creator_after_library_closed = false;
    window_test_when_shown("DLG_KendaLibrary", [](wxWindow* library) {
        library_reopens++;
        window_test_when_shown("DLG_ItemCreator", [](wxWindow* creator) {
            window_test_click(creator, "ID_close_groups");
            item_creator_after_library_closed = true;
        });
        window_test_click(library, "ID_close_library");
    }, 30000);
}

// The library opened again since items_close_library_when_reopened(), and
// it and the Item Creator it went back to are closed.
inline bool items_library_reopened_and_closed()
{
    return library_reopens > 0 && item_creator_after_library_closed &&
           !window_test_is_open(window_test_window("DLG_KendaLibrary")) &&
           !window_test_is_open(window_test_window("DLG_ItemCreator"));
}

// Opens the Item Creator with the toolbar's tool, runs `act` inside it and
// pumps until `act` has run and no dialog is shown any more. `act` must end
// the dialog (or lead to a window that ends).
inline bool items_in_item_creator(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    bool ran = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* w) {
        act(w);
        ran = true;
    });
    items_send_tool(frame, "ID_Measure");
    bool done = window_test_run_until([&] { return ran && items_windows_closed(frame); });
    window_test_pump(50);
    return done;
}

// The text of row `row`, column `column` of the list `name` of `window`.
inline std::string items_cell(wxWindow* window, const char* name, long row, int column)
{
    auto* list = window_test_control<wxListCtrl>(window, name);
    if (!list || row >= list->GetItemCount())
        return "<no row>";
    return std::string(list->GetItemText(row, column).utf8_str());
}

// The label of the control `name` of `window`.
inline std::string items_label(wxWindow* window, const char* name)
{
    wxWindow* control = window_test_find_control(window, name);
    return control ? std::string(control->GetLabel().utf8_str()) : "<no control>";
}

inline bool items_enabled(wxWindow* window, const char* name)
{
    wxWindow* control = window_test_find_control(window, name);
    return control && control->IsEnabled();
}

inline bool items_shown(wxWindow* window, const char* name)
{
    wxWindow* control = window_test_find_control(window, name);
    return control && control->IsShown();
}

// Empties the store of the shown phase of groups, items and measurements,
// so that each test starts from a bare sheet with its scale.
inline void items_clear_store(KendavorFrame* frame)
{
    vector_saved* store = items_store(frame);
    while (store->group_count > 0)
        ASSERT_EQ(1, meas_modify__delete_group(&frame->vector, store->group_count - 1));
    frame->vector.current_group_index = -1;
}

// A fresh project of `sheets` whose working phase (the first) is shown,
// with a scale of `factor` feet per inch on its first sheet and an empty
// store; the record of stand-in calls cleared.
inline KendavorFrame* items_open_project(const std::vector<window_test_sheet>& sheets,
                                         double factor = 1.0)
{
    KendavorFrame* frame = window_test_frame();
    window_test_close_project(frame);
    EXPECT_TRUE(window_test_open_project(frame, sheets));
    EXPECT_EQ(1, volume_sheet__set(&frame->session_info, 0, &frame->frame_info, &frame->view,
                                   &frame->vector, 0, 0, nullptr));
    EXPECT_EQ(0, frame->vector.basic_mode);
    items_set_scale(frame, factor);
    items_clear_store(frame);
    return frame;
}
