// The window-test fixture (window_fixture.h): the real main frame and a
// local project opened into it.
#include "tests/support/window_fixture.h"
#include "tests/support/local_project_files.h"

#include "tests/support/frame_end.h"

#include "app/kendavor_frame.h"
#include "app/peek_frame.h"
#include "app/user_folders.h"
#include "core/records/project_record.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_gzip.h"
#include "core/util_string.h"
#include "imaging/rasterizer.h"
#include "imaging/tiff_image.h"
#include "imaging/view_geometry.h"
#include "imaging/view_refresh.h"
#include "ui/session/project_checkout.h"
#include "volume/volume_aux.h"
#include "volume/volume_set.h"
#include "volume/volume_sheet_set.h"
#include "tests/support/test_env.h"
#include "tools/server/kdserver.h"
#include "volume/curl_http.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <wx/listctrl.h>
#include <wx/uiaction.h>
#include <wx/radiobox.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/generic/msgdlgg.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>
#include <wx/xrc/xmlres.h>

#include <unistd.h>

namespace {

KendavorFrame* the_frame = nullptr;
kdserver* the_server = nullptr;

// Ends the frame as the program's close does, minus the end of the
// process: the project is checked in and the windows destroyed.
class frame_closer : public ::testing::Environment {
public:
    void TearDown() override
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
};

// A white Group 4 sheet with a three-pixel frame line along its edges.
bool write_sheet_tiff(const std::string& path, const window_test_sheet& sheet)
{
    int row = (sheet.width + 31) / 32 * 4;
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

} // namespace

KendavorFrame* window_test_frame()
{
    if (the_frame)
        return the_frame;
    ::testing::AddGlobalTestEnvironment(new frame_closer);
    // The per-user folders as start-up makes them, in the run's private HOME.
    user_folders folders;
    if (!user_folders__create(&folders))
        ADD_FAILURE() << "the per-user folders could not be made";
    std::string projects = folders.data + "/local_projects/";
    the_frame = new KendavorFrame("Kendavor", wxPoint(0, 0), wxSize(1400, 900), projects.c_str(),
                                  1920, 1080, 1920, 1080, 96, 1.0, nullptr);
    the_frame->Show();
    if (wxTheApp)
        wxTheApp->SetTopWindow(the_frame);
    the_frame->m_load_ui(1920, 1080, 1.0, -1, 0);
    auto* peek = new PeekFrame("Kendavor Peek Window", wxPoint(100, 100), wxSize(800, 600),
                               the_frame, 1.0, 0);
    the_frame->peek_frame = peek;
    the_frame->frame_info.peek = peek;
    the_frame->frame_info.main_frame = the_frame;
    peek->frame_info.main_frame = the_frame;
    peek->frame_info.peek = peek;
    the_frame->m_set_program_paths(wxString::FromUTF8(KD_BUILD_DIR "/bin/kendavor"),
                                   the_frame->session_info.log_path);
    report__set_level_quiet(0);
    // The training-video offer after the first sheet of the day comes up by
    // the main timer, in the middle of whatever a test drives then (a fresh
    // private HOME makes every run's first sheet the day's first). Offered
    // four times, it is never offered again.
    if (wxConfigBase* config = the_frame->session_info.config) {
        config->Write("/TrainingVideos/Offered/KendaStart 2", 4);
        config->Flush();
    }
    window_test_pump(100);
    return the_frame;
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

bool window_test_wait_mapped(wxWindow* window, int ms)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (!top)
        return false;
    const std::string title = "\n" + top->GetTitle().utf8_string() + "\n";
    const std::string list =
        std::string(KD_X_CLOSE_WINDOW) + " -list " + std::to_string(getpid());
    for (int waited = 0; waited < ms; waited += 50) {
        if (("\n" + kd_test_run(list)).find(title) != std::string::npos) {
            window_test_pump(100); // the map's notice reaches the toolkit
            return true;
        }
        window_test_pump(50);
    }
    return false;
}

void window_test_when_shown(const char* name, std::function<void(wxWindow*)> act, int timeout_ms)
{
    std::string window_name = name;
    auto* timer = new wxTimer();
    auto waited = std::make_shared<int>(0);
    timer->Bind(wxEVT_TIMER, [timer, window_name, act, waited, timeout_ms](wxTimerEvent&) {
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
            ADD_FAILURE() << window_name << " was not shown within " << timeout_ms << " ms";
        }
    });
    timer->Start(20);
}

bool window_test_close_when_shown(const char* name, const char* button, int ms)
{
    bool shown = false;
    std::string close = button;
    window_test_when_shown(
        name,
        [&shown, close](wxWindow* window) {
            shown = true;
            window_test_click(window, close.c_str());
        },
        ms);
    return window_test_run_until([&] { return shown; }, ms + 1000);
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
    KendavorFrame* frame = window_test_frame();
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

void window_test_click(wxWindow* window, const char* name)
{
    wxWindow* control = window_test_find_control(window, name);
    if (!control) {
        ADD_FAILURE() << "no control " << name;
        return;
    }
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
}

void window_test_mouse_click_row(wxGenericListCtrl* list, long row)
{
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect));
    // The rectangle is in the list's own client coordinates (below its header).
    const wxPoint at = list->ClientToScreen(wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    window_test_pump(50);
    sim.MouseClick();
    window_test_pump(150);
}

void window_test_select_row(wxWindow* window, const char* name, long row, bool activate)
{
    // The generic list: the toolkit's list controls here and the program's
    // own (the library's entry list) both derive from it.
    auto* list = window_test_control<wxGenericListCtrl>(window, name);
    if (!list || row < 0 || row >= list->GetItemCount()) {
        ADD_FAILURE() << "no list " << name << " with row " << row;
        return;
    }
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    for (wxEventType type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_ACTIVATED}) {
        if (type == wxEVT_LIST_ITEM_ACTIVATED && !activate)
            break;
        wxListEvent event(type, list->GetId());
        event.m_itemIndex = row;
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }
}

void window_test_choose(wxWindow* window, const char* name, int index, bool double_click)
{
    wxWindow* control = window_test_find_control(window, name);
    wxCommandEvent event(wxEVT_NULL, control ? control->GetId() : wxID_ANY);
    if (auto* radio = dynamic_cast<wxRadioBox*>(control)) {
        radio->SetSelection(index);
        event.SetEventType(wxEVT_RADIOBOX);
    } else if (auto* list = dynamic_cast<wxListBox*>(control)) {
        list->SetSelection(index);
        event.SetEventType(wxEVT_LISTBOX);
    } else if (auto* choice = dynamic_cast<wxChoice*>(control)) {
        choice->SetSelection(index);
        event.SetEventType(wxEVT_CHOICE);
    } else {
        ADD_FAILURE() << "no radio box, list box or choice " << name;
        return;
    }
    event.SetInt(index);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
    if (double_click && dynamic_cast<wxListBox*>(control)) {
        event.SetEventType(wxEVT_LISTBOX_DCLICK);
        control->GetEventHandler()->ProcessEvent(event);
    }
}

void window_test_type(wxWindow* window, const char* name, const std::string& text)
{
    auto* field = window_test_control<wxTextCtrl>(window, name);
    if (!field) {
        ADD_FAILURE() << "no text control " << name;
        return;
    }
    field->SetFocus();
    // SetValue sends the text event a user's edit sends.
    field->SetValue(wxString::FromUTF8(text.c_str()));
}

void window_test_key_on_canvas(KendavorFrame* frame, int key_code, int modifiers)
{
    wxWindow* canvas = canvas_of(frame);
    if (!canvas) {
        ADD_FAILURE() << "the frame has no canvas";
        return;
    }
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
}

wxPoint window_test_sheet_to_canvas(KendavorFrame* frame, geom_point sheet)
{
    const ::view& v = frame->view;
    geom_point margin{v.margin_x, v.margin_y};
    // Sheet points are the sheet's own; the canvas shows the sheet as the
    // view turns it.
    geom_point turned{0, 0};
    rasterizer__rotate_point(&v.xform, sheet, &turned);
    geom_point out{0, 0};
    image_sheet_to_screen(&v.xform, margin, turned, &out);
    double scale = v.content_scale > 0 ? v.content_scale : 1.0;
    return wxPoint((int)(out.x / scale), (int)(out.y / scale));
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

namespace {

// Notes the file dialog being shown modal: the toolkit's GTK file chooser
// is no window of the toolkit's list, so it is met where every modal
// dialog starts.
class file_dialog_watch : public wxModalDialogHook {
public:
    wxFileDialog* shown = nullptr;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog))
            shown = chooser;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == shown)
            shown = nullptr;
    }
};

} // namespace

// The path a file dialog reports picked: the first of its paths for a
// dialog that picks several files.
static wxString file_dialog_path(wxFileDialog* dialog)
{
    if (!dialog->HasFlag(wxFD_MULTIPLE))
        return dialog->GetPath();
    wxArrayString paths;
    dialog->GetPaths(paths);
    return paths.empty() ? wxString() : paths[0];
}

void window_test_answer_file_dialog(const std::string& path, int timeout_ms)
{
    auto watch = std::make_shared<file_dialog_watch>();
    watch->Register();
    auto* timer = new wxTimer();
    auto waited = std::make_shared<int>(0);
    auto chosen = std::make_shared<bool>(false);
    auto finish = [timer, watch] {
        timer->Stop();
        watch->Unregister();
        wxTheApp->CallAfter([timer] { delete timer; });
    };
    timer->Bind(wxEVT_TIMER, [path, waited, chosen, timeout_ms, watch, finish](wxTimerEvent&) {
        *waited += 20;
        wxFileDialog* dialog = watch->shown;
        if (!dialog || !dialog->IsShown()) {
            if (*waited > timeout_ms) {
                finish();
                ADD_FAILURE() << "no file dialog was shown within " << timeout_ms << " ms";
            }
            return;
        }
        if (path.empty()) {
            finish();
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        // The chooser takes a new folder in its own time: press OK once it
        // reports the path picked.
        if (!*chosen) {
            dialog->SetPath(wxString::FromUTF8(path));
            *chosen = true;
        }
        if (file_dialog_path(dialog) == wxString::FromUTF8(path) || *waited > timeout_ms) {
            finish();
            EXPECT_EQ(path, std::string(file_dialog_path(dialog).utf8_str()));
            dialog->EndModal(wxID_OK);
        }
    });
    timer->Start(20);
}

namespace {

class dir_dialog_watch : public wxModalDialogHook {
public:
    wxDirDialog* shown = nullptr;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* chooser = dynamic_cast<wxDirDialog*>(dialog))
            shown = chooser;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == shown)
            shown = nullptr;
    }
};

} // namespace

void window_test_answer_dir_dialog(const std::string& path, int timeout_ms)
{
    auto watch = std::make_shared<dir_dialog_watch>();
    watch->Register();
    auto* timer = new wxTimer();
    auto waited = std::make_shared<int>(0);
    timer->Bind(wxEVT_TIMER, [path, waited, timeout_ms, watch, timer](wxTimerEvent&) {
        *waited += 20;
        wxDirDialog* dialog = watch->shown;
        if ((!dialog || !dialog->IsShown()) && *waited <= timeout_ms)
            return;
        timer->Stop();
        watch->Unregister();
        wxTheApp->CallAfter([timer] { delete timer; });
        if (!dialog) {
            ADD_FAILURE() << "no folder dialog was shown within " << timeout_ms << " ms";
            return;
        }
        // The native chooser reports its choice when its OK button is
        // pressed; the choice is given as that press leaves it.
        if (!path.empty())
            dialog->wxDirDialogBase::SetPath(wxString::FromUTF8(path));
        dialog->EndModal(path.empty() ? wxID_CANCEL : wxID_OK);
    });
    timer->Start(20);
}

struct window_test_answers::watcher {
    wxTimer timer;
};

window_test_answers::window_test_answers() : watch(new watcher)
{
    watch->timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxGenericMessageDialog*>(w);
            if (!box || !box->IsModal())
                continue;
            std::string text = box->GetMessage().utf8_string();
            texts.push_back(text);
            int code = wxID_OK;
            long style = box->GetMessageDialogStyle();
            if (answer)
                code = answer(text);
            else if (!(style & wxOK) && (style & wxYES_NO))
                code = wxID_YES;
            box->EndModal(code);
        }
    });
    watch->timer.Start(30);
}

window_test_answers::~window_test_answers()
{
    watch->timer.Stop();
    delete watch;
}

kdserver* window_test_server()
{
    return the_server;
}

bool window_test_sign_in(KendavorFrame* frame)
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
    std::string folder = kd_test_make_dir("library");
    std::string text = "library_ver=11\nnext_entry_id=1\nentry_count=0\nsymbol_count=0\n"
                       "generic_desc_count=0\nalias_count=0\nend_library\n";
    std::string plain = folder + "/library.txt", packed = folder + "/library.gz";
    if (util_write_file(plain.c_str(), (int)text.size(), text.data()) != (int)text.size() ||
        util_wx_gzip_file(plain.c_str(), packed.c_str()) != 1 ||
        kdserver_put_file(the_server, "library/" + std::to_string(user_id),
                          kd_test_read_file(packed)) != 1)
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

bool window_test_open_project(KendavorFrame* frame, const std::vector<window_test_sheet>& sheets,
                              std::string* folder_out)
{
    ::session_info* s = &frame->session_info;
    if (s->user_id <= 0 && !window_test_sign_in(frame))
        return false;
    // A project still open from an earlier test goes first: its volume has
    // the same id, and its stores would otherwise stay loaded.
    window_test_close_project(frame);
    std::string folder = std::string(s->local_projects_path) + "window_test";
    kd_test_run("rm -rf '" + folder + "' && mkdir -p '" + folder + "'");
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
    if (volume_sheet__set(s, 0, &frame->frame_info, &frame->view, &frame->vector, 0, -1, nullptr) != 1)
        return false;
    image__refresh_all(s, &frame->frame_info, &frame->view, true);
    window_test_pump(100);
    if (folder_out)
        *folder_out = folder;
    return true;
}

bool window_test_open_project(KendavorFrame* frame, int count, std::string* folder)
{
    return window_test_open_project(frame, std::vector<window_test_sheet>((size_t)count), folder);
}

void window_test_close_project(KendavorFrame* frame)
{
    if (frame->frame_info.volume_id < 0)
        return;
    volume_aux__unload_volume(&frame->session_info, &frame->frame_info, &frame->view,
                              &frame->vector, 0);
}

