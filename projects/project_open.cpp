// Opening a local project, with or without its lock.
#include "projects/project_open.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "projects/folder_changes.h"
#include "projects/project_lock.h"
#include "projects/project_xml_read.h"
#include "projects/recover_partial_save.h"
#include "volume/zad_side_files.h"
#include "projects/zip_member.h"
#include "volume/volume_list_free.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <wx/xml/xml.h>

namespace {

const char* log_of(const session_info* session)
{
    return session ? session->log_path : nullptr;
}

// 1 when the document's root carries a non-empty PartialSave attribute.
int marked_partial(wxXmlDocument* document)
{
    wxString value;
    return document && document->GetRoot() &&
                   document->GetRoot()->GetAttribute("PartialSave", &value) && !value.empty()
               ? 1
               : 0;
}

// Takes the lock of the project at `path`: 0 while another holds it live or
// when it cannot be touched.
int take_lock(const char* path, int archive)
{
    char lock_path[4200];
    if (!volume_zad__lock_path(path, archive, lock_path, sizeof lock_path))
        return 0;
    if (volume_zad__lock_is_live(path, archive))
        return 0;
    return util_touch(lock_path);
}

int parse_into(wxXmlDocument* document, int* count, int* capacity, volume_record** volumes)
{
    if (!document)
        return 0;
    return volume_zad__read_volume_list(document, count, capacity, volumes);
}

// Puts the side files of the archive in order before it is read for
// editing. 0 when the open must stop with every copy kept.
int settle_side_files(session_info* session, const char* path, int kind)
{
    const char* log = log_of(session);
    std::string editing = volume_zad__side_path(path, ".editing");
    std::string newfiles_tmp = volume_zad__side_path(path, ".newfiles_tmp");
    std::string newfiles = volume_zad__side_path(path, ".newfiles");
    std::string last_save = volume_zad__side_path(path, ".last_save");
    if (editing.empty() || newfiles_tmp.empty() || newfiles.empty() || last_save.empty())
        return 0;
    if (volume_zad__exists(editing))
        volume_zad__recover_partial_save(session, path, kind == 4 ? 1 : 0);
    std::vector<std::string> copies;
    for (const std::string& side : {editing, newfiles, last_save})
        if (volume_zad__exists(side))
            copies.push_back(side);
    // The side files may be the only complete copies: they go only once A
    // is verified whole and full. Without them A must still be a readable
    // full save before anything is deleted.
    int full = 0;
    if (!copies.empty()) {
        full = volume_zad__archive_is_full_save(path);
    } else {
        std::unique_ptr<wxXmlDocument> document(load_zipped_zad_xml(session, path));
        full = document && !marked_partial(document.get());
    }
    if (!full) {
        std::string names;
        for (const std::string& copy : copies)
            names += (names.empty() ? "" : ", ") + copy;
        report__log(log, "volume_zad", __LINE__, 7,
                    "open: archive is not a whole full save, copies kept:", names.c_str());
        return 0;
    }
    for (const std::string& side : {editing, newfiles_tmp, newfiles, last_save}) {
        if (volume_zad__exists(side) && !util_unlink(side.c_str())) {
            report__log(log, "volume_zad", __LINE__, 7, "open: cannot delete", side.c_str());
            return 0;
        }
    }
    return 1;
}

} // namespace

int volume_zad__archive_is_full_save(const char* path)
{
    std::vector<std::string> names;
    if (!zip_archive_is_whole(path, &names))
        return 0;
    std::unique_ptr<wxXmlDocument> document(load_zipped_zad_xml(nullptr, path));
    if (!document || marked_partial(document.get()))
        return 0;
    int count = 0, capacity = 0;
    volume_record* volumes = nullptr;
    int ok = volume_zad__read_volume_list(document.get(), &count, &capacity, &volumes);
    std::sort(names.begin(), names.end());
    auto held = [&names](const char* name) {
        return std::binary_search(names.begin(), names.end(), std::string(name));
    };
    for (int i = 0; ok && i < count; i++) {
        const volume_record& volume = volumes[i];
        if (volume.is_spec)
            ok = held(volume.file_base);
        for (int j = 0; ok && !volume.is_spec && j < volume.sheet_count; j++)
            ok = held(volume.sheets[j].file_name);
    }
    volume_aux__free_volume_list(&count, &volumes);
    return ok;
}

int volume_zad__open_project(session_info* session, int* volume_count, int* volume_capacity,
                             volume_record** volumes, int with_lock, const char* path,
                             int archive, int kind)
{
    *volume_count = 0;
    *volume_capacity = 0;
    *volumes = nullptr;
    const char* log = log_of(session);
    report__log(log, "volume_zad", __LINE__, 7, "volume_zad__open_project", path);
    if (!path || !path[0])
        return 0;
    if (with_lock && !take_lock(path, archive)) {
        report__log(log, "volume_zad", __LINE__, 7, "open: locked", path);
        return 0;
    }
    if (!archive) {
        // File changes a crash interrupted are finished first, so that the
        // folder holds the files its project.xml names.
        if (with_lock)
            volume_zad__finish_folder_changes(path, log);
        std::unique_ptr<wxXmlDocument> document(volume_zad__load_folder_xml(path));
        return parse_into(document.get(), volume_count, volume_capacity, volumes);
    }
    if (with_lock && !settle_side_files(session, path, kind))
        return 0;
    std::unique_ptr<wxXmlDocument> document(load_zipped_zad_xml(session, path));
    if (with_lock && marked_partial(document.get())) {
        // A partial save alone lacks the project's documents: opening it
        // would show its sheets missing and the next save would lose them.
        report__log(log, "volume_zad", __LINE__, 7,
                    "open: archive holds only a partial save and no copy to rebuild it from", path);
        return 0;
    }
    return parse_into(document.get(), volume_count, volume_capacity, volumes);
}
