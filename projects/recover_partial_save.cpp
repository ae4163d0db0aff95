// Rebuilding a full archive from a partial save: the documents of A.editing
// and A.newfiles, the measurement files of the partial save and the rest of
// A.editing's. Every failure is silent and leaves the files as they are;
// the archive writer replaces A only with a complete, verified archive.
#include "projects/recover_partial_save.h"

#include "core/records/changed_meas_file.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "projects/project_save.h"
#include "projects/project_xml_read.h"
#include "projects/local_store.h"
#include "volume/volume_list_free.h"
#include "volume/zad_side_files.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <wx/xml/xml.h>

void volume_zad__recover_partial_save(session_info* session, const char* path, int file_server)
{
    const char* log = session ? session->log_path : nullptr;
    report__log(log, "volume_zad", __LINE__, 7, "volume_zad__recover_partial_save", path);
    if (!session)
        return;
    {
        std::unique_ptr<wxXmlDocument> document(load_zipped_zad_xml(session, path));
        wxString partial;
        if (!document || !document->GetRoot() ||
            document->GetRoot()->GetName().Lower() != "project" ||
            !document->GetRoot()->GetAttribute("PartialSave", &partial) || partial.empty())
            return;
    }
    std::string last_save = volume_zad__side_path(path, ".last_save");
    std::string prerecover = volume_zad__side_path(path, ".last_save_prerecover");
    std::string editing = volume_zad__side_path(path, ".editing");
    if (last_save.empty() || prerecover.empty() || editing.empty())
        return;
    if (volume_zad__exists(last_save) && !util_rename_replace(prerecover.c_str(), last_save.c_str()))
        return;
    // Read without the information cache, so that the partial save's own
    // BackupTime is what the backup receives.
    project_record record = {};
    long long backup_time = 0;
    if (!volume_zad__read_project_xml(nullptr, 0, path, 1, file_server, &record, &backup_time, 0,
                                      nullptr))
        return;
    int count = 0, capacity = 0;
    volume_record* volumes = nullptr;
    changed_meas_file* changed = nullptr;
    int changed_count = 0, changed_capacity = 0;
    int ok = volume_zad__open_project(session, &count, &capacity, &volumes, 0, path, 1,
                                      file_server ? 4 : 3);
    int phases = record.phase_count == 0 ? 1 : record.phase_count;
    for (int k = 0; ok && k < count; k++) {
        for (int phase = 0; ok && phase < phases; phase++) {
            char* copy = volume_zad__get_meas_file(path, 1, session->server_cache_path, "zad",
                                                   volumes[k].volume_id, phase, volumes[k].file_base);
            // A member that cannot be taken (damaged, or its working copy
            // not written) ends the rebuild: going on would take the older
            // file of A.editing, and the open would then discard the only
            // copy of the measurements made since.
            if (!copy) {
                report__log(log, "volume_zad", __LINE__, 7, "recover: measurement file not extracted",
                            volumes[k].file_base);
                ok = 0;
            } else if (volume_zad__exists(copy)) {
                ok = util_array_reserve(changed_count + 1, &changed, &changed_capacity);
                if (ok)
                    changed[changed_count++] = changed_meas_file{volumes[k].volume_id, phase};
            }
            free(copy);
        }
    }
    if (ok)
        ok = volume_zad__save_to_zip(session, path, path, 1, &record, 0, count, volumes,
                                     changed_count, changed, nullptr);
    volume_aux__free_volume_list(&count, &volumes);
    free(changed);
    if (!ok) {
        report__log(log, "volume_zad", __LINE__, 7, "recover: stopped, copies kept", path);
        return;
    }
    volume_aux__backup_or_delete(path, editing.c_str(), backup_time);
}
