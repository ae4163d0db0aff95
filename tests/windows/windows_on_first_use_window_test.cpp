// The main frame's dialogs and tool windows are made from the resources
// the first time they are used: the start and the everyday work on a sheet
// make none of them, and every window of the manifest's load order opens
// from its tool, key, menu or its opener's button, made by that opening.
#include "tests/support/screen_capture.h"
#include "tests/support/window_fixture.h"
#include "tests/windows/context_commands.h"
#include "tests/windows/document_center_steps.h"
#include "tests/windows/item_windows.h"
#include "tests/windows/library_windows.h"
#include "tests/windows/volume_projects.h"
#include "tests/windows/window_helpers.h"

#include "XRC_resource/ui_manifest.h"
#include "app/bridge_session.h"
#include "app/dialog_load.h"
#include "app/document_calls.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "app/shell_calls.h"
#include "core/bridge_upgrade_required.h"
#include "core/util_string.h"
#include "core/wx/modal_stack.h"
#include "measure/engine/bridge_measure_dialogs.h"
#include "measure/engine/vector_measure.h"
#include "measure/model/item_calc_group.h"
#include "ui/measure/annot_link_dialog.h"
#include "ui/measure/history_window.h"
#include "ui/print/print_backend.h"
#include "ui/projects/share_dlg.h"
#include "volume/kds_project.h"
#include "volume/volume_sheet_set.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/generic/msgdlgg.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The windows of the load order made so far.
std::vector<std::string> windows_made(KendavorFrame* frame)
{
    std::vector<std::string> made;
    for (int i = 0; i < ui_load_order_count; i++)
        if (dialog_load__member_if_created(frame, ui_load_order[i]))
            made.push_back(ui_load_order[i]);
    return made;
}

// Sends the frame's timer `timer` one tick, as the toolkit does when it fires.
void tick_once(KendavorFrame* frame, wxTimer* timer)
{
    if (!timer)
        return;
    wxTimerEvent event(*timer);
    frame->GetEventHandler()->ProcessEvent(event);
}

void send_menu(KendavorFrame* frame, int id)
{
    frame->CallAfter([frame, id] {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    });
}

// A key typed into the frame (its own character table, as for P and X).
void send_char(KendavorFrame* frame, int key)
{
    frame->CallAfter([frame, key] {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.m_uniChar = key;
        frame->ProcessWindowEvent(event);
    });
}

void send_canvas_key(KendavorFrame* frame, int key, int modifiers = 0)
{
    frame->CallAfter([frame, key, modifiers] { window_test_key_on_canvas(frame, key, modifiers); });
}

// Selects rows `rows` of the list `name` of `window` (the first with the
// row's selected event, as a click does).
void select_list_rows(wxWindow* window, const char* name, std::initializer_list<long> rows)
{
    for (long row : rows)
        window_test_select_row(window, name, row);
}

// How a window opens: the window that must be open first (null: the main
// frame alone) and what the user does there; what is put back once it has
// been closed, when the opening changed more than windows.
struct window_opener {
    const char* window;
    const char* after;
    std::function<void(KendavorFrame*, wxWindow* after_window)> open;
    std::function<void(KendavorFrame*)> put_back = nullptr;
    // A picture of the window as it opened, under this name.
    const char* screenshot = nullptr;
};

// Opens `row` the way its openers chain up to the main frame, and once the
// row's window is open ends every dialog and closes every tool window left
// open, innermost first, until nothing is open. `*made_before` tells
// whether the row's window had been made before the step that opens it.
class opener_chain {
public:
    opener_chain(KendavorFrame* frame, const std::map<std::string, window_opener>& table,
                 const window_opener& row)
        : frame_(frame)
    {
        for (const window_opener* at = &row; at; at = at->after ? &table.at(at->after) : nullptr)
            steps_.insert(steps_.begin(), at);
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
    }

    // True when the row's window opened and everything closed again.
    bool run(bool* made_before)
    {
        act(0, nullptr);
        timer_.Start(25);
        const bool ended = window_test_run_until([this] { return done_; }, 40000);
        timer_.Stop();
        *made_before = made_before_;
        return ended && opened_;
    }

    // The window each step waited for and did not see, for the failure.
    std::string stuck() const
    {
        return opened_ ? "" : steps_[next_ - 1]->window;
    }

private:
    void act(size_t index, wxWindow* after_window)
    {
        next_ = index + 1;
        const window_opener* row = steps_[index];
        if (next_ == steps_.size())
            made_before_ = dialog_load__member_if_created(frame_, row->window) != nullptr;
        frame_->CallAfter([this, row, after_window] { row->open(frame_, after_window); });
    }

    void step()
    {
        if (!opened_ && !gave_up_) {
            wxWindow* window = dialog_load__member_if_created(frame_, steps_[next_ - 1]->window);
            if (!window_test_is_open(window)) {
                // Not open in 15 s: whatever did open instead is closed.
                gave_up_ = ++ticks_waiting_ > 600;
                return;
            }
            ticks_waiting_ = 0;
            if (next_ < steps_.size()) {
                act(next_, window);
                return;
            }
            opened_ = true;
            if (const char* name = steps_.back()->screenshot) {
                shooting_ = true;
                frame_->CallAfter([this, window, name] {
                    kd_screenshot_window(window, name);
                    shooting_ = false;
                });
            }
        }
        if (shooting_)
            return;
        // The window's map reaches the toolkit before it is closed: a late
        // map notice would mark a closed window shown again, and its next
        // opening would find it open.
        if (++ticks_open_ < 6)
            return;
        // Closing: one window a tick, the innermost dialog first.
        if (wxDialog* dialog = modal_stack__innermost()) {
            quiet_ticks_ = 0;
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
            return;
        }
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsModal()) {
                quiet_ticks_ = 0;
                box->EndModal(wxID_CANCEL);
                return;
            }
            if (auto* tool = dynamic_cast<KendavorModeless*>(w); tool && tool->IsShown()) {
                quiet_ticks_ = 0;
                tool->Close();
                return;
            }
        }
        if (++quiet_ticks_ <= 8)
            return;
        // Left marked shown by a late map notice: hidden, as closed.
        for (wxWindow* w : wxTopLevelWindows)
            if (w != frame_ && w->IsShown())
                w->Hide();
        done_ = true;
    }

    KendavorFrame* frame_;
    std::vector<const window_opener*> steps_;
    size_t next_ = 0;
    bool made_before_ = false;
    bool opened_ = false;
    bool shooting_ = false;
    bool gave_up_ = false;
    bool done_ = false;
    int ticks_waiting_ = 0;
    int ticks_open_ = 0;
    int quiet_ticks_ = 0;
    wxTimer timer_;
};

// Clicks `button` of the window open before.
std::function<void(KendavorFrame*, wxWindow*)> by_click(const char* button)
{
    return [button](KendavorFrame*, wxWindow* after) { window_test_click(after, button); };
}

// Clicks `button` of `window`, which a user can do only while it is
// enabled: the document center's buttons act on the projects, and one
// pressed while the center disables it (Edit while a project is checked
// out) would act in a state the program never allows.
void press(wxWindow* window, const char* button)
{
    EXPECT_TRUE(control_enabled(window, button)) << button << " is disabled";
    window_test_click(window, button);
}

std::function<void(KendavorFrame*, wxWindow*)> by_press(const char* button)
{
    return [button](KendavorFrame*, wxWindow* after) { press(after, button); };
}

std::function<void(KendavorFrame*, wxWindow*)> by_tool(const char* name)
{
    return [name](KendavorFrame* frame, wxWindow*) { items_send_tool(frame, name); };
}

std::function<void(KendavorFrame*, wxWindow*)> by_menu(int id)
{
    return [id](KendavorFrame* frame, wxWindow*) { send_menu(frame, id); };
}

std::function<void(KendavorFrame*, wxWindow*)> by_key(int code, int modifiers = 0)
{
    return [code, modifiers](KendavorFrame* frame, wxWindow*) { send_canvas_key(frame, code, modifiers); };
}

// Measuring with `tool` on the shown sheet, as the Measure Tool starts it.
void measuring_on(KendavorFrame* frame, int tool)
{
    frame->vector.tool = tool;
    vector_measure_on(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector, false);
}

void measuring_off(KendavorFrame* frame)
{
    vector__measure_off(&frame->session_info, &frame->frame_info, &frame->view, &frame->vector, false,
                        false);
}

std::string reply_tag(const char* name, const std::string& value)
{
    return std::string("<") + name + ">" + value + "</" + name + ">";
}

// A shared library of the library status reply, not in use.
std::string unused_library(int user_id, const char* name)
{
    return reply_tag("using", "no") + reply_tag("user_id", std::to_string(user_id)) +
           reply_tag("status", "Active") + reply_tag("name", name) + reply_tag("source", "Acme Co") +
           reply_tag("entry_count", "0");
}

// A user of the account's user list.
std::string account_user(int user_id, const char* status, const char* name)
{
    return reply_tag("user_id", std::to_string(user_id)) + reply_tag("status", status) +
           reply_tag("expires", "2027-06-30") + reply_tag("name", name) + "\n";
}

// A PDF of the sample's pages that opens only with the password "open".
std::string locked_sample_pdf()
{
    const std::string path = kd_test_make_dir("first_use_locked") + "/locked.pdf";
    int code = -1;
    kd_test_run("qpdf --encrypt open owner 256 -- '" KD_SOURCE_DIR "/samples/kendavor_sample_plans.pdf' '" +
                    path + "'",
                &code);
    EXPECT_EQ(0, code);
    return path;
}

} // namespace

TEST(WindowsOnFirstUse, TheStartAndWorkOnASheetMakeOnlyTheBitmapHolder)
{
    KendavorFrame* frame = window_test_frame();
    // The bitmap holder's pictures are the canvas's and the large toolbar's.
    const std::vector<std::string> at_start = {"DLG_BitmapHost"};
    EXPECT_EQ(at_start, windows_made(frame));

    // A project opened, its sheets stepped through, zoomed and turned.
    ASSERT_TRUE(window_test_open_project(frame, 3));
    for (const char* name : {"ID_Next", "ID_Next", "ID_Prior", "ID_ZoomIn", "ID_ZoomOut", "ID_Rotate",
                             "ID_ZoomFit"}) {
        items_send_tool(frame, name);
        window_test_pump(50);
    }
    // Each of the frame's timers ticks; the tool windows are closed and
    // follow a sheet change; a modal close pass finds nothing to end.
    session_info* s = &frame->session_info;
    frame_info* f = &frame->frame_info;
    for (wxTimer* timer : {s->timer_main, f->timer_repaint, f->timer_wheel, f->timer_sheet_work,
                           s->timer_worker, s->timer_library, s->timer_tip_fetch, s->timer_tip_images,
                           s->timer_link_preview, f->timer_caret})
        tick_once(frame, timer);
    frame->m_modeless_close_all(false, false);
    frame->modeless_sheet_change();
    frame->modeless_close_to_print();
    frame->modal_close_all(2, wxString());
    frame->Move(frame->GetPosition() + wxPoint(5, 5));
    window_test_pump(300);
    window_test_close_project(frame);
    EXPECT_EQ(at_start, windows_made(frame));
}

TEST(WindowsOnFirstUse, EachWindowOpensFromItsOpenerAndIsMadeThen)
{
    KendavorFrame* frame = window_test_frame();
    // Message boxes met on the way (a question before a window) are
    // answered as a user goes on: OK, or Yes.
    window_test_answers answers;
    // A signed-in session on a project in two phases of three plan sheets
    // and a specification document, its first sheet scaled, with a group
    // that has an item and a measurement.
    session_info* s = &frame->session_info;
    ASSERT_TRUE(window_test_sign_in(frame));
    const int account = s->user_id;
    // Two more local projects and a server project for the document center.
    make_project(s, "First Use North", "", "Active");
    make_project(s, "First Use South", "", "Active");
    ASSERT_GT(kds_new_project(s, "12/01/2027", "9:00 AM", "PST", "First Use Server", "podium", 0, "",
                              "", frame),
              0);
    kdserver_set_value(window_test_server(), kdserver_user_scope(account), "publish", "true");
    std::string folder;
    ASSERT_TRUE(open_volume_project({{"Specs", true}}, &folder, 3));
    items_set_scale(frame, 4.0);
    const int group = items_add_group(frame, "Carpet");
    items_add_item(frame, group, "09-6800");
    items_add_rectangle(frame, group, {300, 300}, {900, 700}, 4.0);
    frame->vector.current_group_index = group;
    // A printer for Print: the file backend's folder with one.
    const std::string printers = kd_test_make_dir("first_use_printers");
    kd_test_write_file(printers + "/Office.printer",
                       "resolution 600 600\nmedia 21590 27940 635 635 635 635 Letter\n");
    kd_test_write_file(printers + "/default", "Office");
    print_backend_use_folder(printers.c_str());

    const std::vector<window_opener> openers = {
        // The toolbar's tools and what their windows open.
        {"DLG_SelectSheet", nullptr, by_tool("ID_Select")},
        {"DLG_SheetOptions", "DLG_SelectSheet", by_click("ID_sheet_options")},
        {"DLG_NewVolume", "DLG_SelectSheet", by_click("ID_new_volume")},
        {"DLG_AddToVolume", "DLG_SelectSheet", by_click("ID_import_more_documents")},
        {"DLG_SelectPhase", "DLG_SelectSheet", by_click("vol_select_phase")},
        {"DLG_EditVolume", "DLG_SelectSheet",
         [](KendavorFrame*, wxWindow* w) {
             select_list_rows(w, "ID_volumes_list", {0});
             window_test_click(w, "ID_edit_volume");
         }},
        {"DLG_ArrangeVolumes", "DLG_EditVolume", by_click("ID_EditVolumeArrange")},
        {"DLG_DeleteSpecs", "DLG_EditVolume", by_click("ID_EditVolumeDeleteSpecs")},
        {"DLG_EditSheets", "DLG_SelectSheet",
         [](KendavorFrame*, wxWindow* w) {
             select_list_rows(w, "ID_sheets_list", {0});
             window_test_click(w, "ID_edit_sheets");
         }},
        {"DLG_ArrangeSheets", "DLG_EditSheets", by_click("ID_EditSheetArrange")},
        {"DLG_AppendDescs", "DLG_ArrangeSheets",
         [](KendavorFrame*, wxWindow* w) {
             window_test_click(w, "unselect_sheets");
             select_list_rows(w, "ID_arrangesheets_list", {1, 2});
             window_test_click(w, "arr_append_descs");
         }},
        {"DLG_NewVolumeName", "DLG_ArrangeSheets",
         [](KendavorFrame*, wxWindow* w) {
             window_test_click(w, "unselect_sheets");
             select_list_rows(w, "ID_arrangesheets_list", {1, 2});
             window_test_click(w, "ID_arrangesheets_separate");
         }},
        {"DLG_Print", nullptr, by_tool("ID_Print")},
        {"DLG_PrintSheets", "DLG_Print", by_click("ID_print_select")},
        {"DLG_DownloadExport", nullptr, by_tool("ID_Export")},
        {"DLG_Download_Type", "DLG_DownloadExport", by_click("dl_save_type_change")},
        {"DLG_Download_Naming", "DLG_DownloadExport", by_click("dl_save_naming_change")},
        {"DLG_ItemSummary", nullptr, by_tool("ID_Items")},
        {"DLG_GenerateItemNums", "DLG_ItemSummary", by_click("gen_item_nums")},
        {"DLG_ItemCreator", nullptr, by_tool("ID_Measure"), nullptr, "DLG_ItemCreator_first_use.png"},
        {"DLG_ItemCreatorOptions", "DLG_ItemCreator", by_click("item_creator_options")},
        {"DLG_SelectSymbol", "DLG_ItemCreator", by_click("ID_group_symbol")},
        {"WIN_Review", "DLG_ItemCreator", by_click("ID_review_group")},
        // The annotation window before the library, whose sample takes
        // the size of the annotation tools' pictures.
        {"WIN_Annotation", nullptr, by_menu(-31967)},
        // The library before Create Item: Show Hidden goes on to it.
        {"DLG_KendaLibrary", "DLG_ItemCreator",
         [](KendavorFrame* f, wxWindow* w) {
             // A library of two entries to pick from: their colours
             // differ, their item numbers do not.
             library_windows::lib_entry red{"09-1", "Tile A", "Floor"}, green{"09-1", "Tile B", "Floor"};
             red.color = "255,0,0";
             green.color = "0,128,0";
             library_windows::load_entries(f, {red, green});
             window_test_click(w, "ID_library");
         }},
        {"DLG_LibraryTagAdd", "DLG_KendaLibrary", by_click("ID_tag1_add")},
        {"DLG_EditTags", "DLG_KendaLibrary",
         [](KendavorFrame*, wxWindow* w) {
             window_test_click(w, "lib_unselect");
             select_list_rows(w, "ID_entry_list", {0});
             window_test_click(w, "ID_edit_tags");
         }},
        {"DLG_EditItemMulti", "DLG_KendaLibrary",
         [](KendavorFrame*, wxWindow* w) {
             window_test_click(w, "lib_unselect");
             select_list_rows(w, "ID_entry_list", {0, 1});
             window_test_click(w, "ID_edit_entry");
         }},
        {"DLG_LibraryOptions", "DLG_KendaLibrary",
         [](KendavorFrame*, wxWindow* w) {
             // Two shared libraries listed, neither in use.
             kdserver_fault status;
             status.kind = kdserver_fault_kind::canned_reply;
             status.text = "<share_lib>FALSE</share_lib><lib_count>2</lib_count>" +
                           unused_library(7, "Walls") + unused_library(8, "Floors");
             kdserver_set_fault(window_test_server(), "lib_status", status);
             window_test_click(w, "ID_library_options");
         }},
        {"DLG_LibraryCustom", "DLG_LibraryOptions", by_click("lib_custom")},
        {"DLG_EditCustom", "DLG_LibraryCustom", by_click("custom_new")},
        {"DLG_EditTagMulti", "DLG_KendaLibrary",
         [](KendavorFrame*, wxWindow* w) {
             window_test_click(w, "lib_unselect");
             select_list_rows(w, "ID_entry_list", {0, 1});
             window_test_click(w, "ID_edit_tags");
         }},
        {"DLG_PickOne", "DLG_KendaLibrary",
         [](KendavorFrame*, wxWindow* w) {
             window_test_click(w, "lib_unselect");
             select_list_rows(w, "ID_entry_list", {0, 1});
             if (!window_test_control<wxCheckBox>(w, "library_apply_color")->GetValue())
                 window_test_click(w, "library_apply_color");
             window_test_click(w, "ID_create_items");
         }},
        {"DLG_DatabaseImport", "DLG_KendaLibrary", by_click("ID_database_import")},
        {"DLG_LibraryDupes", "DLG_LibraryOptions", by_click("ID_dupes")},
        {"DLG_ReGenerateLibrary", "DLG_LibraryDupes", by_click("regenerate_item_nums")},
        {"DLG_LibraryTerms", "DLG_LibraryOptions",
         [account](KendavorFrame*, wxWindow* w) {
             // Ticking a shared library whose publisher asks for terms.
             kdserver_fault terms;
             terms.kind = kdserver_fault_kind::canned_reply;
             terms.text = "<lib_account_id>" + std::to_string(account + 500) +
                          "</lib_account_id><terms>Be nice.</terms>";
             kdserver_set_fault(window_test_server(), "lib_terms", terms);
             auto* list = window_test_control<wxCheckListBox>(w, "lib_use_list");
             list->Check(1, true);
             wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
             event.SetEventObject(list);
             event.SetInt(1);
             list->GetEventHandler()->ProcessEvent(event);
         }},
        {"DLG_CreateItem", "DLG_ItemCreator", by_click("create_area")},
        {"DLG_GenericDesc", "DLG_CreateItem", by_click("ID_edit_generic")},
        {"DLG_ShowHidden", "DLG_CreateItem", by_click("show_hidden")},
        {"DLG_VarDesc", "DLG_CreateItem",
         [](KendavorFrame*, wxWindow* w) {
             window_test_type(w, "item_description", "Wall ?Wall_Height?");
             window_test_click(w, "var_descs");
         }},
        // Keys typed on the sheet.
        {"DLG_MeasureTool", nullptr, by_key('1')},
        {"DLG_MeasureOptions", "DLG_MeasureTool", by_click("ID_tool_options")},
        {"WIN_KendaCreator", nullptr, by_key('6')},
        {"WIN_MeasureScale", nullptr, by_key('7')},
        {"DLG_MeasureKnown", "WIN_MeasureScale",
         [](KendavorFrame* f, wxWindow* w) {
             window_test_click(w, "ID_MeasureKnown");
             window_test_click_sheet(f, {1200, 1000});
             window_test_click_sheet(f, {1800, 1000});
         }},
        {"DLG_Grid", nullptr,
         [](KendavorFrame* f, wxWindow*) {
             // The engine opens it from the grid's handle.
             measuring_on(f, MEASURE_TOOL_POLYGON);
             f->vector.grid_shown = 1;
             m_run_grid_dlg(&f->session_info, &f->frame_info, &f->view, &f->vector);
         },
         [](KendavorFrame* f) {
             f->vector.grid_shown = 0;
             measuring_off(f);
         }},
        {"DLG_Fixed_Space", nullptr,
         [](KendavorFrame* f, wxWindow*) {
             measuring_on(f, MEASURE_TOOL_COUNT);
             window_test_click_sheet(f, {600, 600});
             window_test_key_on_canvas(f, 'f');
         },
         measuring_off},
        {"DLG_Vars", "DLG_ItemCreator",
         [](KendavorFrame* f, wxWindow* w) {
             // A group whose item asks for a variable, made current.
             vector_saved* store = items_store(f);
             const int n = items_add_group(f, "Painting");
             items_add_item(f, n, "09-9100");
             measure_item& item = store->items[store->item_count - 1];
             util_strncpy(item.mult_var_1, "?Coats?", sizeof item.mult_var_1);
             util_strncpy(item.values, "Coats:2", sizeof item.values);
             item_calc_group_recalculate(store, n);
             f->vector.current_group_index = n;
             window_test_click(w, "ID_vars");
         }},
        {"DLG_DebugOffer", nullptr, [](KendavorFrame* f, wxWindow*) { send_char(f, 'P'); }},
        {"DLG_SymbolDesign", nullptr, [](KendavorFrame* f, wxWindow*) { send_char(f, 'X'); }},
        // The sheet's context menu.
        {"WIN_TurboEdit", nullptr, by_menu(-31959)},
        {"DLG_TurboReview", "WIN_TurboEdit", by_click("ID_TurboReview")},
        {"DLG_Auto_Change", "DLG_TurboReview", by_click("auto_change")},
        {"DLG_CompareSelect", nullptr, by_menu(-31957)},
        {"DLG_AnnotLink", nullptr,
         [](KendavorFrame* f, wxWindow*) { m_run_annot_link_dlg(f, -1); }},
        {"DLG_AnnotMultiLink", "DLG_AnnotLink",
         [](KendavorFrame*, wxWindow* w) { window_test_choose(w, "link_option", 3); }},
        {"WIN_History", nullptr, [](KendavorFrame* f, wxWindow*) { history_window_show(f); }},
        {"DLG_AutoType", nullptr,
         [](KendavorFrame* f, wxWindow*) {
             // The two regions drawn with clicks; the engine reads the page.
             util_strncpy(f->session_info.tesseract_path, "/usr/bin/tesseract",
                          sizeof f->session_info.tesseract_path);
             send_menu(f, -31958);
             window_test_pump(100);
             for (geom_point p : {geom_point{2000, 1700}, geom_point{2900, 1800},
                                  geom_point{2000, 1850}, geom_point{2900, 1950}}) {
                 window_test_click_sheet(f, p);
                 window_test_pump(50);
             }
         }},

        {"DLG_ItemStatus", nullptr,
         [](KendavorFrame* f, wxWindow*) {
             context_menu_pick(f, {300, 500});
             send_menu(f, -31986);
         }},
        // The document center, opened over the checked-out project; its
        // own buttons are for when none is: the project is checked in
        // then, as its Check In does.
        {"DLG_Projects", nullptr, by_tool("ID_Projects"),
         [](KendavorFrame* f) {
             project_checkin(&f->session_info, &f->frame_info, &f->view, &f->vector, 0, f);
         }},
        {"DLG_NewProject", "DLG_Projects", by_press("ID_project_new")},
        {"DLG_ProjectHide", "DLG_Projects", by_press("ID_hide_proj")},
        {"DLG_ProjectOptions", "DLG_Projects", by_press("project_options")},
        {"DLG_FileServerOptions", "DLG_NewProject", by_press("proj_new_options")},
        {"DLG_EditProject", "DLG_Projects",
         [](KendavorFrame*, wxWindow* w) {
             select_rows(w, {row_of(w, "First Use North")});
             press(w, "ID_project_edit");
         }},
        {"DLG_Phases", "DLG_EditProject", by_press("edit_phases")},
        {"DLG_PhaseEdit", "DLG_Phases", by_press("new_phase")},
        {"DLG_EditProjStatus", "DLG_Projects",
         [](KendavorFrame*, wxWindow* w) {
             select_rows(w, {row_of(w, "First Use North"), row_of(w, "First Use South")});
             press(w, "ID_project_checkin");
         }},
        {"DLG_Share", "DLG_Projects",
         [](KendavorFrame*, wxWindow* w) {
             select_rows(w, {row_of(w, "First Use Server")});
             press(w, "ID_project_share");
         }},
        {"DLG_ContactInfo", "DLG_Share", by_click("ID_contact")},
        {"DLG_EditDetails", "DLG_Share", by_click("ID_proj_details")},
        {"DLG_PublishPw", "DLG_Share",
         [](KendavorFrame*, wxWindow* w) { window_test_choose(w, "ID_publish_choice", 1); }},
        // K 2 K once its partners are chosen.
        {"DLG_K2K", "DLG_Share", [](KendavorFrame* f, wxWindow*) { share_k2k_open(f); }},
        // What the program asks by itself: a newer version's notice, the
        // server's question at a check-out.
        {"DLG_Upgrade", nullptr,
         [](KendavorFrame* f, wxWindow*) { show_upgrade_required("A newer version is out.", 0, f); }},
        {"DLG_Question", nullptr,
         [](KendavorFrame* f, wxWindow*) {
             show_checkout_question("<question>Go on?</question><q_id>7</q_id>"
                                    "<option1>Yes</option1><option2>No</option2>",
                                    f);
         }},
        // A PDF: its text searched with Ctrl+F.
        {"WIN_Find", nullptr,
         [](KendavorFrame* f, wxWindow*) {
             int password = 0, login = 0;
             file_load_random_file(&f->session_info, &f->frame_info, &f->view, &f->vector,
                                   KD_SOURCE_DIR "/samples/kendavor_sample_plans.pdf", &password,
                                   &login, f->program_path.utf8_str(), f);
             volume_sheet__set(&f->session_info, 0, &f->frame_info, &f->view, &f->vector, 0, -1,
                               nullptr);
             window_test_key_on_canvas(f, 6, wxMOD_CONTROL);
         }},
        // A protected PDF opened: its password is asked for.
        {"DLG_PDFPassword", nullptr,
         [locked = locked_sample_pdf()](KendavorFrame* f, wxWindow*) {
             m_pdf_password_dlg(f, locked.c_str());
         }},
        // Signing in again with the Login tool, as an account of several users.
        {"DLG_Login", nullptr,
         [account](KendavorFrame* f, wxWindow*) {
             kdserver* server = window_test_server();
             const std::string users = reply_tag("count", "2") + reply_tag("company", "Lakeview Paving") +
                                       reply_tag("account_id", "42") + reply_tag("time_diff", "3") + "\n" +
                                       account_user(8, "0", "Lee") +
                                       account_user(account, "2", "Sam Estimator");
             kdserver_set_value(server, kdserver_user_scope(account), "user_list", users);
             f->session_info.config->Write("/Server/Origin",
                                           wxString::FromUTF8(kdserver_origin(server).c_str()));
             items_send_tool(f, "ID_Login");
         }},
        {"DLG_SelectUser", "DLG_Login",
         [](KendavorFrame*, wxWindow* w) {
             window_test_type(w, "ID_username", "estimator");
             window_test_type(w, "ID_password", "take-off");
             window_test_click(w, "ID_continue");
         }},
    };
    std::map<std::string, window_opener> table;
    for (const window_opener& o : openers)
        table.emplace(o.window, o);
    // Every window of the load order has its opener here, but the bitmap
    // holder, made at the start and never shown.
    for (int i = 0; i < ui_load_order_count; i++)
        EXPECT_TRUE(table.count(ui_load_order[i]) || strcmp(ui_load_order[i], "DLG_BitmapHost") == 0)
            << ui_load_order[i] << " has no opener";

    for (const window_opener& o : openers) {
        SCOPED_TRACE(o.window);
        opener_chain chain(frame, table, o);
        bool made_before = true;
        EXPECT_TRUE(chain.run(&made_before)) << "waited for " << chain.stuck();
        EXPECT_FALSE(made_before) << "made before its opening";
        EXPECT_NE(nullptr, dialog_load__member_if_created(frame, o.window));
        if (o.put_back)
            o.put_back(frame);
    }
    print_backend_use_folder(nullptr);
    window_test_close_project(frame);
}
