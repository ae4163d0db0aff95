// Construction of the main frame: the records at their start values, the
// timers, the item database and the upload thread. The frame comes out
// hidden; start-up shows it and loads the user interface.
#include "app/kendavor_frame.h"

#include "app/bridge_threads.h"
#include "app/program_icon.h"
#include "app/program_version.h"
#include "app/user_folders.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_string.h"
#include "measure/engine/vector_init.h"
#include "ui/library/store/item_db.h"

#include "core/wx/message_box_wx.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/thread.h>
#include <wx/timer.h>

namespace {

// The text of `key`, compared exactly with the translations of `labels`:
// the 1-based position of the first match, 0 when none matches.
int32_t description_choice(wxConfigBase* config, const char* key, const char* const* labels,
                           int count)
{
    char text[256];
    util_wx_config_read_text(config, key, text, sizeof text, "");
    wxString value = wxString::FromUTF8(text);
    for (int i = 0; i < count; i++)
        if (value == wxGetTranslation(labels[i]))
            return i + 1;
    return 0;
}

// The per-user data folder followed by `name` and a separator, into a
// 1024-byte field.
void data_subfolder(char* field, const char* data_folder, const char* name)
{
    util_strncpy(field, data_folder, 1024);
    size_t length = strlen(field);
    if (length == 0 || field[length - 1] != '/')
        util_strncat(field, "/", 1024);
    util_strncat(field, name, 1024);
    util_strncat(field, "/", 1024);
}

} // namespace

KendavorFrame::KendavorFrame(const wxString& title, const wxPoint& position, const wxSize& size,
                             const char* local_projects_path, int display_width,
                             int display_height, int display_real_width,
                             int display_real_height, int display_dpi, double display_scale,
                             CURL* curl)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxDEFAULT_FRAME_STYLE, "frame")
{
    // 2. The records start zero-filled.
    memset(&session_info, 0, sizeof session_info);
    memset(&frame_info, 0, sizeof frame_info);
    memset(&view, 0, sizeof view);
    memset(&vector, 0, sizeof vector);
    frame_info.window = this;

    // 3. The window's own timers.
    frame_info.timer_repaint = new wxTimer(this, ID_TIMER_REPAINT);
    frame_info.timer_wheel = new wxTimer(this, ID_TIMER_WHEEL);
    frame_info.timer_caret = new wxTimer(this, ID_TIMER_CARET);
    frame_info.timer_sheet_work = new wxTimer(this, ID_TIMER_SHEET_WORK);

    // 4. The display.
    frame_info.display_width = display_width;
    frame_info.display_height = display_height;
    frame_info.display_real_width = display_real_width;
    frame_info.display_real_height = display_real_height;
    frame_info.display_dpi = display_dpi;
    view.content_scale = display_scale;
    view.large_display = large_display;
    // Wider outlines, handles and picks on such a display.
    view.xform.wide_lines = large_display;

    // 5. The session's timers.
    session_info.timer_main = new wxTimer(this, ID_TIMER_MAIN);
    session_info.timer_library = new wxTimer(this, ID_TIMER_LIBRARY);
    session_info.timer_tip_fetch = new wxTimer(this, ID_TIMER_TIP_FETCH);
    session_info.timer_tip_images = new wxTimer(this, ID_TIMER_TIP_IMAGES);
    session_info.timer_link_preview = new wxTimer(this, ID_TIMER_LINK_PREVIEW);

    // 6. Start values that are not zero.
    session_info.input_allowed = 1;
    session_info.user_id = -1;
    session_info.timer_context.user_id = -1;
    session_info.project_list_value = 0;
    session_info.annot_index = -1;
    session_info.link_preview_pending = session_info.link_preview_last = -1;
    session_info.link_status_index = -1;
    session_info.last_input_time = (int64_t)time(nullptr);
    session_info.spec_min_class = 4;
    session_info.spec_max_mb = 32;
    session_info.image_pdf_limit = 12;
    frame_info.last_volume_id = -1;
    frame_info.list_volume_id = -1;
    frame_info.volume_id = -1;
    view.sheet_index = -1;
    view.sheet_id = -1;
    view.images.image_kind = -1;

    // 8. Folders: the projects folder as handed in, the others below the
    // per-user data folder.
    util_strncpy(session_info.local_projects_path, local_projects_path,
                 sizeof session_info.local_projects_path);
    util_strncpy(session_info.running_marker, local_projects_path,
                 sizeof session_info.running_marker);
    std::string data = user_folders__data_path();
    data_subfolder(session_info.queue_path, data.c_str(), "queue");
    data_subfolder(session_info.cache_path, data.c_str(), "cache");
    data_subfolder(session_info.server_cache_path, data.c_str(), "server_cache");
    data_subfolder(session_info.tmp_zip_path, data.c_str(), "tmp_zip_path");

    // 9. Configuration, handle, version.
    session_info.config = wxConfigBase::Get(true);
    session_info.curl = curl;
    util_strncpy(session_info.version, KENDAVOR_VERSION, sizeof session_info.version);

    // 10. The trace log path and the timer context's copy of it.
    size_t log_size = strlen(session_info.local_projects_path) + 17;
    session_info.log_path = (char*)malloc(log_size);
    snprintf(session_info.log_path, log_size, "%sprogress_log.txt",
             session_info.local_projects_path);
    session_info.timer_context.log_path = strdup(session_info.log_path);
    message_box_set_log_path(session_info.log_path);

    // 7, 11, 12. The measuring state: no selection, unit system, drawing
    // colour, grid colour and place-point action.
    vector__init(&vector, session_info.config);

    // 13-15. Volume and import preferences.
    wxConfigBase* config = session_info.config;
    util_wx_config_read_bool(config, "/UserPreferences/AutoNumberVolumes",
                             &session_info.auto_number_volumes, 0);
    util_wx_config_read_bool(config, "/UserPreferences/AutoInsertDash",
                             &session_info.auto_insert_dash, 0);
    util_wx_config_read_bool(config, "/UserPreferences/AutoSeparateSheets",
                             &session_info.auto_separate_sheets, 0);
    int import_dpi = 0;
    util_wx_config_read_int(config, "/UserPreferences/ImportDPI", &import_dpi, 0);
    session_info.import_dpi = 300;
    session_info.import_ask_dpi = 0;
    if (import_dpi == 1)
        session_info.import_ask_dpi = 1;
    else if (import_dpi == 2)
        session_info.import_dpi = 400;
    util_wx_config_read_bool(config, "/UserPreferences/ImportStripNum",
                             &session_info.import_strip_num, 0);

    // 16. The item database and the processor count.
    item_db__open(&session_info.item_db);
    session_info.cpu_count = wxThread::GetCPUCount();

    // 17. The upload thread, running before the constructor returns.
    worker_thread_end = thread_end_flag_new();
    session_info.worker_thread = worker_thread__start(this, worker_thread_end,
                                                      session_info.queue_path,
                                                      session_info.cache_path);

    // 18. Per-document flags; the application paints the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    // 19-23. Edition, description labels, tour and font sizing.
    util_wx_config_read_bool(config, "/UserPreferences/Kendavor_Organizer",
                             &session_info.organizer_mode, 0);
    if (session_info.organizer_mode)
        SetTitle(wxGetTranslation("Kendavor Organizer"));
    static const char* const date_labels[] = {"Tender Date",  "Const. Date", "Due Date",
                                              "Listing Date", "Purch. Date", "Date Added"};
    static const char* const document_labels[] = {"Building", "Property", "Home", "Machine",
                                                  "Document Set"};
    session_info.date_description =
        description_choice(config, "/UserPreferences/Date_Description", date_labels, 6);
    session_info.document_description =
        description_choice(config, "/UserPreferences/Document_Description", document_labels, 5);
    int tour = -1;
    util_wx_config_read_int(config, "/UserPreferences/Kendavor_Tour", &tour, -1);
    session_info.tour_mode = tour == 1;
    int font_sizing = -1;
    util_wx_config_read_int(config, "/UserPreferences/Font_Sizing", &font_sizing, -1);
    session_info.font_sizing = font_sizing;

    // 24. The program's icon.
    SetIcon(program_icon());
}

// The program ends its process from the close handler and never gets
// here; a frame destroyed without closing has run m_release_owned first,
// which leaves the trace log path and the argument copies.
KendavorFrame::~KendavorFrame()
{
    // No window is made once the frame is going.
    m_release_ui_loader();
    free(session_info.log_path);
    session_info.log_path = nullptr;
    for (int i = 0; m_argv && i < m_argc; i++)
        free(m_argv[i]);
    free(m_argv);
    m_argv = nullptr;
}
