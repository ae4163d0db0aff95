// Member files of local projects.
#include "projects/project_members.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "projects/member_name.h"
#include "volume/zad_side_files.h"
#include "projects/zip_member.h"
#include "volume/meas_copy_name.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <wx/log.h>
#include <wx/zipstrm.h>

namespace {

// Finds `name` in the archive's directory: 1 and its time, 0 when the
// archive cannot be read or holds no such member.
int member_time_of(const char* archive, const char* name, long long* time)
{
    wxZipInputStream* zip = nullptr;
    // The entry is an object of its own, separate from the reader, so the reader can go before the
    // entry's time is read. Deleting it ahead of the test also covers a failed search, and a
    // reader still null is harmless to delete.
    std::unique_ptr<wxZipEntry> entry(volume_zad__find_zip_entry(&zip, archive, name));
    delete zip;
    if (!entry)
        return 0;
    *time = zip_entry_time(entry.get());
    return 1;
}

// Serves `name` of `archive` from the sheet-file cache, extracting it first
// unless the cached copy carries the member's time.
// The key names `key_archive`: the project's archive, whichever of its side
// files holds the member now.
int cached_member(session_info* session, const char* archive, const char* key_archive,
                  const char* name, char* path, int size)
{
    // For project /p/A.zad and member plan.pdf the key is "zad:/p/A.zad#plan.pdf". Because the key
    // ignores which side file was read, a copy stays usable when the member moves between them
    // with its time unchanged.
    std::string key = std::string("zad:") + key_archive + "#" + name;
    unsigned char needs_check = 0;
    long long cached = volume_cache__check_cache(session, key.c_str(), path, size, &needs_check, 1);
    long long member_time = -1;
    // The archive is asked even when a cached copy exists, so a member no longer in it is not
    // served from the cache. The lookup above may already have filled `path`, hence the clearing
    // on each way out.
    if (!member_time_of(archive, name, &member_time)) {
        path[0] = 0;
        return 0;
    }
    // A `cached` of 0 stands for no copy, so it must not count as a match even for a member whose
    // time is 0.
    if (cached != 0 && cached == member_time)
        return 1;
    path[0] = 0;
    std::string bytes;
    if (zip_read_member(archive, name, PROJECT_MEMBER_MAX_BYTES, &bytes, nullptr) != 1) {
        report__log(session->log_path, "volume_zad", __LINE__, 7, "get_file: member unreadable", name);
        return 0;
    }
    // malloc(0) may return null, which would look like a lack of memory; an empty member therefore
    // asks for one byte.
    unsigned char* data = (unsigned char*)malloc(bytes.size() ? bytes.size() : 1);
    if (!data)
        return 0;
    memcpy(data, bytes.data(), bytes.size());
    int length = (int)bytes.size();
    // Clearing alone keeps the string's buffer. Shrinking it asks for the memory back, so that a
    // large member is not held twice while it is stored.
    bytes.clear();
    bytes.shrink_to_fit();
    if (!volume_cache__store_in_cache(session, key.c_str(), nullptr, data, length, member_time,
                                      nullptr))
        return 0;
    // Storing does not hand back a file name; this second lookup fills `path` and confirms that
    // the copy can be found.
    return volume_cache__check_cache(session, key.c_str(), path, size, &needs_check, 1) != 0;
}

int32_t stamp_time(long long time)
{
    // Times are kept in 32 bits: 2147483647 passes unchanged, while 2147483648 becomes -1, the
    // same value as an unknown time, instead of wrapping.
    return time < 0 || time > INT_MAX ? -1 : (int32_t)time;
}

} // namespace

int volume_zad__get_file(session_info* session, int new_file, const char* name,
                         const char* old_name, char* path, int size)
{
    if (!session || !path || size < 2)
        return 0;
    path[0] = 0;
    const char* project = session->project.path;
    if (!project[0] || !volume_zad__exists(project))
        return 0;
    if (!session->project.zipped) {
        if (!volume_zad__member_name_ok(name))
            return 0;
        std::string candidate = project;
        if (candidate.back() != '/')
            candidate += '/';
        candidate += name;
        // The length must stay below `size` to leave room for the terminating zero: a buffer of 10
        // takes at most 9 characters. A longer path is refused, as a cut one would name another
        // file.
        if (!volume_zad__exists(candidate) || (int)candidate.size() >= size)
            return 0;
        util_strncpy(path, candidate.c_str(), size);
        return 1;
    }
    // A renamed member still sits in the archive under its old name, so that name wins when given.
    // The folder branch above looks only for `name`.
    const char* wanted = old_name && old_name[0] ? old_name : name;
    if (!volume_zad__member_name_ok(wanted))
        return 0;
    std::string archive = project;
    // `new_file` is tested before `editing_copy`: a new member is looked for in A.newfiles even
    // while an editing copy exists. With neither set, the project's own archive is read.
    if (new_file)
        archive = volume_zad__side_path(project, ".newfiles");
    else if (session->editing_copy)
        archive = volume_zad__side_path(project, ".editing");
    if (archive.empty())
        return 0;
    return cached_member(session, archive.c_str(), project, wanted, path, size);
}

int volume_zad__get_file_from_zad(session_info* session, const char* archive, const char* name,
                                  char* path, int size)
{
    if (!session || !path || size < 2)
        return 0;
    path[0] = 0;
    if (!archive || !archive[0] || !volume_zad__exists(archive) || !volume_zad__member_name_ok(name))
        return 0;
    // With the archive as its own key, this shares cached copies with volume_zad__get_file when
    // both are given the same path text.
    return cached_member(session, archive, archive, name, path, size);
}

char* volume_zad__get_meas_file(const char* project_path, int archive, const char* folder,
                                const char* word, int volume_id, int phase, const char* file_base)
{
    if (!project_path || !file_base || !volume_zad__member_name_ok(file_base))
        return nullptr;
    char member[80];
    // The phase is padded to two digits: base "plan" and phase 3 give "plan_03_measurements.txt".
    snprintf(member, sizeof member, "%s_%02d_measurements.txt", file_base, phase);
    if (!archive) {
        std::string path = project_path;
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += member;
        // The path comes back whether or not the file exists; the caller has to cope with a
        // missing one.
        return strdup(path.c_str());
    }
    std::string bytes;
    long long time = -1;
    int found = zip_read_member(project_path, member, PROJECT_MEMBER_MAX_BYTES, &bytes, &time);
    // Returning before the working copy is touched leaves an earlier copy as it was when the
    // archive cannot be read.
    if (found == 0)
        return nullptr;
    char* copy = volume_aux__meas_copy_name(folder, word, phase, volume_id);
    if (!copy)
        return nullptr;
    if (found == 1) {
        if (!util_write_file_whole(copy, bytes.data(), bytes.size(), 0600, 0)) {
            free(copy);
            return nullptr;
        }
        // Without a known time the copy keeps the moment it was written.
        if (time > 0)
            util_set_file_mtime(copy, time);
    } else if (volume_zad__exists(copy)) {
        // A copy left from an earlier call would pass for measurements the archive does not hold.
        // The path is still returned, now naming no file.
        util_unlink(copy);
    }
    return copy;
}

int volume_zad__read_member_stamps(const char* archive, int volume_count, volume_record* volumes)
{
    if (!archive || !archive[0] || !volume_zad__exists(archive))
        return 0;
    wxZipInputStream* zip = zip_open_reader(archive);
    if (!zip)
        return 0;
    std::unique_ptr<wxZipInputStream> owner(zip);
    wxLogNull quiet;
    // GetNextEntry hands each entry to the caller, so every round owns and frees its own.
    while (wxZipEntry* entry = zip->GetNextEntry()) {
        std::unique_ptr<wxZipEntry> entry_owner(entry);
        std::string name(entry->GetInternalName().utf8_str());
        const char* dot = strrchr(name.c_str(), '.');
        // The description and the measurement members are not documents, so they are skipped
        // before any name is compared.
        if (dot && (strcasecmp(dot, ".xml") == 0 || strcasecmp(dot, ".txt") == 0))
            continue;
        int32_t time = stamp_time(zip_entry_time(entry));
        int32_t member_size = entry->GetSize() > INT_MAX ? -1 : (int32_t)entry->GetSize();
        bool matched = false;
        // The search ends at the first record with this name, so one entry stamps at most one
        // volume or sheet. Records without an entry keep the values they came with.
        for (int i = 0; i < volume_count && !matched; i++) {
            volume_record& volume = volumes[i];
            if (volume.spec) {
                if (name == volume.file_base) {
                    volume.member_time = time;
                    volume.member_size = member_size;
                    matched = true;
                }
                continue;
            }
            for (int j = 0; j < volume.sheet_count && !matched; j++) {
                if (name == volume.sheets[j].file_name) {
                    volume.sheets[j].member_time = time;
                    volume.sheets[j].member_size = member_size;
                    matched = true;
                }
            }
        }
    }
    // GetNextEntry returns null both at the end and on damage; only the stream's last error tells
    // them apart. Stamps set before a read error stay in the records, so on 0 they may be
    // incomplete.
    return zip->GetLastError() == wxSTREAM_READ_ERROR ? 0 : 1;
}
