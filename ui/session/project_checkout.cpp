// Checking a project out and converting an old-format local project
// (project_checkout.h).
#include "ui/session/project_checkout.h"

#include "core/bridge_message_box.h"
#include "core/bridge_timer.h"
#include "core/bridge_upgrade_required.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/view.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "ui/session/checkout_services.h"
#include "ui/session/project_store_calls.h"
#include "ui/session/projects_check.h"
#include "app/shell_calls.h"
#include "ui/session/upload_glue.h"
#include "volume/kds_account.h"
#include "volume/kds_checkout.h"
#include "volume/projects_aux.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const SOURCE = "projects_check";
// Sizes of the check-out reply's buffers and of its elements.
const int STATUS_SIZE = 101;
const int REPLY_SIZE = 501;
const int UPGRADE_SIZE = 801;
const int TAG_SIZE = 31;
const int VALUE_SIZE = 1001;

void trace(const session_info* s, int line, int level, const char* message)
{
    report__log(s->log_path, SOURCE, line, level, message, nullptr);
}

void tell(const char* text, wxWindow* parent)
{
    MessageBox_replace(text, wxGetTranslation("Kendavor").utf8_str(), wxOK | wxICON_INFORMATION,
                       parent);
}

// Closes an opened document or internet project, or in basic mode
// whatever is open, before another project is checked out.
void close_open_document(session_info* s, frame_info* f, view* v, vector* vec, wxWindow* parent)
{
    vector_annot_aux__jump_back_clear(s);
    project_close__stores(s, f, v, vec, 0);
    if ((uint32_t)s->project_kind == project_kind_local)
        project_close__save_local(s, f, parent);
    peek_unload_and_hide(f ? f->peek : nullptr);  // while the phase count holds
    project_close__unload(s, f, v, vec);
}

// Takes the local or file-server project's lock and loads its phases and
// volume list. False, with the user told, when another holds the lock or
// the project cannot be read or opened.
bool open_local(session_info* s, project_record* project, wxWindow* parent)
{
    uint32_t kind = project->kind;
    if (volume_zad__lock_is_live(project->path, project->zipped)) {
        tell(wxGetTranslation(s->basic_mode
                                  ? "This project is already locked. (If you crashed out, wait 3 "
                                    "minutes.)"
                                  : "This project is already locked by another user. (If you "
                                    "crashed out, wait 3 minutes.)")
                 .utf8_str(),
             parent);
        return false;
    }
    // A lock that is there but no longer live was left by a session that
    // never closed the project: what it saved is what this open brings back.
    const bool left_open = volume_zad__lock_left_behind(project->path, project->zipped) != 0;
    project_record scratch;
    memset(&scratch, 0, sizeof scratch);
    if (!volume_zad__read_project_xml(s, s->organizer_mode, project->path, project->zipped,
                                      kind == project_kind_file_server, &scratch, nullptr, 0,
                                      parent))
        return false;
    project->phase_count = scratch.phase_count;
    memcpy(project->phases, scratch.phases, sizeof project->phases);
    // A list left by an earlier project would be lost under the new one.
    volume_aux__free_local_volumes(s);
    const char* why = nullptr;
    if (!volume_zad__open_project_why(s, &s->local_volume_count, &s->local_volume_capacity,
                                      &s->local_volumes, 1, project->path, project->zipped,
                                      (int)kind, &why)) {
        volume_aux__free_local_volumes(s);
        std::string text(wxGetTranslation("The project could not be opened:").utf8_str());
        text += "\n";
        text += project->path;
        text += "\n\n";
        text += wxGetTranslation(why ? why : "").utf8_str();
        tell(text.c_str(), parent);
        return false;
    }
    volume_zad__reset_save_flags(s);
    s->recovered_after_unclosed = left_open ? 1 : 0;
    if (left_open)
        trace(s, __LINE__, REPORT_TRACE, "check-out: the project's last session did not close it");
    return true;
}

// Gives back what open_local took after the server refused the check-out:
// the volume list and the lock, which would otherwise keep the project
// from everyone (this user too) for three minutes.
void release_local(session_info* s, const project_record* project)
{
    volume_aux__free_local_volumes(s);
    char lock[2048];
    if (volume_zad__lock_path(project->path, project->zipped, lock, sizeof lock))
        util_unlink(lock);
    trace(s, __LINE__, REPORT_TRACE, "check-out refused: lock released");
}

// Acts on a refusal's reply: an upgrade demand shows the upgrade dialog,
// whose skip button then ends the program.
void handle_refusal(const char* reply, wxWindow* parent)
{
    if (strncmp(reply, "<upgrade>", 9) != 0)
        return;
    int position = 0;
    char tag[TAG_SIZE], text[UPGRADE_SIZE];
    util_next_tag_value(reply, &position, (int)strlen(reply), tag, sizeof tag, text, sizeof text);
    show_upgrade_required(text, 1, parent);
}

// Acts on a grant's reply: a question is shown, a daily message is passed
// on, anything else is ignored.
void handle_grant(session_info* s, const char* reply, wxWindow* parent)
{
    if (strncmp(reply, "<question>", 10) == 0) {
        show_checkout_question(reply, parent);
        return;
    }
    int position = 0, length = (int)strlen(reply);
    char tag[TAG_SIZE], value[VALUE_SIZE];
    if (!util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value) ||
        strcmp(tag, "status") != 0)
        return;
    if (util_next_tag_value(reply, &position, length, tag, sizeof tag, value, sizeof value) &&
        strcmp(tag, "success") == 0 && value[0])
        show_daily_checkout_message(s, value, parent);
}

// The chosen record's fields that make the current project.
void make_current(session_info* s, const project_record* from)
{
    project_record& to = s->project;
    to.project_id = from->project_id;
    to.kind = from->kind;
    to.zipped = from->zipped;
    to.created_by = from->created_by;
    to.created = from->created;
    to.phase_count = from->phase_count;
    for (int i = 0; i < 12; i++)
        util_strncpy(to.phases[i].name, from->phases[i].name, sizeof to.phases[i].name);
    util_strncpy(to.name, from->name, sizeof to.name);
    util_strncpy(to.publisher_url, from->publisher_url, sizeof to.publisher_url);
    util_strncpy(to.publisher_id, from->publisher_id, sizeof to.publisher_id);
    // The whole path: saving, the measurement files and the lock all go by it.
    util_strncpy(to.path, from->path, sizeof to.path);
    util_strncpy(to.bid_date, from->bid_date, sizeof to.bid_date);
    util_strncpy(to.bid_time, from->bid_time, sizeof to.bid_time);
    util_strncpy(to.bid_zone, from->bid_zone, sizeof to.bid_zone);
    util_strncpy(to.note, from->note, sizeof to.note);
    s->project_kind = (int32_t)from->kind;
    s->phase_count = to.phase_count;
    memcpy(s->phases, to.phases, sizeof s->phases);
    s->editable_phase = 0;
}

void remember_for_project_list(session_info* s)
{
    if (!s->config)
        return;
    util_wx_config_write_int64(s->config, "/UserPreferences/Last_Checkout/Storage",
                               s->project_kind);
    util_wx_config_write_int64(s->config, "/UserPreferences/Last_Checkout/Project_ID",
                               s->project.project_id);
    util_wx_config_write_text(s->config, "/UserPreferences/Last_Checkout/Path", s->project.path);
}

// The view flags and the main timer by mode and kind: in basic mode the
// measurements are for viewing only (a server project's volumes too) and
// only a local project needs the timer (to save it and keep its lock).
void set_view_flags(session_info* s)
{
    uint32_t kind = (uint32_t)s->project_kind;
    bool timer = !s->basic_mode || kind == project_kind_local;
    s->view_only_project = s->basic_mode && kind == project_kind_server;
    s->project_read_only = s->basic_mode ? 1 : 0;
    s->phase_read_only = s->project_read_only;
    // The working phase is shown first. A project of one phase never
    // switches phases, so this is its state for good: a state left by an
    // earlier project (its other phase viewed) must not carry over, nor
    // may basic mode measure into the project's stores.
    s->read_only = s->project_read_only;
    if (timer)
        timer_start_continuous(s->timer_main, MAIN_TIMER_PERIOD_MS);
}

// Deletes the plain files directly in `folder` (hidden ones stay), then
// the folder when nothing is left in it.
void remove_old_folder(const char* folder)
{
    wxString path = wxString::FromUTF8(folder);
    wxArrayString files;
    wxDir::GetAllFiles(path, &files, wxEmptyString, wxDIR_FILES);
    for (const wxString& file : files)
        wxRemoveFile(file);
    util_rmdir(folder);
}

} // namespace

bool project_checkout(session_info* s, frame_info* f, view* v, vector* vec,
                      project_record* project, wxWindow* parent)
{
    trace(s, __LINE__, REPORT_TRACE, "top project checkout");
    if (f)
        f->volume_id = -1;
    projects_aux__reset_project_flags(s);
    s->recovered_after_unclosed = 0;
    if (projects_aux__is_external_kind((uint32_t)s->project_kind) || s->basic_mode)
        close_open_document(s, f, v, vec, parent);
    s->last_input_time = projects_check__now();

    if (project->kind == project_kind_old_local &&
        !project_upgrade_to_zad(s, f, project, parent))
        return false;
    // An archive this user may not write is not unpacked, and opened as it
    // is, below, it is refused for editing with the reason.
    if (!volume_aux__unzip_unless_read_only(s, project, parent))
        return false;
    volume_zad__delete_old_reduced(project, s->cache_cleared);

    uint32_t kind = project->kind;
    bool local = kind == project_kind_local || (kind == project_kind_file_server && !s->basic_mode);
    if (local && !open_local(s, project, parent))
        return false;

    if (!s->basic_mode) {
        if (kind == project_kind_server)
            kds_get_project_phases(s, project, parent);
        upload__show_status(s->worker_thread, f, v, vec);
        char status[STATUS_SIZE] = "", reply[REPLY_SIZE] = "";
        if (!kds_checkout_project(s, project->project_id, (int)kind, status, sizeof status, reply,
                                  sizeof reply, parent)) {
            if (local)
                release_local(s, project);
            handle_refusal(reply, parent);
            return false;
        }
        handle_grant(s, reply, parent);
    }
    kds_get_specialty_options(s, parent);
    make_current(s, project);
    remember_for_project_list(s);

    char line[100];
    snprintf(line, sizeof line,
             s->basic_mode ? "Opened project: id = %d, storage = %d"
                           : "Checked out project: id = %d, storage = %d",
             s->project.project_id, (int)kind);
    trace(s, __LINE__, REPORT_TRACE, line);
    set_view_flags(s);
    if (kind == project_kind_local || kind == project_kind_file_server)
        volume_aux__refresh_has_meas(s, 1);
    return true;
}

bool project_upgrade_to_zad(session_info* s, frame_info* f, project_record* project,
                            wxWindow* parent)
{
    wxBusyCursor busy;
    auto fail = [&](const char* code) {
        std::string text(wxGetTranslation("Oops!! There was a problem upgrading a local project "
                                          "to the zad format.")
                             .utf8_str());
        text += "\n";
        text += wxGetTranslation("Please send your progress log to Kendavor support so we can "
                                 "help you recover it.")
                    .utf8_str();
        text += " ";
        text += code;
        tell(text.c_str(), parent);
        return false;
    };
    char folder[1024] = "";
    if (!write_old_local_to_unzipped(s, f, project, folder, sizeof folder))
        return fail("(#1)");
    char old_folder[sizeof project->path];
    util_strncpy(old_folder, project->path, sizeof old_folder);
    if (!volume_zad__read_project_xml(s, s->organizer_mode, folder, 0, 0, project, nullptr, 0,
                                      parent))
        return fail("(#2)");
    s->selected_project.project_id = -1;
    s->selected_project.kind = project_kind_local;
    util_strncpy(s->selected_project.path, folder, sizeof s->selected_project.path);
    remove_old_folder(old_folder);
    return true;
}
