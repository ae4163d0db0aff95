// The bulk archive of projects (see bulk_archive.h).
#include "ui/projects/bulk_archive.h"

#include "app/generic_list.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "core/wx/util_wx_folders.h"
#include "imaging/file_cache_front.h"
#include "projects/project_export.h"
#include "projects/project_files.h"
#include "projects/zad_copy_from_server.h"
#include "ui/projects/bulk_archive_rules.h"
#include "ui/projects/project_delete.h"
#include "ui/projects/projects_dlg.h"
#include "ui/session/project_checkout.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

const char* const FOLDER_KEY = "/UserPreferences/Archive_Projects_Folder";
const char* const CAPTION = "Kendavor Projects";

// Server projects exported between two clearings of the sheet cache.
const int SERVER_PROJECTS_PER_CACHE_CLEAR = 7;

// The state of one run, passed by reference through the helpers. The first five members are filled
// by position in projects_archive__do_bulk, so their order matters; the others start from their
// defaults.
struct bulk_run {
    session_info* s;
    frame_info* f;
    view* v;
    vector* vec;
    wxWindow* parent;
    std::string folder;
    int selected = 0;
    int archived = 0;
    int errors = 0;
    // Counts exports tried, including failed ones, since the last clearing of the cache.
    int server_since_clear = 0;
    bool low_storage_accepted = false;
};

// Does nothing when the parent is not a frame. Update paints the text at once, because the long
// call that follows would otherwise hold the repaint back.
void status(const bulk_run& run, const std::string& text)
{
    if (auto* frame = dynamic_cast<wxFrame*>(run.parent)) {
        frame->SetStatusText(wxString::FromUTF8(text));
        frame->Update();
    }
}

// Any answer other than Yes counts as no.
bool ask(const std::string& question, wxWindow* parent)
{
    return MessageBox_replace(question.c_str(), projects_tr(CAPTION).c_str(),
                              MB_YES_NO | MB_ICON_QUESTION, parent) == MB_YES;
}

// The output folder, chosen, made and remembered; empty when the user
// cancelled or it could not be made (the user has been told).
std::string choose_folder(session_info* s, wxWindow* parent)
{
    char last[1024] = "";
    util_wx_config_read_text(s->config, FOLDER_KEY, last, sizeof last, "");
    wxDirDialog chooser(parent, wxGetTranslation("Select Archive Projects Output Folder"),
                        wxString::FromUTF8(last));
    if (chooser.ShowModal() != wxID_OK) {
        projects_trace(s, __LINE__, "projects_archive__do_bulk, user cancelled");
        return std::string();
    }
    const wxString folder = chooser.GetPath();
    // The folder is tested again after Mkdir instead of relying on its result, so one check covers
    // both a folder that existed and one just made.
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    if (!wxFileName::DirExists(folder)) {
        MessageBox_replace(projects_tr("Output Folder could not be created").c_str(),
                           projects_tr(CAPTION).c_str(), MB_OK | MB_ICON_INFORMATION, parent);
        projects_trace(s, __LINE__, "projects_archive__do_bulk, failed to create directory");
        return std::string();
    }
    const std::string chosen = folder.utf8_string();
    // Reached only for a folder that exists, so a failed choice never replaces the remembered one.
    util_wx_config_write_text(s->config, FOLDER_KEY, chosen.c_str());
    return chosen;
}

// An archive project unpacked into a folder for its export: the archive's
// path and time, so that a failed export can put it back as it was.
struct unpacked_archive {
    std::string path; // empty when the project was not an archive
    long long time = 0;
};

// Older local projects become folder projects first; false when that
// failed (the run stops there).
bool prepare(bulk_run& run, project_record* project, unpacked_archive* unpacked)
{
    // Works on the caller's copy of the record, which the upgrade or the unpacking may change.
    // Kinds that need no preparation return true untouched.
    if (project->kind == project_kind_old_local)
        return project_upgrade_to_zad(run.s, run.f, project, run.parent);
    if (project->kind == project_kind_local && project->zipped) {
        // Path and time are read before the unpacking, which is handed the record and the archive.
        // They are what a later undo needs to restore the file.
        const std::string archive = project->path;
        const long long time = util_file_mtime(archive.c_str());
        if (volume_aux__unzip_local_project(run.s, project, run.parent) != 1)
            return false;
        // Filled in only after a successful unpacking, so a non-empty path means there is a backup
        // to put back or to drop.
        unpacked->path = archive;
        unpacked->time = time;
    }
    return true;
}

bool export_project(bulk_run& run, const project_record& project)
{
    if (project.kind == project_kind_server) {
        // Counted before the copy, so that a failed one also brings the clearing of the cache
        // nearer.
        run.server_since_clear++;
        // The progress number is one more than the projects archived so far: with 2 of 5 done, 3
        // and 5 are passed.
        return volume_zad_copy__server_to_zad(run.s, run.f, run.v, run.vec, &project, false, true,
                                              run.folder.c_str(), run.archived + 1, run.selected,
                                              dynamic_cast<wxFrame*>(run.parent));
    }
    // Nothing returns between the begin and end of the busy cursor, which must stay paired.
    wxBeginBusyCursor();
    status(run, projects_tr(project.kind == project_kind_local
                                ? "Exporting and Verifing Local Project: "
                                : "Exporting and Verifing File Server Project: ") +
                    project.name);
    const bool done = __zad_export(run.s, &project, run.folder.c_str(), run.parent);
    wxEndBusyCursor();
    return done;
}

// Exports first and deletes only after the export reported success. Each call raises exactly one
// of archived and errors, so the two add up to the number of projects that got this far.
void archive_one(bulk_run& run, const project_record& project, const unpacked_archive& unpacked)
{
    if (!export_project(run, project)) {
        projects_trace(run.s, __LINE__,
                       project.kind == project_kind_server
                           ? "projects_archive_do_bulk, server project copy/verify failed"
                           : "projects_archive_do_bulk, local project copy/verify failed");
        run.errors++;
        // The project stays where it was, in the form it had: an archive
        // left as its unpacked folder beside a backup would take twice its
        // room and no longer be the file the user knows.
        if (!unpacked.path.empty() &&
            !volume_aux__undo_unzip(unpacked.path.c_str(), project.path, unpacked.time,
                                    run.s->log_path))
            projects_trace(run.s, __LINE__, "projects_archive_do_bulk, archive not put back");
        return;
    }
    // The export is checked whole: the archive's backup copy is not needed.
    if (!unpacked.path.empty())
        volume_aux__drop_unzip_backup(unpacked.path.c_str(), run.s->log_path);
    status(run, projects_tr("Deleting Project: ") + project.name);
    // A project whose delete fails counts as an error even though its export is already in the
    // output folder.
    if (m_delete_project(run.s, run.f, run.v, run.vec, &project, run.parent)) {
        run.archived++;
        return;
    }
    projects_trace(run.s, __LINE__,
                   project.kind == project_kind_server
                       ? "projects_archive_do_bulk, delete server project failed"
                   : project.kind == project_kind_local
                       ? "projects_archive_do_bulk, delete local project failed"
                       : "projects_archive_do_bulk, delete file server project failed");
    run.errors++;
}

// The user may keep going on a nearly full disk once per run.
bool storage_allows(bulk_run& run)
{
    // Once the user has accepted low storage, the disk is no longer measured and the question does
    // not return in this run.
    if (run.low_storage_accepted ||
        !bulk_archive__storage_low(util_wx_disk_used_percent(run.folder.c_str())))
        return true;
    if (!ask(bulk_archive__storage_question(run.archived, run.selected), run.parent)) {
        projects_trace(run.s, __LINE__, "projects_archive__do_bulk, user stopped on low space");
        return false;
    }
    run.low_storage_accepted = true;
    return true;
}

// A cancel answered at the main window's close: no summary.
void quiet_stop(session_info* s)
{
    // Input must be allowed again here, since the run blocked it at its start. The archiving flag
    // is already 0 when this is called.
    s->archiving_cancel = 0;
    s->input_allowed = 1;
}

} // namespace

void projects_archive__do_bulk(session_info* s, frame_info* f, view* v, vector* vec,
                               KendavorGenericList* list, wxWindow* parent)
{
    if (!s || !list)
        return;
    // The rows are copied out before any work, because deleting projects and yielding to events
    // may change the list or its selection during the run.
    std::vector<long> rows;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    bulk_run run{s, f, v, vec, parent};
    run.selected = (int)rows.size();
    projects_trace(s, __LINE__, "projects_archive__do_bulk, top");
    if (!ask(bulk_archive__question(run.selected), parent)) {
        projects_trace(s, __LINE__, "projects_archive_do_bulk, user cancelled");
        return;
    }
    run.folder = choose_folder(s, parent);
    if (run.folder.empty())
        return;
    // Set only after both questions are answered, so a cancel before this point has nothing to
    // undo. Every way out from here on has to allow input again, either through quiet_stop or
    // before the summary.
    s->input_allowed = 0;
    s->archiving = 1;
    for (long row : rows) {
        const long index = (long)list->GetItemData(row);
        // The index comes from the list's item data and is checked against the session's current
        // list, which may have shrunk since the rows were filled. A mismatch ends the run.
        if (index < 0 || index >= s->project_count || !s->project_list) {
            projects_trace(s, __LINE__, "projects_archive__do_bulk, unexpected error");
            break;
        }
        // A copy: deleting and upgrading may rebuild the session's list.
        project_record project = s->project_list[index];
        char line[80];
        snprintf(line, sizeof line, "bulk_archive, project id = %d", project.project_id);
        projects_trace(s, __LINE__, line);
        if (!storage_allows(run))
            break;
        // Renewed for every project, so a long run without key or mouse does not look like an idle
        // session.
        s->last_input_time = (int64_t)time(nullptr);
        unpacked_archive unpacked;
        // A failed preparation stops the whole run without counting as an error; the summary still
        // reports what was done before it.
        if (!prepare(run, &project, &unpacked))
            break;
        archive_one(run, project, unpacked);
        projects_trace(s, __LINE__, "calling wxYield");
        // Lets waiting events run between projects. One of them may clear s->archiving, which is
        // why the flag is tested straight after.
        wxYield();
        projects_trace(s, __LINE__, "back from wxYield");
        if (!s->archiving) {
            quiet_stop(s);
            return;
        }
        // With the limit of 7, the cache is cleared after the seventh server project and counting
        // starts again at 0. Local and file server projects do not count.
        if (run.server_since_clear >= SERVER_PROJECTS_PER_CACHE_CLEAR) {
            volume_cache__clear_disk(s);
            run.server_since_clear = 0;
        }
    }
    // The breaks above skip the test inside the loop, so a cancel that came during a question or a
    // preparation is caught here.
    if (!s->archiving) {
        quiet_stop(s);
        return;
    }
    status(run, std::string());
    projects_trace(s, __LINE__, "projects_archive_do_bulk, done with loop");
    const std::string summary = bulk_archive__summary(run.selected, run.archived, run.errors);
    // Both flags are reset before the message box, which waits for the user, so the session does
    // not count as archiving while the summary is open.
    s->input_allowed = 1;
    s->archiving = 0;
    MessageBox_replace(summary.c_str(), projects_tr("Kendavor Archive").c_str(),
                       MB_OK | MB_ICON_INFORMATION, parent);
}
