// Reading the download target's volumes (see download_target.h).
#include "ui/print/download_target.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "ui/print/download_request.h"
#include "volume/kds_checkout.h"
#include "volume/volume_aux.h"
#include "volume/zad_store.h"

namespace {

void trace(const session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_download", line, 7, text, nullptr);
}

// Reads a server project's volumes and the sheets of its plan volumes into
// the request. The project is checked out meanwhile, as the server wants
// for reading another project's lists, and given back whatever happens.
bool read_server_target(session_info* s, frame_info* f, view* v, vector* vec,
                        const project_record& target, wxWindow* parent)
{
    download_request& request = download_request_now();
    char status[101] = "", reply[501] = "";
    // A failed checkout returns at once: there is nothing to give back, and the caller has already
    // freed the old volumes.
    if (kds_checkout_project(s, target.project_id, 1, status, sizeof status, reply, sizeof reply,
                             parent) != 1) {
        trace(s, __LINE__, "unexpected error, could not checkout project");
        return false;
    }
    // The result is kept rather than returned, so that both outcomes pass the check-in below.
    bool read = get_server_volumes(s, f, v, vec, &request.target_volume_count,
                                   &request.target_volumes, target.project_id, parent) == 1;
    if (!read) {
        trace(s, __LINE__, "unexpected error, could not get server volume list");
    } else {
        for (int i = 0; i < request.target_volume_count; i++) {
            volume_record& volume = request.target_volumes[i];
            // A volume with a spec_file_id is a single document and has no sheets to ask for.
            if (volume.spec_file_id == 0)
                get_server_sheets(s, volume.volume_id, &volume.sheets, &volume.sheet_count,
                                  parent);
        }
    }
    kds_checkin_project(s, target.project_id, 1, parent);
    // Frees whatever a failed read may have left behind, so that the dialog does not find half a
    // list in the request.
    if (!read)
        volume_aux__free_volumes(&request.target_volume_count, &request.target_volumes);
    return read;
}

} // namespace

bool download_read_target(session_info* s, frame_info* f, view* v, vector* vec,
                          wxWindow* parent)
{
    download_request& request = download_request_now();
    // Done before the kind is looked at, so the volumes of an earlier opening go even when the new
    // target is of a kind that reads nothing.
    volume_aux__free_volumes(&request.target_volume_count, &request.target_volumes);
    // A copy, so `target` stays the same during the calls below, which are handed the session as
    // well.
    const project_record target = s->kdv_server_project;
    if (target.kind == 1)
        return read_server_target(s, f, v, vec, target, parent);
    if (target.kind == 3 || target.kind == 4) {
        // Needed for the call alone; the request keeps the count and the list.
        int capacity = 0;
        volume_zad__open_project(s, &request.target_volume_count, &capacity,
                                 &request.target_volumes, 0, target.path, target.zipped,
                                 target.kind);
    }
    return true;
}
