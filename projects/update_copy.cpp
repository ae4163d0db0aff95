// The file-server update copy: the volumes a session changed, as an archive
// in the file server's "updates" folder, for the other installations that
// share the folder.
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_path.h"
#include "projects/archive_writer.h"
#include "projects/project_members.h"
#include "projects/project_xml_write.h"
#include "projects/zip_member.h"
#include "volume/volume_list_free.h"
#include "volume/zad_side_files.h"
#include "volume/zad_store.h"

#include <cstring>
#include <memory>
#include <string>
#include <wx/zipstrm.h>

namespace {

// Writes an archive with the project's changed volumes into the file server's "updates" folder.
// The session's volumes are compared with those in the ".editing" side file, and the result is
// held in each volume's `in_update` flag. Volumes found in an earlier update copy are flagged too,
// and then the members of the flagged volumes are copied from the project archive, followed by
// project.xml. The order matters: marking resets the flags, so the earlier copy can be consulted
// only after it, and copying relies on both.
struct volume_list {
    int count = 0;
    int capacity = 0;
    volume_record* volumes = nullptr;
    ~volume_list() { volume_aux__free_volume_list(&count, &volumes); }
};

// The member's time and size are compared along with the record, so an image replaced under the
// same id and name still counts as a change. The sizes in inches must be exactly equal.
bool same_sheet(const sheet_record& a, const sheet_record& b)
{
    return a.sheet_id == b.sheet_id && a.rotation == b.rotation && a.width_in == b.width_in &&
           a.height_in == b.height_in && strcmp(a.description, b.description) == 0 &&
           strcmp(a.file_name, b.file_name) == 0 && a.member_time == b.member_time &&
           a.member_size == b.member_size;
}

// 1 when the store's volume equals the one the session started from.
bool unchanged(const volume_record& now, const volume_record& before)
{
    if (now.is_spec != before.is_spec || strcmp(now.name, before.name) != 0 ||
        strcmp(now.file_base, before.file_base) != 0)
        return false;
    // A specification volume is one PDF, so its page count and member stamp decide; a plan volume
    // is judged sheet by sheet below.
    if (now.is_spec)
        return now.page_count == before.page_count && now.member_time == before.member_time &&
               now.member_size == before.member_size;
    // Equal counts are needed before the loop, which uses one index for both sheet arrays.
    if (now.sheet_count != before.sheet_count)
        return false;
    for (int j = 0; j < now.sheet_count; j++)
        if (!same_sheet(now.sheets[j], before.sheets[j]))
            return false;
    return true;
}

// Marks `in_update` on the store's volumes that changed since A.editing.
// -1 when the copy is not to be written, 0 when nothing changed, else 1.
int mark_changed_volumes(session_info* session, const std::string& editing)
{
    const char* path = session->project.path;
    volume_list before;
    if (!volume_zad__open_project(session, &before.count, &before.capacity, &before.volumes, 0,
                                  editing.c_str(), 1, 4))
        return -1;
    // The result 2 tells the caller that the starting archive held no volumes: there is nothing to
    // compare with, and the flags are left untouched.
    if (before.count == 0)
        return 2;
    // Both lists need their stamps before the loop below, since unchanged() compares member times
    // and sizes. If either cannot be read, no update is written.
    if (!volume_zad__read_member_stamps(editing.c_str(), before.count, before.volumes) ||
        !volume_zad__read_member_stamps(path, session->local_volume_count, session->local_volumes))
        return -1;
    int unchanged_plans = 0;
    for (int i = 0; i < session->local_volume_count; i++) {
        volume_record& volume = session->local_volumes[i];
        volume.in_update = 1;
        // Volumes are paired by position, and those past the end of the old list stay marked. With
        // 3 volumes before and 4 now, the one at index 3 is marked without a comparison.
        if (i < before.count && unchanged(volume, before.volumes[i])) {
            volume.in_update = 0;
            if (!volume.is_spec)
                unchanged_plans++;
        }
    }
    return unchanged_plans == session->local_volume_count ? 0 : 1;
}

// The volumes an earlier update copy held stay in the new one.
int keep_earlier_volumes(session_info* session, const std::string& update)
{
    // Having no earlier copy is the normal first case and counts as success.
    if (!volume_zad__exists(update))
        return 1;
    volume_list earlier;
    // An earlier copy that cannot be opened stops the update, because replacing it would lose
    // track of the volumes it held.
    if (!volume_zad__open_project(session, &earlier.count, &earlier.capacity, &earlier.volumes, 0,
                                  update.c_str(), 1, 4))
        return 0;
    // The match is by volume id, not by position, since an update copy may hold only some of the
    // project's volumes. Flags are only set here, so a volume already marked as changed stays
    // marked.
    for (int i = 0; i < session->local_volume_count; i++)
        for (int k = 0; k < earlier.count; k++)
            if (earlier.volumes[k].volume_id == session->local_volumes[i].volume_id)
                session->local_volumes[i].in_update = 1;
    return 1;
}

// Copies the files of each flagged volume from the project archive as it is now, so a volume kept
// from an earlier copy also gets its current contents.
int copy_members(session_info* session, wxZipOutputStream* zip)
{
    const char* path = session->project.path;
    std::unique_ptr<wxZipInputStream> owner(zip_open_reader(path));
    if (!owner)
        return 0;
    // The copy function takes the reader's address and may put another reader there, so the
    // unique_ptr has to give it up. From here on this function must delete it, which is why the
    // loop ends through `ok` and not by a return.
    wxZipInputStream* reader = owner.release();
    int ok = 1;
    for (int i = 0; ok && i < session->local_volume_count; i++) {
        const volume_record& volume = session->local_volumes[i];
        if (!volume.in_update)
            continue;
        if (volume.is_spec)
            ok = volume_zad__copy_zip_entry(&reader, path, zip, volume.file_base, 0);
        for (int j = 0; ok && !volume.is_spec && j < volume.sheet_count; j++)
            ok = volume_zad__copy_zip_entry(&reader, path, zip, volume.sheets[j].file_name, 0);
    }
    delete reader;
    // project.xml is written last and only when all the copies succeeded; it is given the whole
    // volume list with its flags.
    return ok && volume_zad__write_xml_to_zip(zip, &session->project, 0, 0,
                                              session->local_volume_count, session->local_volumes, 1);
}

} // namespace

void volume_zad__write_update_file(session_info* session)
{
    if (!session || session->local_volume_count == 0 || !session->file_server_path[0])
        return;
    const char* log = session->log_path;
    report__log(log, "volume_zad", __LINE__, 7, "volume_zad__write_update_file", session->project.path);
    std::string folder = std::string(session->file_server_path);
    // The path is known not to be empty from the check at the top, so back() is valid.
    if (folder.back() != '/')
        folder += '/';
    folder += "updates";
    util_mkdir(folder.c_str());
    const char* name = strrchr(session->project.path, '/');
    // The update takes the file name of the project: ".../jobs/Job.zad" becomes "updates/Job.zad"
    // under the file server's path.
    std::string update = folder + "/" + (name ? name + 1 : session->project.path);
    std::string editing = volume_zad__side_path(session->project.path, ".editing");
    int marked = mark_changed_volumes(session, editing);
    // With no volumes at the start of the session, the whole project file serves as the update;
    // the destination is the first argument.
    if (marked == 2) {
        util_copy_file(update.c_str(), session->project.path);
        return;
    }
    if (marked <= 0 || !keep_earlier_volumes(session, update))
        return;
    // Written beside the earlier copy and renamed over it only when whole.
    auto check = [](const char* written) { return zip_archive_is_whole(written, nullptr); };
    if (!volume_zad__write_archive_beside(update.c_str(),
                                          [&](wxZipOutputStream* zip) { return copy_members(session, zip); },
                                          check))
        report__log(log, "volume_zad", __LINE__, 7, "update copy not written", update.c_str());
}
