// What the tests of Create Item's labour, library fields and sub-dialogs
// share: a project with a measured group and an own library, Create Item
// opened for a new item of the group or on a library entry, and reading
// its fields.
#pragma once

#include "tests/windows/item_windows.h"

#include "tests/windows/window_helpers.h"

#include "tools/server/kdserver.h"
#include "ui/items/group_item.h"
#include "ui/library/store/item_db.h"
#include "ui/library/store/library_saved.h"

#include <cstdlib>
#include <cstring>

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/textctrl.h>

// The account with nothing hidden: no hides on the stand-in server, which
// keeps what an earlier test hid, nor in the item database.
inline void account_without_hides(session_info* s)
{
    kdserver_put_file(window_test_server(), "account_hides/" + std::to_string(s->user_id),
                      "{\"count\": 0}");
    kdserver_put_file(window_test_server(), "account_hides_lines/" + std::to_string(s->user_id), "");
    item_db__exec(&s->item_db, "DELETE FROM entry_hides");
}

// A project with one group of a 10 x 12 foot rectangle (120 square feet),
// current, and an own library.
inline KendavorFrame* project_with_group(int* group = nullptr)
{
    KendavorFrame* frame = items_open_project(std::vector<window_test_sheet>(1));
    int n = items_add_group(frame, "Carpet");
    items_add_rectangle(frame, n, {100, 100}, {1600, 1900}, 1.0);
    frame->vector.current_group_index = n;
    if (!frame->vector.library)
        frame->vector.library = static_cast<library_saved*>(calloc(1, sizeof(library_saved)));
    if (group)
        *group = n;
    return frame;
}

// Picks `colour` in the colour picker `name` of `w` as the user's choice
// does: the picker's value changes and its event goes through the table.
inline void pick_colour(wxWindow* w, const char* name, const wxColour& colour)
{
    auto* picker = window_test_control<wxColourPickerCtrl>(w, name);
    ASSERT_TRUE(picker);
    picker->SetColour(colour);
    wxColourPickerEvent event(picker, picker->GetId(), colour);
    picker->GetEventHandler()->ProcessEvent(event);
}

// Opens Create Item for a new area item of the current group from the
// Item Creator, runs `act`, and closes the Item Creator that opens again.
inline bool in_new_item(KendavorFrame* frame, std::function<void(wxWindow*)> act)
{
    bool ran = false, closed = false;
    window_test_when_shown("DLG_ItemCreator", [&](wxWindow* creator) {
        window_test_when_shown("DLG_CreateItem", [&](wxWindow* dialog) {
            act(dialog);
            ran = true;
            window_test_when_shown("DLG_ItemCreator", [&](wxWindow* again) {
                window_test_click(again, "ID_close_groups");
                closed = true;
            });
            if (window_test_is_open(dialog))
                window_test_click(dialog, "ID_close_createitem");
        });
        window_test_click(creator, "create_area");
    });
    items_send_tool(frame, "ID_Measure");
    bool done = window_test_run_until([&] { return ran && closed && items_windows_closed(frame); });
    window_test_pump(50);
    return done;
}

// Opens Create Item on a library entry in `mode` (3 own, 4 shared) with
// the working item as it is now; runs `act`, closes the dialog if `act`
// left it open, then the Kenda-Library it goes back to.
inline bool in_prepared_entry(KendavorFrame* frame, int mode, std::function<void(wxWindow*)> act)
{
    bool ran = false;
    window_test_when_shown("DLG_CreateItem", [&](wxWindow* dialog) {
        act(dialog);
        ran = true;
        if (window_test_is_open(dialog))
            window_test_click(dialog, "ID_close_createitem");
    });
    items_close_library_when_reopened();
    frame->CallAfter([frame, mode] {
        group_item__open_dlg(&frame->session_info, &frame->vector, frame->DLG_CreateItem, mode,
                             frame);
    });
    bool done = window_test_run_until([&] {
        return ran && !window_test_is_open(frame->DLG_CreateItem) &&
               items_library_reopened_and_closed();
    });
    window_test_pump(50);
    return done;
}

// in_prepared_entry on an area entry in feet, as `prepare` leaves it.
inline bool in_entry(KendavorFrame* frame, int mode, std::function<void(measure_item*)> prepare,
              std::function<void(wxWindow*)> act)
{
    session_info* s = &frame->session_info;
    measure_item* item = &s->create_item;
    memset(item, 0, sizeof *item);
    util_strncpy(item->raw_what, "Area", sizeof item->raw_what);
    util_strncpy(item->raw_units, "feet", sizeof item->raw_units);
    util_strncpy(item->units, "Sq. Feet", sizeof item->units);
    item->raw_kind = 1;
    item->mult_1 = item->mult_2 = item->divisor_1 = item->divisor_2 = 1;
    s->create_entry_source_id = s->create_entry_id = s->create_entry_alias_rowid = -1;
    prepare(item);
    return in_prepared_entry(frame, mode, act);
}

