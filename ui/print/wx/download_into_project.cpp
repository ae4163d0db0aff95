// Downloading an internet project's checked documents into a project of
// the user's own (see download_into_project.h).
#include "ui/print/wx/download_into_project.h"

#include "app/kendavor_app.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_yield_check_cancel.h"
#include "core/records/import_file_entry.h"
#include "core/records/new_document_entry.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "projects/local_volumes.h"
#include "projects/spec_pdf.h"
#include "ui/documents/bridge_import_upload.h"
#include "ui/documents/volume_import.h"
#include "ui/print/download_words.h"
#include "ui/session/project_checkout.h"
#include "volume/download_files.h"
#include "volume/kds_volume.h"
#include "volume/projects_aux.h"

#include <cstdlib>
#include <string>

namespace {

// Copies the checked documents of an open internet project into one of the user's projects, one
// file at a time. The target is checked out first, then the internet volumes are walked in order,
// each as a specification document or as a plan volume with sheets. Every file is fetched, added
// to the target and then reported to the checks, and the first failure or cancel ends the walk.
// Clean-up runs on each of these endings: held documents are added or uploads resumed, and only
// then is the internet volume list unloaded.
void trace(const session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_download", line, 7, text, nullptr);
}

// What one volume came to. Anything but STEP_DONE stops the run; a volume with nothing to fetch is
// STEP_DONE too. STEP_FAILED comes with a failure line, STEP_CANCELLED without one.
enum step { STEP_DONE, STEP_FAILED, STEP_CANCELLED };

// The state of one run, shared by its steps. The internet volumes stay in the session and are read
// by index, so they must not be unloaded before the last step. finish() has to be called once the
// walk ends, as there is no destructor to do it.
struct into_run {
    KendavorFrame* frame;
    download_checks& checks;
    session_info* s;
    wxWindow* parent;
    bool server;               // the target is a server project
    new_document_list pending; // a local target's documents still to add
    // Goes up after each file that was added, across volumes: two documents followed by three
    // sheets are fetched as 1 to 5. Unchecked files do not use up a number.
    int counter = 1;           // the status text's running number
    std::string failure;       // what stopped the run, for the closing message

    // Keeps the line naming what stopped the run: sheet `sheet` of internet
    // volume `i` (-1: the volume itself or its document) and what befell it.
    void failed(int i, int sheet, const char* what)
    {
        const volume_record& volume = s->kdv_volumes[i];
        // A negative sheet passes no description, so the line names the volume alone.
        failure = download_failure_line(
            volume.name, sheet >= 0 ? volume.sheets[sheet].description : nullptr, what, "");
        trace(s, __LINE__, failure.c_str());
    }

    // Gives the window a chance to handle a press of the close button before the next fetch.
    // `text` is logged only when the run is to stop.
    bool cancelled_in_yield(const char* text)
    {
        trace(s, __LINE__, "calling yield");
        if (yield_check_cancel()) {
            trace(s, __LINE__, text);
            return true;
        }
        trace(s, __LINE__, "back from yield");
        return false;
    }

    // Catches a cancel that came during the fetch. Callers ask this before they look at the fetch
    // result, so a transfer broken off by the user counts as cancelled and not as failed. The flag
    // stays set here and is cleared at the end of the run.
    bool cancelled_after_fetch()
    {
        if (!download_cancel)
            return false;
        trace(s, __LINE__, "stopping because g_cancel_dl is set");
        return true;
    }

    // Fetches and adds one specification document. One that is not checked returns STEP_DONE, so
    // the walk goes on to the next volume.
    step document(int i)
    {
        const volume_record& volume = s->kdv_volumes[i];
        char label[1024];
        download_volume_label(volume, true, label, sizeof label);
        if (checks.document_state(i, label) != 2)
            return STEP_DONE;
        if (cancelled_in_yield("back from yield, returned true (user cancelled), aborting"))
            return STEP_CANCELLED;
        char address[2048] = "", path[1024] = "";
        // A result of 1 is not enough: an empty path would leave nothing to add, so it counts as a
        // failed fetch.
        bool fetched = volume_aux__download_file(s, i, 0, counter, address, path, sizeof path,
                                                 frame, parent) == 1 &&
                       path[0];
        if (cancelled_after_fetch())
            return STEP_CANCELLED;
        if (!fetched) {
            trace(s, __LINE__, "stopping, spec download failed");
            failed(i, -1, "could not be fetched");
            return STEP_FAILED;
        }
        if (volume_aux__add_spec_pdf(s, volume.name, address, path, &pending, frame, parent) !=
            1) {
            trace(s, __LINE__, "stopping, spec save failed");
            failed(i, -1, "could not be added to the project");
            return STEP_FAILED;
        }
        // Reported only after the add, so a document that failed or was cancelled is not taken for
        // done.
        checks.document_done(i, label, true);
        counter++;
        return STEP_DONE;
    }

    // Makes the plan volume of the target project that the sheets of
    // internet volume `i` go into: `target` gets its id and name, `index`
    // its place in a local target's volume list (-1 for a server target).
    bool make_volume(int i, volume_record* target, int* index)
    {
        const volume_record& volume = s->kdv_volumes[i];
        *target = volume_record{};
        util_strncpy(target->name, volume.name, sizeof target->name);
        *index = -1;
        // The server gives the new volume its id, and a value of 0 or below means that it was not
        // made. `index` stays -1, which tells the import that there is no local list entry.
        if (server) {
            target->volume_id = kds_new_volume(s, s->project.project_id, volume.name, "", parent);
            return target->volume_id > 0;
        }
        // The documents held so far are added first, so they enter the project ahead of the new
        // volume.
        volume_aux__flush_new_files(s, &pending);
        const int id = volume_aux__new_local_volume(s, index, volume.name);
        // Both results must be usable, since the index is later used for the local list: with 3
        // local volumes, 0 to 2 pass and 3 is refused.
        if (id <= 0 || *index < 0 || *index >= s->local_volume_count)
            return false;
        target->volume_id = id;
        return true;
    }

    // Imports the checked sheets of one plan volume, one by one. A stop in the middle leaves the
    // sheets already imported in the project; nothing here takes them out again.
    step plan_volume(int i)
    {
        const volume_record& volume = s->kdv_volumes[i];
        // Nothing to fetch, but the volume still counts as reached, so an empty one does not turn
        // the run into an error.
        if (volume.sheet_count <= 0 || !volume.sheets)
            return STEP_DONE;
        char label[1024];
        download_volume_label(volume, true, label, sizeof label);
        checks.volume_reached(i, label);
        volume_record target{};
        int index = -1;
        // The target volume is made at the first checked sheet and reused afterwards. With sheets
        // 2 and 4 checked it is made at j = 2 and taken again at j = 4; with none checked it is
        // not made at all.
        bool made = false;
        for (int j = 0; j < volume.sheet_count; j++) {
            if (!checks.sheet_checked(i, j))
                continue;
            if (!made) {
                if (!make_volume(i, &target, &index)) {
                    trace(s, __LINE__, "stopping, error creating new volume");
                    failed(i, -1, "could not be made a volume of the project");
                    return STEP_FAILED;
                }
                made = true;
            }
            if (cancelled_in_yield("back from yield, aborting"))
                return STEP_CANCELLED;
            // Starts zeroed for each sheet, so no path or address of the sheet before can be taken
            // for this one's.
            import_file_entry entry{};
            bool fetched = volume_aux__download_file(s, i, j, counter, entry.source_url,
                                                     entry.path, sizeof entry.path, frame,
                                                     parent) == 1 &&
                           entry.path[0];
            if (cancelled_after_fetch())
                return STEP_CANCELLED;
            if (!fetched) {
                trace(s, __LINE__, "stopping, sheet download failed");
                failed(i, j, "could not be fetched");
                return STEP_FAILED;
            }
            util_strncpy(entry.name, volume.sheets[j].description, sizeof entry.name);
            // Passes a single entry, so that a failure can be told for exactly this sheet. `index`
            // and `target` name the volume made above, in the local list or by its server id.
            if (!volume_import__add_files_to_plan_volume(s, false, &entry, 1, index, &target,
                                                         false, s->no_kdi, true, false, true,
                                                         frame)) {
                trace(s, __LINE__, "stopping, sheet add to volume failed");
                failed(i, j, "could not be added to the project");
                return STEP_FAILED;
            }
            checks.sheet_done(i, j, true);
            counter++;
        }
        return STEP_DONE;
    }

    // After the last volume, a stop or a cancel: uploads go on, a local
    // target takes the documents kept for it.
    void finish()
    {
        if (server)
            upload__resume(s);
        else
            volume_aux__flush_new_files(s, &pending);
        // The list owns its entries. It is reset after the free so that it no longer points at
        // released memory.
        std::free(pending.entries);
        pending = new_document_list{};
    }
};

} // namespace

download_result download_into_project(KendavorFrame* frame, download_checks& checks,
                                      std::string* failure)
{
    session_info* s = &frame->session_info;
    wxWindow* parent = frame->DLG_DownloadExport;
    // A copy, so the target record does not depend on what the check-out changes in the session.
    project_record target = s->kdv_server_project;
    // The internet project's marker goes before the check-out, so that the
    // check-out does not unload its volume list, which the run reads.
    const int64_t marker = s->kdv_loaded;
    s->kdv_loaded = 0;
    if (!project_checkout(s, &frame->frame_info, &frame->view, &frame->vector, &target,
                          parent)) {
        trace(s, __LINE__, "unexpected error, could not check out project");
        // The check-out failed, so the marker is put back and the internet project counts as open
        // again.
        s->kdv_loaded = marker;
        MessageBox_replace("Error", app_title(s->organizer_mode, "Download"),
                           MB_OK | MB_ICON_INFORMATION, parent);
        return DOWNLOAD_RESULT_NOTHING;
    }
    into_run run{frame, checks, s, parent, target.kind == 1, new_document_list{}};
    // Matched by upload__resume in finish(), which each path from here on reaches.
    if (run.server)
        upload__pause(s);
    int reached = 0;
    step result = STEP_DONE;
    // The condition on `result` ends the walk at the first failure or cancel, and that volume is
    // not counted as reached. With 4 volumes and a failure in the third, reached is 2 and the run
    // ends as an error.
    for (int i = 0; i < s->kdv_volume_count && result == STEP_DONE; i++) {
        const volume_record& volume = s->kdv_volumes[i];
        // A volume that is not present is passed over and still counted.
        if (download_volume_present(volume, true))
            result = volume.spec ? run.document(i) : run.plan_volume(i);
        if (result == STEP_DONE)
            reached++;
    }
    // Taken before the unload below, because the comparison at the end must not depend on a list
    // that is gone by then.
    const int count = s->kdv_volume_count;
    if (result == STEP_FAILED && failure)
        *failure = run.failure;
    // Comes before the unload and before the result is looked at, so a failed or cancelled run
    // also adds its held documents or resumes uploads.
    run.finish();
    projects_aux__unload_kdv(s, 1);
    if (result == STEP_CANCELLED) {
        // Left set, the flag would stop the next run after its first fetch.
        download_cancel = 0;
        return DOWNLOAD_RESULT_CANCELLED;
    }
    return reached == count ? DOWNLOAD_RESULT_COMPLETE : DOWNLOAD_RESULT_ERROR;
}
