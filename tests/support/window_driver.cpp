// Driving the real main frame as a user does (window_driver.h).
#include "tests/support/window_driver.h"

#include "tests/support/frame_end.h"
#include "tests/support/local_project_files.h"

#include "app/bridge_session.h"
#include "app/bridge_windows.h"
#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "app/user_folders.h"
#include "core/records/project_record.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_gzip.h"
#include "core/util_string.h"
#include "imaging/image_size.h"
#include "imaging/rasterizer.h"
#include "imaging/tiff_image.h"
#include "imaging/view_geometry.h"
#include "imaging/view_refresh.h"
#include "tools/server/kdserver.h"
#include "ui/library/store/item_db.h"
#include "ui/session/project_checkout.h"
#include "volume/curl_http.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"

#include <cstdlib>
#include <dlfcn.h>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

namespace {

KendavorFrame* the_frame = nullptr;
kdserver* the_server = nullptr;
const wxRect frame_rect(0, 0, 1400, 900);

// The frame's session as made, before any sign-in.
struct made_session {
    uint8_t basic_mode = 0;
    uint8_t vector_basic_mode = 0;
    std::string server_origin;
    // The preferences the frame read from the configuration once: putting
    // the configuration back does not bring them back.
    int32_t date_description = 0;
    int32_t document_description = 0;
    int32_t font_sizing = -1;
    uint8_t organizer_mode = 0;
    uint8_t tour_mode = 0;
    int32_t large_toolbar = 0;
    uint8_t auto_number_volumes = 0;
    uint8_t auto_insert_dash = 0;
    uint8_t auto_separate_sheets = 0;
    uint8_t import_strip_num = 0;
    uint8_t import_ask_dpi = 0;
    int32_t import_dpi = 300;
    // The display the frame was told it is on.
    int display_width = 0;
    int display_height = 0;
};
made_session the_made_session;

// Calls `copy(live, kept)` for each preference `frame` read once and its
// copy in the_made_session: one list for keeping them and putting them back.
template <class Copy>
void each_read_preference(KendavorFrame* frame, Copy copy)
{
    session_info& s = frame->session_info;
    made_session& m = the_made_session;
    copy(s.date_description, m.date_description);
    copy(s.document_description, m.document_description);
    copy(s.font_sizing, m.font_sizing);
    copy(s.organizer_mode, m.organizer_mode);
    copy(s.tour_mode, m.tour_mode);
    copy(s.large_toolbar, m.large_toolbar);
    copy(s.auto_number_volumes, m.auto_number_volumes);
    copy(s.auto_insert_dash, m.auto_insert_dash);
    copy(s.auto_separate_sheets, m.auto_separate_sheets);
    copy(s.import_strip_num, m.import_strip_num);
    copy(s.import_ask_dpi, m.import_ask_dpi);
    copy(s.import_dpi, m.import_dpi);
    copy(frame->frame_info.display_width, m.display_width);
    copy(frame->frame_info.display_height, m.display_height);
}

// The per-user data folder the frame works in (projects, queue, caches),
// and what it held once the frame was made.
std::string the_data_folder;
std::set<std::string> the_made_data;

std::set<std::string> data_folder_entries()
{
    std::set<std::string> entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(the_data_folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        entries.insert(it->path().string());
    return entries;
}

// Removes what tests added to the data folder since the frame was made:
// a project folder or cached file left by one test is listed, read or
// reported by the next (the Document Center reports a broken project
// with a message box no one answers). What the frame made stays.
void remove_added_data()
{
    if (the_data_folder.empty())
        return;
    for (const std::string& path : data_folder_entries())
        if (!the_made_data.count(path)) {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
}

// A white Group 4 sheet with a three-pixel frame line along its edges.
bool write_sheet_tiff(const std::string& path, const window_test_sheet& sheet)
{
    const size_t row = image_row_bytes(sheet.width, 1);
    std::vector<unsigned char> pixels((size_t)row * sheet.height, 0);
    for (int y = 0; y < sheet.height; y++)
        for (int x = 0; x < sheet.width; x++)
            if (x < 3 || y < 3 || x >= sheet.width - 3 || y >= sheet.height - 3)
                pixels[(size_t)y * row + x / 8] |= (unsigned char)(0x80 >> (x % 8));
    return c_tiff_write_g4(path.c_str(), nullptr, sheet.width, sheet.height, sheet.dpi, 1, 0,
                           pixels.data());
}

wxWindow* canvas_of(KendavorFrame* frame)
{
    return frame->frame_info.canvas;
}

void send_mouse(wxWindow* canvas, wxEventType type, wxPoint at, bool left)
{
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.SetId(canvas->GetId());
    event.m_x = at.x;
    event.m_y = at.y;
    event.m_leftDown = left && (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK);
    event.m_rightDown = !left && type == wxEVT_RIGHT_DOWN;
    canvas->GetEventHandler()->ProcessEvent(event);
}

// The Peek window as start-up makes it: hidden, built on its first sheet.
void make_peek()
{
    auto* peek = new PeekFrame("Kendavor Peek Window", wxPoint(100, 100), wxSize(800, 600),
                               the_frame, 1.0, 0);
    the_frame->peek_frame = peek;
    the_frame->frame_info.peek = peek;
    the_frame->frame_info.main_frame = the_frame;
    peek->frame_info.main_frame = the_frame;
    peek->frame_info.peek = peek;
}

} // namespace

KendavorFrame* window_driver_make_frame()
{
    if (the_frame)
        return the_frame;
    // The per-user folders as start-up makes them, in HOME.
    user_folders folders;
    if (!user_folders__create(&folders))
        return nullptr;
    std::string projects = folders.data + "/local_projects/";
    the_data_folder = folders.data;
    the_frame = new KendavorFrame("Kendavor", frame_rect.GetPosition(), frame_rect.GetSize(), projects.c_str(),
                                  1920, 1080, 1920, 1080, 96, 1.0, nullptr);
    the_frame->Show();
    if (wxTheApp)
        wxTheApp->SetTopWindow(the_frame);
    the_frame->m_load_ui(1920, 1080, 1.0, -1, 0);
    make_peek();
    the_frame->m_set_program_paths(wxString::FromUTF8(KD_BUILD_DIR "/bin/kendavor"),
                                   the_frame->session_info.log_path);
    report__set_level_quiet(0);
    the_made_session.basic_mode = the_frame->session_info.basic_mode;
    the_made_session.vector_basic_mode = the_frame->vector.basic_mode;
    the_made_session.server_origin = the_frame->session_info.server_origin;
    each_read_preference(the_frame, [](auto& live, auto& kept) { kept = live; });
    // The training-video offer after the first sheet of the day comes up by
    // the main timer, in the middle of whatever is driven then (a fresh
    // HOME makes every run's first sheet the day's first). Offered four
    // times, it is never offered again.
    if (wxConfigBase* config = the_frame->session_info.config) {
        config->Write("/TrainingVideos/Offered/KendaStart 2", 4);
        config->Flush();
    }
    window_test_pump(100);
    the_made_data = data_folder_entries();
    return the_frame;
}

KendavorFrame* window_driver_frame()
{
    return the_frame;
}

void window_driver_new_peek()
{
    if (!the_frame || !the_frame->peek_frame)
        return;
    kd_test_unload_peek(the_frame);
    the_frame->peek_frame->m_destroy_with_timers();
    the_frame->peek_frame = nullptr;
    the_frame->frame_info.peek = nullptr;
    wxTheApp->ProcessPendingEvents();
    make_peek();
}

void window_driver_end_frame()
{
    if (!the_frame)
        return;
    window_test_close_project(the_frame);
    if (the_frame->session_info.timer_main)
        the_frame->session_info.timer_main->Stop();
    kdserver_stop(the_server);
    the_server = nullptr;
    kd_test_end_main_frame(the_frame);
    the_frame = nullptr;
}

namespace {

// Waits until the X server has answered every request made so far, so that
// the notices of maps and unmaps already asked for are in the toolkit's
// queue. Looked up at run time: the toolkit loads GDK, whose headers the
// tests need nowhere else.
void sync_with_x_server()
{
    using display_fn = void* (*)();
    using sync_fn = void (*)(void*);
    auto display = reinterpret_cast<display_fn>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    auto sync = reinterpret_cast<sync_fn>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (display && sync && display())
        sync(display());
}

std::vector<wxWindow*> shown_windows_but_the_frame()
{
    std::vector<wxWindow*> shown;
    for (wxWindow* window : wxTopLevelWindows)
        if (window != the_frame && window->IsShown())
            shown.push_back(window);
    return shown;
}

} // namespace

void window_driver_reset_frame()
{
    if (!the_frame)
        return;
    // Opening a project starts the main timer, whose ticks act on requests
    // left pending (Select Sheet, shown modally): stopped, as the frame was
    // made.
    if (the_frame->session_info.timer_main)
        the_frame->session_info.timer_main->Stop();
    // A window's close may ask something or open another window modally
    // (a pending request it was opened for): no one is there to answer,
    // so each modal dialog that shows meanwhile is cancelled.
    wxTimer cancel_modal;
    cancel_modal.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
    });
    cancel_modal.Start(30);
    for (wxWindow* window : shown_windows_but_the_frame())
        window->Close();
    // A window hidden before the X server mapped it is marked shown again
    // by the map's late notice, and a later Show then does nothing: the next
    // test would wait for a window that never appears. Once every notice is
    // in, each window but the frame is hidden, so that flag is right again.
    window_test_pump(20);
    sync_with_x_server();
    window_test_pump(20);
    for (wxWindow* window : shown_windows_but_the_frame())
        window->Hide();
    window_test_close_project(the_frame);
    ::session_info* s = &the_frame->session_info;
    // A project still checked out is checked in before its folder goes
    // (below): checked in later, its save would find the folder gone and
    // say so. Its questions are cancelled too.
    project_checkin(s, &the_frame->frame_info, &the_frame->view, &the_frame->vector, 0, the_frame);
    cancel_modal.Stop();
    // A volume table a test loaded stays in the frame until a window that
    // uses it frees it; left there, the next project's first volume would
    // be looked up in this one.
    volume_aux__free_volumes(&the_frame->frame_info.tmp_volume_ct, &the_frame->frame_info.tmp_volumes);
    // Signed out, as the frame was made: a signed-in session goes back to
    // the Document Center where a signed-out one stays put, and a test
    // that needs the server signs in itself.
    for (request_context* connection : {(request_context*)s, &s->timer_context}) {
        free(connection->user_name);
        free(connection->password);
        connection->user_name = nullptr;
        connection->password = nullptr;
        connection->user_id = -1;
        connection->current_user_name[0] = 0;
        util_strncpy(connection->server_origin, the_made_session.server_origin.c_str(),
                     sizeof connection->server_origin);
    }
    s->basic_mode = the_made_session.basic_mode;
    each_read_preference(the_frame, [](auto& live, auto& kept) { live = kept; });
    // Where and how large the frame was made: a test that moved or sized it
    // would change the next test's view of a fitted sheet.
    if (the_frame->GetRect() != frame_rect) {
        the_frame->SetSize(frame_rect);
        window_test_pump(50);
    }
    the_frame->vector.basic_mode = the_made_session.vector_basic_mode;
    remove_added_data();
    // The session's item database holds the signed-in account's library:
    // its hides, shared names and rates. Signed out, it is the empty one
    // the frame made.
    item_db__close(&s->item_db);
    item_db__open(&s->item_db);
    // The database import keeps the file it read, and its filters, for the
    // whole session.
    db_import__free_records(s);
    s->db_import_filter_tag1[0] = s->db_import_filter_tag2[0] = s->db_import_filter_tag3[0] = 0;
    s->db_import_filter_units[0] = 0;
    s->db_import_file_time = 0;
    if (the_server) {
        kdserver_clear_faults(the_server);
        kdserver_clear_requests(the_server);
    }
}

bool window_test_run_until(const std::function<bool()>& done, int ms)
{
    for (int waited = 0; waited < ms && !done(); waited += 10) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return done();
}

void window_test_pump(int ms)
{
    window_test_run_until([] { return false; }, ms);
}

void window_driver_when_shown(const char* name, std::function<void(wxWindow*)> act, int timeout_ms,
                              std::function<void()> late)
{
    std::string window_name = name;
    auto* timer = new wxTimer();
    auto waited = std::make_shared<int>(0);
    timer->Bind(wxEVT_TIMER, [timer, window_name, act, late, waited, timeout_ms](wxTimerEvent&) {
        wxWindow* window = window_test_window(window_name.c_str());
        *waited += 20;
        if (window_test_is_open(window)) {
            timer->Stop();
            // `act` runs after this handler has returned, with the timer
            // deleted first: an `act` that lets the loop run (a screenshot,
            // a message box) must not find its own handler deleted under it.
            wxTheApp->CallAfter([timer, act, window] {
                delete timer;
                act(window);
            });
        } else if (*waited > timeout_ms) {
            timer->Stop();
            wxTheApp->CallAfter([timer] { delete timer; });
            if (late)
                late();
        }
    });
    timer->Start(20);
}

bool window_test_is_open(wxWindow* window)
{
    if (!window || !window->IsShown())
        return false;
    // A dialog ended before the X server's map notice came back is marked
    // shown again by that late notice (wxGTK sets the flag in its map
    // handler), though it is hidden: the program's dialogs always run a
    // modal loop while they are really open.
    auto* dialog = dynamic_cast<wxDialog*>(window);
    return !dialog || dialog->IsModal();
}

wxWindow* window_test_window(const char* name)
{
    KendavorFrame* frame = the_frame;
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetName() == name && (w->GetParent() == frame || w == frame))
            return w;
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetName() == name)
            return w;
    return nullptr;
}

wxWindow* window_test_find_control(wxWindow* window, const char* name)
{
    if (!window)
        return nullptr;
    return window->FindWindow(wxXmlResource::GetXRCID(name));
}

bool window_driver_click(wxWindow* window, const char* name)
{
    wxWindow* control = window_test_find_control(window, name);
    if (!control)
        return false;
    wxEventType type = wxEVT_BUTTON;
    wxCommandEvent event(type, control->GetId());
    if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
        box->SetValue(!box->GetValue());
        event.SetEventType(wxEVT_CHECKBOX);
        event.SetInt(box->GetValue());
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        event.SetEventType(wxEVT_RADIOBUTTON);
        event.SetInt(1);
    } else if (auto* toggle = dynamic_cast<wxToggleButton*>(control)) {
        toggle->SetValue(!toggle->GetValue());
        event.SetEventType(wxEVT_TOGGLEBUTTON);
        event.SetInt(toggle->GetValue());
    }
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
    return true;
}

bool window_driver_key_on_canvas(KendavorFrame* frame, int key_code, int modifiers)
{
    wxWindow* canvas = canvas_of(frame);
    if (!canvas)
        return false;
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_CHAR, wxEVT_KEY_UP}) {
        wxKeyEvent event(type);
        event.SetEventObject(canvas);
        event.SetId(canvas->GetId());
        event.m_keyCode = key_code;
        event.m_uniChar = key_code < WXK_START ? (wxChar)key_code : 0;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        event.m_altDown = (modifiers & wxMOD_ALT) != 0;
        canvas->GetEventHandler()->ProcessEvent(event);
    }
    return true;
}

wxPoint window_test_sheet_to_canvas(KendavorFrame* frame, geom_point sheet)
{
    const ::view& v = frame->view;
    // Sheet points are the sheet's own; the canvas shows the sheet as the
    // view turns it. A click lands on the sheet pixel under the middle of
    // the canvas pixel it is made on: the pixel at the sheet pixel's middle.
    geom_point turned{0, 0};
    rasterizer__rotate_point(&v.xform, sheet, &turned);
    geom_point out{0, 0};
    image_pixel_to_screen(&v, turned, &out);
    const geom_point logical = image_physical_to_logical(&v, out);
    return wxPoint(logical.x, logical.y);
}

void window_test_click_sheet(KendavorFrame* frame, geom_point sheet, bool double_click)
{
    wxWindow* canvas = canvas_of(frame);
    wxPoint at = window_test_sheet_to_canvas(frame, sheet);
    send_mouse(canvas, wxEVT_MOTION, at, true);
    send_mouse(canvas, wxEVT_LEFT_DOWN, at, true);
    send_mouse(canvas, wxEVT_LEFT_UP, at, true);
    if (double_click) {
        send_mouse(canvas, wxEVT_LEFT_DCLICK, at, true);
        send_mouse(canvas, wxEVT_LEFT_UP, at, true);
    }
}

void window_test_move_on_sheet(KendavorFrame* frame, geom_point sheet)
{
    send_mouse(canvas_of(frame), wxEVT_MOTION, window_test_sheet_to_canvas(frame, sheet), true);
}

void window_test_wheel_on_sheet(KendavorFrame* frame, geom_point sheet, int notches)
{
    wxWindow* canvas = canvas_of(frame);
    for (int i = 0; i < (notches < 0 ? -notches : notches); i++) {
        // The pointer is where the last step left the sheet point.
        const wxPoint at = window_test_sheet_to_canvas(frame, sheet);
        send_mouse(canvas, wxEVT_MOTION, at, true);
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetEventObject(canvas);
        event.SetId(canvas->GetId());
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_wheelRotation = notches < 0 ? -120 : 120;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        canvas->GetEventHandler()->ProcessEvent(event);
        // Steps closer together than the wheel's time filter are dropped.
        window_test_run_until([frame] { return frame->frame_info.wheel_pending == 0; }, 2000);
        window_test_pump(40);
    }
}

void window_test_right_click_sheet(KendavorFrame* frame, geom_point sheet)
{
    wxWindow* canvas = canvas_of(frame);
    wxPoint at = window_test_sheet_to_canvas(frame, sheet);
    send_mouse(canvas, wxEVT_MOTION, at, false);
    send_mouse(canvas, wxEVT_RIGHT_DOWN, at, false);
    send_mouse(canvas, wxEVT_RIGHT_UP, at, false);
}

void window_test_click_canvas(KendavorFrame* frame, wxPoint at)
{
    wxWindow* canvas = canvas_of(frame);
    send_mouse(canvas, wxEVT_MOTION, at, true);
    send_mouse(canvas, wxEVT_LEFT_DOWN, at, true);
    send_mouse(canvas, wxEVT_LEFT_UP, at, true);
}

kdserver* window_test_server()
{
    return the_server;
}

bool window_driver_sign_in(KendavorFrame* frame, const std::string& library_folder)
{
    ::session_info* s = &frame->session_info;
    if (!the_server) {
        the_server = kdserver_start(kdserver_options());
        if (!the_server)
            return false;
    }
    const char* user = "estimator";
    const char* password = "take-off";
    int user_id = kdserver_add_account(the_server, user, password);
    if (user_id <= 0)
        return false;
    // A new account's item library: empty.
    std::string text = "library_ver=11\nnext_entry_id=1\nentry_count=0\nsymbol_count=0\n"
                       "generic_desc_count=0\nalias_count=0\nend_library\n";
    std::string plain = library_folder + "/library.txt", packed = library_folder + "/library.gz";
    if (util_write_file(plain.c_str(), (int)text.size(), text.data()) != (int)text.size() ||
        util_wx_gzip_file(plain.c_str(), packed.c_str()) != 1)
        return false;
    int length = 0;
    char* bytes = util_read_file(packed.c_str(), &length);
    if (!bytes)
        return false;
    const std::string library(bytes, (size_t)length);
    free(bytes);
    if (kdserver_put_file(the_server, "library/" + std::to_string(user_id), library) != 1)
        return false;
    std::string origin = kdserver_origin(the_server);
    for (request_context* connection : {(request_context*)s, &s->timer_context}) {
        if (!connection->curl)
            connection->curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
        free(connection->user_name);
        free(connection->password);
        connection->user_name = strdup(user);
        connection->password = strdup(password);
        connection->user_id = user_id;
        util_strncpy(connection->current_user_name, "Estimator",
                     sizeof connection->current_user_name);
        util_strncpy(connection->server_origin, origin.c_str(), sizeof connection->server_origin);
    }
    s->basic_mode = 0;
    frame->vector.basic_mode = 0;
    return true;
}

bool window_driver_open_project(KendavorFrame* frame, const std::vector<window_test_sheet>& sheets,
                                std::string* folder_out)
{
    ::session_info* s = &frame->session_info;
    // A project still open from before goes first: its volume has the same
    // id, and its stores would otherwise stay loaded.
    window_test_close_project(frame);
    std::string folder = std::string(s->local_projects_path) + "window_test";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    std::vector<local_project_sheet> files;
    for (size_t i = 0; i < sheets.size(); i++) {
        const std::string path = kd_test_local_sheet_path(folder, (int)i);
        if (sheets[i].file.empty() && !write_sheet_tiff(path, sheets[i]))
            return false;
        files.push_back({sheets[i].description.empty() ? "A-" + std::to_string(101 + i)
                                                       : sheets[i].description,
                         sheets[i].file.empty() ? path : sheets[i].file});
    }
    project_record project;
    if (!kd_test_write_local_project(folder, "Window Test", files, &project))
        return false;
    if (!project_checkout(s, &frame->frame_info, &frame->view, &frame->vector, &project, frame))
        return false;
    if (volume__set(s, &frame->frame_info, &frame->view, &frame->vector, 0, 0, frame, frame) != 1)
        return false;
    // The first sheet in the first phase, as the program shows a project it
    // opens: a phase another test left shown must not carry over.
    if (volume_sheet__set(s, 0, &frame->frame_info, &frame->view, &frame->vector, 0, 0, nullptr) != 1)
        return false;
    image__refresh_all(s, &frame->frame_info, &frame->view, true);
    window_test_pump(100);
    if (folder_out)
        *folder_out = folder;
    return true;
}

void window_test_close_project(KendavorFrame* frame)
{
    if (frame->frame_info.volume_id < 0)
        return;
    volume_aux__unload_volume(&frame->session_info, &frame->frame_info, &frame->view,
                              &frame->vector, 0);
}
