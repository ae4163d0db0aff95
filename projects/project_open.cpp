// Opening a local project, with or without its lock.
#include "projects/project_open.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "projects/folder_changes.h"
#include "projects/project_lock.h"
#include "projects/project_xml_read.h"
#include "projects/recover_partial_save.h"
#include "volume/zad_side_files.h"
#include "projects/zip_member.h"
#include "projects/zip_tail_repair.h"
#include "volume/volume_list_free.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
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

const char* const WHY_LOCKED =
    "This project is already locked by another user. (If you crashed out, wait 3 minutes.)";
const char* const WHY_NO_LOCK =
    "Its lock file could not be written (the folder may be read-only or the disk full).";
const char* const WHY_NOT_REBUILT =
    "Its last session ended before the project was saved whole, and it could not be rebuilt. "
    "Nothing was deleted: the copies beside it (.editing, .newfiles, .last_save) are kept.";
const char* const WHY_READ_ONLY =
    "Its file is read-only, so the work of this session could not be saved into it. "
    "Make the file writable to open the project.";
const char* const WHY_SIDE_FILE = "A file its last session left beside it could not be removed.";
const char* const WHY_PARTIAL =
    "It holds only a partial save, and the complete copy it was saved from is missing.";
const char* const WHY_UNREADABLE = "Its description (project.xml) is damaged or cannot be read.";

// Takes the lock of the project at `path` into `lock_path`: null, or why
// not (another holds it live, an archive this user may not write, or the
// lock cannot be touched).
const char* take_lock(const char* path, int archive, char* lock_path, int size)
{
    if (!volume_zad__lock_path(path, archive, lock_path, size))
        return WHY_NO_LOCK;
    if (volume_zad__lock_is_live(path, archive))
        return WHY_LOCKED;
    // Every save of an archive writes its copies with the archive's own
    // mode, so one this user may not write would refuse every save of the
    // session, and the work would only be found missing at the close.
    if (archive && volume_zad__archive_is_read_only(path))
        return WHY_READ_ONLY;
    return util_touch(lock_path) ? nullptr : WHY_NO_LOCK;
}

// Puts A.editing back as A when A is missing and A.editing is a whole full
// save (the caller holds the lock or found none live). 1 when restored.
int restore_editing(const char* path, const char* log)
{
    std::string editing = volume_zad__side_path(path, ".editing");
    if (editing.empty() || volume_zad__exists(path) || !volume_zad__exists(editing))
        return 0;
    if (!volume_zad__archive_is_full_save(editing.c_str())) {
        report__log(log, "volume_zad", __LINE__, 7, "restore: editing copy is not whole",
                    editing.c_str());
        return 0;
    }
    if (!util_rename_new(path, editing.c_str()))
        return 0;
    util_sync_folder_of(path);
    report__log(log, "volume_zad", __LINE__, 7, "restored the archive from its editing copy", path);
    return 1;
}

const char* parse_into(wxXmlDocument* document, int* count, int* capacity, volume_record** volumes)
{
    if (!document || !volume_zad__read_volume_list(document, count, capacity, volumes))
        return WHY_UNREADABLE;
    return nullptr;
}

// Puts the side files of the archive in order before it is read for
// editing: null, or why the open must stop with every copy kept.
const char* settle_side_files(session_info* session, const char* path, int kind)
{
    const char* log = log_of(session);
    std::string editing = volume_zad__side_path(path, ".editing");
    std::string newfiles_tmp = volume_zad__side_path(path, ".newfiles_tmp");
    std::string newfiles = volume_zad__side_path(path, ".newfiles");
    std::string last_save = volume_zad__side_path(path, ".last_save");
    if (editing.empty() || newfiles_tmp.empty() || newfiles.empty() || last_save.empty())
        return WHY_UNREADABLE;
    restore_editing(path, log);
    // A.newfiles cut by a power cut while a document was appended is
    // closed again before anything reads it: the documents it held stay.
    if (volume_zad__exists(newfiles) && zip_tail_repair(newfiles.c_str()) == ZIP_TAIL_MENDED)
        report__log(log, "volume_zad", __LINE__, 7, "open: new files archive closed again after a cut",
                    newfiles.c_str());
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
    bool partial_alone = false;
    if (!copies.empty()) {
        full = volume_zad__archive_is_full_save(path);
    } else {
        std::unique_ptr<wxXmlDocument> document(load_zipped_zad_xml(session, path));
        full = document && !marked_partial(document.get());
        partial_alone = document && !full;
    }
    if (!full) {
        std::string names;
        for (const std::string& copy : copies)
            names += (names.empty() ? "" : ", ") + copy;
        report__log(log, "volume_zad", __LINE__, 7,
                    "open: archive is not a whole full save, copies kept:", names.c_str());
        if (partial_alone)
            return WHY_PARTIAL;
        return copies.empty() ? WHY_UNREADABLE : WHY_NOT_REBUILT;
    }
    for (const std::string& side : {editing, newfiles_tmp, newfiles, last_save}) {
        if (volume_zad__exists(side) && !util_unlink(side.c_str())) {
            report__log(log, "volume_zad", __LINE__, 7, "open: cannot delete", side.c_str());
            return WHY_SIDE_FILE;
        }
    }
    return nullptr;
}

// Opens the volume list as volume_zad__open_project does: null, or why
// not. A lock it took stays taken either way.
const char* open_volume_list(session_info* session, int* volume_count, int* volume_capacity,
                             volume_record** volumes, int with_lock, const char* path,
                             int archive, int kind)
{
    const char* log = log_of(session);
    if (!archive) {
        // File changes a crash interrupted are finished first, so that the
        // folder holds the files its project.xml names.
        if (with_lock)
            volume_zad__finish_folder_changes(path, log);
        std::unique_ptr<wxXmlDocument> document(volume_zad__load_folder_xml(path));
        return parse_into(document.get(), volume_count, volume_capacity, volumes);
    }
    if (with_lock) {
        if (const char* why = settle_side_files(session, path, kind))
            return why;
    }
    std::unique_ptr<wxXmlDocument> document(load_zipped_zad_xml(session, path));
    if (with_lock && marked_partial(document.get())) {
        // A partial save alone lacks the project's documents: opening it
        // would show its sheets missing and the next save would lose them.
        report__log(log, "volume_zad", __LINE__, 7,
                    "open: archive holds only a partial save and no copy to rebuild it from", path);
        return WHY_PARTIAL;
    }
    return parse_into(document.get(), volume_count, volume_capacity, volumes);
}

} // namespace

int volume_zad__archive_is_read_only(const char* path)
{
    return path && access(path, W_OK) != 0 &&
                   (errno == EACCES || errno == EPERM || errno == EROFS)
               ? 1
               : 0;
}

int volume_zad__archive_is_full_save(const char* path)
{
    std::vector<std::string> names;
    if (!zip_archive_is_whole(path, &names))
        return 0;
    return volume_zad__archive_lists_a_full_save(path, std::move(names));
}

int volume_zad__archive_lists_a_full_save(const char* path, std::vector<std::string> names)
{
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
        if (volume.spec)
            ok = held(volume.file_base);
        for (int j = 0; ok && !volume.spec && j < volume.sheet_count; j++)
            ok = held(volume.sheets[j].file_name);
    }
    volume_aux__free_volume_list(&count, &volumes);
    return ok;
}

int volume_zad__open_project_why(session_info* session, int* volume_count, int* volume_capacity,
                                 volume_record** volumes, int with_lock, const char* path,
                                 int archive, int kind, const char** why)
{
    *volume_count = 0;
    *volume_capacity = 0;
    *volumes = nullptr;
    if (why)
        *why = nullptr;
    const char* log = log_of(session);
    report__log(log, "volume_zad", __LINE__, 7, "volume_zad__open_project", path);
    if (!path || !path[0]) {
        if (why)
            *why = WHY_UNREADABLE;
        return 0;
    }
    char lock_path[4200] = "";
    const char* failure = with_lock ? take_lock(path, archive, lock_path, sizeof lock_path) : nullptr;
    if (failure) {
        report__log(log, "volume_zad", __LINE__, 7, "open: no lock taken:", failure);
    } else {
        failure = open_volume_list(session, volume_count, volume_capacity, volumes, with_lock, path,
                                   archive, kind);
        // A refused open gives its lock back at once: kept, it would make
        // the next try wait three minutes for a project nobody holds.
        if (failure && with_lock) {
            util_unlink(lock_path);
            report__log(log, "volume_zad", __LINE__, 7, "open refused, lock released:", failure);
        }
    }
    if (why)
        *why = failure;
    return failure ? 0 : 1;
}

int volume_zad__open_project(session_info* session, int* volume_count, int* volume_capacity,
                             volume_record** volumes, int with_lock, const char* path,
                             int archive, int kind)
{
    return volume_zad__open_project_why(session, volume_count, volume_capacity, volumes, with_lock,
                                        path, archive, kind, nullptr);
}

int volume_zad__restore_from_editing(const char* path, const char* log_path)
{
    // Another program may be between the two steps of its first change.
    if (!path || volume_zad__lock_is_live(path, 1))
        return 0;
    return restore_editing(path, log_path);
}

opened_volumes::~opened_volumes()
{
    volume_aux__free_volume_list(&count, &volumes);
}
