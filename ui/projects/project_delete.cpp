// Deleting a project for good (see project_delete.h).
#include "ui/projects/project_delete.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "projects/project_files.h"
#include "projects/project_lock.h"
#include "ui/projects/projects_dlg.h"
#include "volume/kds_checkout.h"
#include "volume/kds_project.h"
#include "volume/kds_volume.h"
#include "volume/volume_aux.h"
#include "volume/volume_list_free.h"

#include <wx/utils.h>

#include <filesystem>
#include <system_error>

namespace {

void tell(const std::string& text, wxWindow* parent)
{
    MessageBox_replace(text.c_str(), projects_tr("Kendavor").c_str(), MB_OK | MB_ICON_INFORMATION,
                       parent);
}

// Works from the volumes up: the project as a whole is requested away only after each listed
// volume has gone. Nothing is rolled back, so a failure halfway leaves a project with fewer
// volumes.
bool delete_server_project(session_info* s, frame_info* f, view* v, vector* vec,
                           const project_record* p, wxWindow* parent)
{
    char status[101] = "", message[501] = "";
    // A refusal returns here, before there is a list to free or a check-out to give back.
    if (!kds_checkout_project(s, p->project_id, project_kind_server, status, sizeof status,
                              message, sizeof message, parent)) {
        projects_trace(s, __LINE__, "m_delete_project: check-out refused");
        return false;
    }
    // The project is checked in again on every way out, so a failure never
    // leaves it checked out to this user.
    int count = 0;
    // Null and a count of 0 give the freeing call below defined values even when the fetch fails.
    volume_record* volumes = nullptr;
    bool ok = get_server_volumes(s, f, v, vec, &count, &volumes, p->project_id, parent) != 0;
    // `ok` in the condition stops the loop at the first refusal: if the second of five volumes
    // fails, the last three are not tried.
    for (int i = 0; ok && i < count; i++)
        ok = kds_delete_volume(s, volumes[i].volume_id, parent) != 0;
    volume_aux__free_volume_list(&count, &volumes);
    // Stands before the test of `ok` so that success and failure both pass through it; the project
    // is thus checked in before its own deletion is requested.
    kds_checkin_project(s, p->project_id, project_kind_server, parent);
    if (!ok) {
        projects_trace(s, __LINE__, "m_delete_project: a volume could not be deleted");
        return false;
    }
    return kds_delete_project(s, p->project_id, parent) != 0;
}

bool delete_local_project(session_info* s, const project_record* p, wxWindow* parent)
{
    // Tested before the first file is touched, so a refusal leaves the project whole.
    if (volume_zad__lock_is_live(p->path, p->zipped)) {
        projects_trace(s, __LINE__, "m_delete_project: the project is locked");
        tell(projects_tr("This project is open in Kendavor on this or another computer, so it "
                         "was not deleted:\n") +
                 p->path,
             parent);
        return false;
    }
    bool removed = volume_aux__delete_project_files(p) != 0;
    std::error_code error;
    // The path is looked up again, so a reported success alone is not enough. With the error code
    // the lookup doesn't throw, and a path that can't be examined counts as still there.
    if (!removed || std::filesystem::exists(std::filesystem::u8path(p->path), error) || error) {
        projects_trace(s, __LINE__, "m_delete_project: the project's files stay");
        tell(projects_tr("The project's files could not all be deleted:\n") + p->path, parent);
        return false;
    }
    return true;
}

} // namespace

bool m_delete_project(session_info* s, frame_info* f, view* v, vector* vec,
                      const project_record* project, wxWindow* parent)
{
    projects_trace(s, __LINE__, "m_delete_project");
    wxBusyCursor busy;
    if (project->kind == project_kind_server)
        return delete_server_project(s, f, v, vec, project, parent);
    if (project->kind == project_kind_local || project->kind == project_kind_file_server)
        return delete_local_project(s, project, parent);
    return true;
}
