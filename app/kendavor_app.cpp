// Start-up of the program, in its fixed order: toolkit options and image
// handlers, the instance lock, the configuration, the per-user folders and
// the trace log, libcurl and the run status, the report level, the locale,
// the main window's geometry, the main frame, the user interface, the Peek
// window, the program paths, the sheet-image thread, and the main timer
// whose first tick continues with the version check and the login.
#include "app/kendavor_app.h"

#include "app/config_open.h"
#include "app/frame_signals.h"
#include "app/kendavor_frame.h"
#include "app/modal_above.h"
#include "app/peek_frame.h"
#include "app/program_path.h"
#include "app/program_version.h"
#include "app/toolkit_start.h"
#include "app/frame_handlers.h"
#include "app/power_events.h"
#include "app/user_folders.h"
#include "app/frame_open.h"
#include "core/report_log.h"
#include "core/report_status.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "core/wx/message_box_wx.h"
#include "imaging/tiff_io.h"
#include "volume/curl_http.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <curl/curl.h>
#include <string>
#include <unistd.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>
#include <wx/sysopt.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

namespace {

// A start-up trace line, written at level 7 under the source name "main".
void log_main(const char* log_path, int line, const char* message, const char* extra = nullptr)
{
    report__log(log_path, "main", line, REPORT_TRACE, message, extra);
}

// The measured display: client area, real size, scale and resolution.
struct display_metrics {
    int client_width, client_height;
    int real_width, real_height;
    double scale;
    int dpi;
};

display_metrics measure_display(int index)
{
    display_metrics m = {};
    if (index < 0 || index >= (int)wxDisplay::GetCount())
        index = 0;
    wxDisplay display((unsigned)index);
    wxRect client = display.GetClientArea();
    m.client_width = client.width;
    m.client_height = client.height;
    m.scale = display.GetScaleFactor();
    m.real_width = client.width;
    m.real_height = client.height;
    if (m.scale == 2.0) {
        // A doubled display: the widest video mode tells the real size.
        wxArrayVideoModes modes = display.GetModes();
        m.real_width = 0;
        m.real_height = 0;
        m.scale = 0;
        for (size_t i = 0; i < modes.size(); i++) {
            if (modes[i].GetWidth() > m.real_width) {
                m.real_width = modes[i].GetWidth();
                m.real_height = modes[i].GetHeight();
            }
        }
        if (m.real_width > 0 && client.width > 0)
            m.scale = (double)m.real_width / client.width;
    }
    if (m.scale == 0)
        m.scale = 1.0;
    wxSize ppi = display.GetPPI();
    m.dpi = ppi.x > 0 ? ppi.x : 92;
    return m;
}

// The wheel correction: 1 on every system that is not a Mac.
double wheel_correction(double* second_factor)
{
    *second_factor = 1.0;
    return 1.0;
}

// The instance lock's folder: $XDG_RUNTIME_DIR, else the toolkit's default
// (the home folder).
wxString instance_lock_folder()
{
    wxString folder;
    if (wxGetEnv("XDG_RUNTIME_DIR", &folder) && wxFileName::DirExists(folder))
        return folder;
    return wxEmptyString;
}

// A saved rectangle of four integers under `prefix` ("/UserPreferences/Window").
void read_geometry(wxConfigBase* config, const char* prefix, int32_t* x, int32_t* y,
                   int32_t* width, int32_t* height)
{
    int values[4];
    const char* names[4] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; i++) {
        std::string key = std::string(prefix) + "/" + names[i];
        util_wx_config_read_int(config, key.c_str(), &values[i], -1);
    }
    *x = values[0];
    *y = values[1];
    *width = values[2];
    *height = values[3];
}

} // namespace

KendavorApp::KendavorApp()
{
    toolkit_start__skip_gl_probe();
    toolkit_start__keep_frame_memory();
}

bool KendavorApp::OnInit()
{
    // 1-4. Toolkit options and image handlers.
    frame = nullptr;
    wxSystemOptions::SetOption("mac.listctrl.always_use_generic", 1);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxTIFFHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxToolTip::SetAutoPop(15000);

    SetAppName("Kendavor");
    SetVendorName("Tollbrook LLC");
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);

    // SIGTERM is the system's forced close: it closes the main window
    // without asking, once start-up is done.
    frame_signals__install();

    // 5. One instance per user; the lock lives in the runtime folder.
    if (single_instance_checker.Create("Kendavor-" + wxGetUserId(), instance_lock_folder()) &&
        single_instance_checker.IsAnotherRunning()) {
        MessageBox_replace(wxGetTranslation("Kendavor is already running."),
                           wxGetTranslation("Message"), wxOK | wxICON_INFORMATION, nullptr);
        return false;
    }

    // The toolkit's own complaints (a damaged configuration line, an image
    // it cannot read) go to the standard error, never to a window: the
    // program tells the user what matters in its own words.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    config_quiet_asserts();

    // 6. The configuration: a local file in a folder of its own, both
    // readable by their owner only. A damaged or unreadable file gives the
    // defaults.
    wxString config_folder;
    if (!wxGetEnv("XDG_CONFIG_HOME", &config_folder) || config_folder.empty())
        config_folder = wxFileName::GetHomeDir() + "/.config";
    wxFileName::Mkdir(config_folder + "/Kendavor", 0700, wxPATH_MKDIR_FULL);
    wxFileConfig* file_config = config_open(config_folder + "/Kendavor/Kendavor.conf");
    wxConfigBase::Set(file_config);
    wxConfigBase* config = wxConfigBase::Get(true);
    // 7. There is no registry to carry values over from.

    // 8-10. The per-user folders and the trace log.
    user_folders folders;
    user_folders__create(&folders);
    std::string projects_folder = folders.data + "/local_projects/";
    const char* log_path = folders.log_path.c_str();

    // 11. Dark appearance: window text lighter than the window.
    wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    uint8_t dark = text.GetLuminance() - window.GetLuminance() > 0.2;

    // 12. The program path and folder.
    char cwd[1024] = "";
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    std::string exe_path = program_path__find(argc > 0 ? argv[0].utf8_str().data() : "", cwd);
    std::string program_folder = program_path__folder(exe_path);

    // 13-14. libcurl, once per process, and the session's handle.
    curl_global_init(CURL_GLOBAL_ALL);
    CURL* curl = curl_http_new_handle(app_ca_bundle_path(program_folder.c_str()));

    // 15-16. The run status (an unclean end of the last run is reported),
    // then the report level.
    report__session_start(config, curl, log_path, KENDAVOR_VERSION);
    report__choose_level_at_startup(config, log_path, (long long)time(nullptr));

    // 17-18. Where things are, and the locale.
    log_main(log_path, __LINE__, "projects_path: ", projects_folder.c_str());
    log_main(log_path, __LINE__, "exe_path: ", exe_path.c_str());
    char line[200];
    snprintf(line, sizeof line, "system_locale = %d", wxLocale::GetSystemLanguage());
    log_main(log_path, __LINE__, line);
    locale = new wxLocale();
    locale->Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
    log_main(log_path, __LINE__, locale->GetName().utf8_str());

    // 19. Mouse-wheel correction.
    double second_factor = 1.0;
    double correction = wheel_correction(&second_factor);
    snprintf(line, sizeof line, "wheel_correction: %g", correction);
    log_main(log_path, __LINE__, line);

    // 20. The working directory of the last run.
    char saved_cwd[1024] = "";
    util_wx_config_read_text(config, "/UserPreferences/CurrentWorkingDirectory", saved_cwd,
                             sizeof saved_cwd, "");
    if (saved_cwd[0]) {
        if (wxFileName::DirExists(wxString::FromUTF8(saved_cwd)))
            wxSetWorkingDirectory(wxString::FromUTF8(saved_cwd));
        else
            log_main(log_path, __LINE__, "Can't set cwd: ", saved_cwd);
    }

    // 21-22. The main window's geometry, checked against the displays.
    unsigned char maximized = 0;
    util_wx_config_read_bool(config, "/UserPreferences/Window/Maximized", &maximized, 0);
    int32_t x, y, width, height;
    read_geometry(config, "/UserPreferences/Window", &x, &y, &width, &height);
    int display_index = verify_window_pos(x, y, width, height, log_path);
    display_metrics display = measure_display(display_index);
    snprintf(line, sizeof line, "display dpi = %d, width = %d, height = %d, ds = %g (real %dx%d)",
             display.dpi, display.client_width, display.client_height, display.scale,
             display.real_width, display.real_height);
    log_main(log_path, __LINE__, line);
    large_display = app_is_large_display(display.client_width);

    // 23-24. The main frame.
    frame = new KendavorFrame(wxGetTranslation("Kendavor"), wxPoint(x, y), wxSize(width, height),
                              projects_folder.c_str(), display.client_width,
                              display.client_height, display.real_width, display.real_height,
                              display.dpi, display.scale, curl);
    frame->SetMinSize(wxSize(440, 380));
    modal_above__install(frame);
    // 25. Suspend notifications.
    suspend__register(frame);
    ::session_info* session = &frame->session_info;

    // 26-28.
    session->dark_background = dark;
    snprintf(line, sizeof line, "cpu_count = %d", session->cpu_count);
    log_main(log_path, __LINE__, line);
    session->timer_context.curl = curl_http_new_handle(app_ca_bundle_path(program_folder.c_str()));
    util_strncpy(session->timer_context.version, KENDAVOR_VERSION,
                 sizeof session->timer_context.version);
    session->app = this;
    frame->wheel_correction = correction;
    session->wheel_factor = second_factor;
    session->wheel_reversed = correction < 0;

    // 29-31. Show the window and load the user interface.
    if (maximized)
        frame->Maximize(true);
    frame->Show(true);
    SetTopWindow(frame);
    frame->m_load_ui(display.client_width, display.client_height, display.scale,
                     session->font_sizing, large_display);
    toolbar_remove_measure_tools(session->organizer_mode != 0, &frame->frame_info);

    // 32-33. The Peek window, hidden.
    int32_t px, py, pwidth, pheight;
    read_geometry(config, "/UserPreferences/PeekWindow", &px, &py, &pwidth, &pheight);
    int peek_display = verify_window_pos(px, py, pwidth, pheight, log_path);
    log_main(log_path, __LINE__, "about to create peek frame");
    PeekFrame* peek = new PeekFrame(wxGetTranslation("Kendavor Peek Window"), wxPoint(px, py),
                                    wxSize(pwidth, pheight), frame, display.scale, large_display);
    frame->peek_frame = peek;
    peek->SetMinSize(wxSize(440, 380));
    peek->display_index = peek_display;
    log_main(log_path, __LINE__, "back from create peek frame");

    // 34-36. Cache date, program paths, the sheet-image thread.
    long long cache_cleared = 0;
    util_wx_config_read_int64(config, "/UserPreferences/Cache_Cleared", &cache_cleared, 0);
    session->cache_cleared = cache_cleared;
    frame->m_set_program_paths(wxString::FromUTF8(exe_path.c_str()), session->log_path);
    unsigned char disable_speed = 0;
    util_wx_config_read_bool(session->config, "/DebugSettings/DisableSpeed", &disable_speed, 0);
    if (!disable_speed) {
        log_main(log_path, __LINE__, "creating speed thread");
        start_speed_thread(session, frame, session->log_path);
    } else {
        log_main(log_path, __LINE__, "skipping speed thread");
    }

    // 37. The arguments, as wide-character copies.
    frame->m_argc = argc;
    frame->m_argv = (wchar_t**)calloc((size_t)argc + 1, sizeof(wchar_t*));
    for (int i = 0; i < argc; i++)
        frame->m_argv[i] = wcsdup(argv[i].wc_str());

    // 38. The window links.
    frame->frame_info.peek = peek;
    frame->frame_info.main_frame = frame;
    peek->frame_info.main_frame = frame;
    peek->frame_info.peek = peek;

    // 39. libtiff's messages, replacing the toolkit handler's.
    log_main(log_path, __LINE__, "about to start default action timer");
    tiff_install_handlers();

    // 40-41. The main timer; its first tick runs the first-tick action.
    session->pending_first_action = 1;
    session->startup_done = 1;
    session->timer_main->Start(1);
    log_main(log_path, __LINE__, "returning from KendavorApp::OnInit");
    return true;
}

int KendavorApp::OnRun()
{
    wxApp::OnRun();
    return 0;
}

int KendavorApp::OnExit()
{
    return wxApp::OnExit();
}

void KendavorApp::HandleEvent(wxEvtHandler* handler, wxEventFunction method,
                              wxEvent& event) const
{
    if (frame)
        frame->m_handle_event(handler, method, event);
    else
        (handler->*method)(event);
}
