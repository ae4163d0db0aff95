// Reading old local project folders: the folder name and description, the
// "created" marker, the volume list and the sheet lists, and the
// measurement file names of the old layout.
#include "projects/legacy_project.h"

#include "core/bridge_translate.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "projects/bid_date.h"
#include "projects/legacy_config.h"
#include "projects/member_name.h"

#include <wx/dir.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Both counts are read from text files and size a calloc, so a larger one makes the reader return
// false instead of being cut down to the limit.
enum { MAX_VOLUMES = 100000, MAX_SHEETS = 50000 };

std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// The project number of an old project folder's name (a sign may lead it:
// "-7_job" is project -7), or 0 when the name does not qualify (length, a
// leading "_", no number, 0, past 32 bits).
int folder_number(const std::string& name)
{
    size_t length = legacy_characters(name);
    if (length < 3 || length > 50 || name[0] == '_')
        return 0;
    // With no "_" in the name, find gives npos and substr keeps the whole name: "123" is read as
    // "123", while "12_34" is read as "12".
    std::string head = name.substr(0, name.find('_'));
    bool overflow = false;
    int number = legacy_leading_int(head.c_str(), &overflow);
    return overflow ? 0 : number;
}

// Reads the text of `key` into a field of `size` bytes; false when it is
// longer than `limit` characters.
bool read_limited(const legacy_config& config, const char* key, size_t limit, char* field, int size)
{
    // `limit` counts characters and `size` counts bytes, so the two differ for non-ASCII text.
    // Text over the limit is refused whole and the field is left as it was.
    std::string value = legacy_config_text(config, key);
    if (legacy_characters(value) > limit)
        return false;
    util_strncpy(field, value.c_str(), size);
    return true;
}

// The modification time of the "created" marker of `folder`, writing the
// marker first (dated to the folder's oldest file) when it is missing.
long long created_time(const std::string& folder)
{
    // `folder` must already end in "/", because file names are appended to it directly.
    std::string marker = folder + "created";
    if (util_file_size(marker.c_str()) < 0) {
        long long oldest = -1;
        wxDir dir(wxString::FromUTF8(folder));
        wxString file;
        if (dir.IsOpened()) {
            for (bool more = dir.GetFirst(&file, wxEmptyString, wxDIR_FILES); more;
                 more = dir.GetNext(&file)) {
                long long t = util_file_mtime((folder + utf8(file)).c_str());
                if (t >= 0 && (oldest < 0 || t < oldest))
                    oldest = t;
            }
        } else {
            // A folder that cannot be listed lends the marker its own modification time.
            oldest = util_file_mtime(folder.c_str());
        }
        // Writing the marker dates it to now, so the old time has to be set after the write. Later
        // calls then find the marker and skip the scan, even if older files have since been
        // deleted or rewritten.
        if (oldest >= 0 && util_write_file(marker.c_str(), 1, "1") == 1)
            util_set_file_mtime(marker.c_str(), oldest);
    }
    return util_file_mtime(marker.c_str());
}

// The key "<prefix><n><suffix>", e.g. "/Image_List/3_File_Name".
std::string entry_key(const char* prefix, int n, const char* suffix)
{
    return prefix + std::to_string(n) + suffix;
}

std::string with_separator(const char* folder)
{
    // An empty folder stays empty, since adding a "/" would turn it into the root directory.
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

} // namespace

// Fills `record` step by step and returns false at the first field that does not qualify, so a
// refused record may be partly filled and must be discarded. `base` has to end in "/".
bool legacy__read_project_info(const wxString& base, const wxString& name, project_record* record)
{
    std::string folder_name = utf8(name);
    int number = folder_number(folder_name);
    if (number == 0)
        return false;
    std::string folder = utf8(base) + folder_name + "/";
    // A path cut short would name another folder.
    if (folder.size() >= sizeof record->path)
        return false;
    legacy_config info = legacy_config_open((folder + "project_information.txt").c_str());
    std::string project = legacy_config_text(info, "/Project");
    if (project.empty() || legacy_characters(project) > 150)
        return false;
    util_strncpy(record->name, project.c_str(), sizeof record->name);
    // The ten-character limit applies to the date as stored, before bid_date_without_zeros
    // rewrites it.
    std::string date = legacy_config_text(info, "/Bid_Date");
    if (legacy_characters(date) > 10)
        return false;
    util_strncpy(record->bid_date, bid_date_without_zeros(date).c_str(), sizeof record->bid_date);
    if (!read_limited(info, "/Bid_Time", 10, record->bid_time, sizeof record->bid_time) ||
        !read_limited(info, "/Bid_Zone", 10, record->bid_zone, sizeof record->bid_zone) ||
        !read_limited(info, "/Note", 80, record->note, sizeof record->note) ||
        !read_limited(info, "/ProjectStatus", 30, record->proj_status, sizeof record->proj_status))
        return false;
    if (!record->proj_status[0])
        util_strncpy(record->proj_status, "New", sizeof record->proj_status);
    record->created_by = legacy_config_int(info, "/Created_By", 0);
    if (!read_limited(info, "/Publisher_URL", 120, record->publisher_url,
                      sizeof record->publisher_url) ||
        !read_limited(info, "/Publisher_Project_ID", 30, record->publisher_id,
                      sizeof record->publisher_id))
        return false;
    // This comes after the last check that can refuse the folder, because created_time may write a
    // "created" file, and a folder that is turned down should not gain one.
    record->created = (uint64_t)created_time(folder);
    record->sent_from = 0;
    record->kind = project_kind_old_local;
    // The id is the number from the folder name, so it can be negative but not 0, which
    // folder_number keeps for names that do not qualify.
    record->project_id = number;
    util_strncpy(record->path, folder.c_str(), sizeof record->path);
    record->status[0] = 0;
    record->user_id = -1;
    return true;
}

// Appends to the session's list one record for each subfolder that legacy__read_project_info
// accepts. `capacity` is the allocated size of that list and must stay paired with it between
// calls. Without a readable base folder or any subfolder the list is left untouched.
void klocal_get_projects(session_info* session, int* capacity)
{
    if (!session || !capacity)
        return;
    wxString base = wxString::FromUTF8(session->local_projects_path);
    wxDir dir(base);
    wxString name;
    if (!dir.IsOpened() || !dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS))
        return;
    report__log(session->log_path, "legacy", __LINE__, 7, "klocal_get_projects", nullptr);
    if (!base.EndsWith("/"))
        base += "/";
    do {
        // Never read into a record beyond the list.
        if (!util_array_reserve(session->project_count + 1, &session->project_list, capacity))
            return;
        // The pointer is taken afresh on each pass, as the reserve calls are given the list's
        // address and may move it. The record is built in the first unused place, and
        // project_count grows after it is accepted, so a refused folder's leftovers are cleared by
        // the next memset.
        project_record* record = &session->project_list[session->project_count];
        memset(record, 0, sizeof *record);
        // In a do-while, `continue` jumps to the condition, so GetNext still moves on to the next
        // folder.
        if (!legacy__read_project_info(base, name, record))
            continue;
        record->sort_mode = (uint32_t)session->project_list_sort;
        session->project_count++;
        if (!util_array_reserve(session->project_count + 1, &session->project_list, capacity))
            return;
    } while (dir.GetNext(&name));
}

// On success the caller owns the calloc'ed array in `*volumes`, which is null when the count is 0.
// The return value must be checked before `*count` is used: if the allocation fails, the count has
// already been set.
bool legacy__read_volume_list(session_info*, int* count, volume_record** volumes,
                              const char* folder)
{
    if (!folder || !*folder || !count || !volumes)
        return false;
    std::string base = with_separator(folder);
    std::string info_path = base + "project_information.txt";
    if (util_file_size(info_path.c_str()) < 0)
        return false;
    legacy_config info = legacy_config_open(info_path.c_str());
    int n_volumes = legacy_config_int(info, "/Volume_Count", 0);
    if (n_volumes > MAX_VOLUMES)
        return false;
    *count = n_volumes < 0 ? 0 : n_volumes;
    *volumes = nullptr;
    if (*count == 0)
        return true;
    volume_record* list = (volume_record*)calloc((size_t)*count, sizeof(volume_record));
    if (!list)
        return false;
    // Keys count from 1 and the array from 0, so volume n sits at index n - 1.
    for (int n = 1; n <= *count; n++) {
        volume_record* v = &list[n - 1];
        v->volume_id = n;
        std::string file_base =
            legacy_config_text(info, entry_key("/Volume_List/", n, "_File_Name"));
        if (file_base.empty()) {
            // A specification volume: its document's file name.
            file_base =
                legacy_config_text(info, entry_key("/Volume_List/", n, "_PDF_File_Name"));
            v->spec = 1;
            v->page_count =
                legacy_config_int(info, entry_key("/Volume_List/", n, "_PDF_Page_Count"), 0);
            v->created_by =
                legacy_config_int(info, entry_key("/Volume_List/", n, "_PDF_Created_By"), 0);
        }
        // The name is checked before it becomes part of a path below. A refused entry keeps its
        // place as a zeroed record with `valid` 0: if volume 2 of 3 is refused, the count stays 3
        // and volume 3 is still at index 2.
        if (!volume_zad__member_name_ok(file_base.c_str())) {
            v->volume_id = 0;
            v->spec = 0;
            v->page_count = v->created_by = 0;
            continue;
        }
        util_strncpy(v->file_base, file_base.c_str(), sizeof v->file_base);
        // A sheet volume keeps its sheet count and creator in its own "_info.txt", whereas a
        // specification volume's page count and creator were read from the project file above.
        if (!v->spec) {
            legacy_config sheets = legacy_config_open((base + file_base + "_info.txt").c_str());
            v->sheet_count = legacy_config_int(sheets, "/Image_Count", 0);
            v->created_by = legacy_config_int(sheets, "/Created_By", 0);
        }
        util_strncpy(v->name,
                     legacy_config_text(info, entry_key("/Volume_List/", n, "_Volume_Name"))
                         .c_str(),
                     sizeof v->name);
        util_strncpy(v->source_url,
                     legacy_config_text(info, entry_key("/Volume_List/", n, "_Source_URL"))
                         .c_str(),
                     sizeof v->source_url);
        v->valid = 1;
    }
    *volumes = list;
    return true;
}

// On success the caller owns the calloc'ed `*sheets`. The count includes entries left blank, so a
// reader must be ready for records with sheet_id 0 or an empty file name. An empty list succeeds
// with null `*sheets` and does not write `*highest_id`, so the caller should set that beforehand.
bool legacy__read_sheet_list(const char* folder, const char* file_base, int* highest_id,
                             sheet_record** sheets, int* count)
{
    if (!folder || !file_base || !sheets || !count || !volume_zad__member_name_ok(file_base))
        return false;
    std::string path = with_separator(folder) + file_base + "_info.txt";
    legacy_config list = legacy_config_open(path.c_str());
    int n_sheets = legacy_config_int(list, "/Image_Count", 0);
    *sheets = nullptr;
    if (n_sheets <= 0) {
        *count = 0;
        return true;
    }
    *count = n_sheets;
    if (n_sheets > MAX_SHEETS)
        return false;
    sheet_record* array = (sheet_record*)calloc((size_t)n_sheets, sizeof(sheet_record));
    if (!array)
        return false;
    if (highest_id)
        *highest_id = 0;
    bool assigned = false;
    for (int n = 1; n <= n_sheets; n++) {
        sheet_record* s = &array[n - 1];
        std::string id = legacy_config_text(list, entry_key("/Image_List/", n, "_Sheet_ID"));
        // A sheet without an id takes its position, so the third entry gets id 3. The id is also
        // added to the open configuration, to be saved after the loop.
        if (id.empty()) {
            legacy_config_add(list, "/Image_List", std::to_string(n) + "_Sheet_ID", std::to_string(n));
            assigned = true;
            s->sheet_id = n;
        } else if (legacy_characters(id) > 8) {
            continue;
        } else {
            s->sheet_id = legacy_leading_int(id.c_str());
            if (highest_id && s->sheet_id > *highest_id)
                *highest_id = s->sheet_id;
        }
        std::string name = legacy_config_text(list, entry_key("/Image_List/", n, "_File_Name"));
        // The first entry without a file name ends the reading. The places after it stay zeroed
        // but are still counted, and leaving by `break` lets the ids assigned so far be saved.
        if (name.empty())
            break;
        if (!volume_zad__member_name_ok(name.c_str())) {
            s->sheet_id = 0;
            continue;
        }
        util_strncpy(s->file_name, name.c_str(), sizeof s->file_name);
        std::string description =
            legacy_config_text(list, entry_key("/Image_List/", n, "_Description"));
        // An entry without a description is named after its position, "Page 3" for the third in
        // the untranslated text.
        if (description.empty()) {
            char page[100];
            snprintf(page, sizeof page, bridge_translate("Page %d"), n);
            description = page;
        }
        util_strncpy(s->description, description.c_str(), sizeof s->description);
        std::string url = legacy_config_text(list, entry_key("/Image_List/", n, "_URL"));
        // An overlong address drops the sheet by clearing its id and file name, which were already
        // filled in.
        if (legacy_characters(url) > 2047) {
            s->sheet_id = 0;
            s->file_name[0] = 0;
            continue;
        }
        util_strncpy(s->source_url, url.c_str(), sizeof s->source_url);
        s->rotation = legacy_config_int(list, entry_key("/Image_List/", n, "_Rotation"), 0);
    }
    // One save after the loop writes the assigned ids back, so a sheet keeps its id the next time
    // this list is read.
    if (assigned)
        legacy_config_save(list, path.c_str());
    *sheets = array;
    return true;
}

// Returns a strdup'ed path that the caller must free, or null for a missing or refused name. The
// file itself need not exist.
char* get_local_measurments_path(session_info* session, const char* folder, int phase,
                                 const char* file_base)
{
    const char* log = session ? session->log_path : nullptr;
    bool missing = false;
    if (!folder || !*folder) {
        report__log(log, "legacy", __LINE__, 7, "get_local_measurments_path, no project_folder",
                    nullptr);
        missing = true;
    }
    if (!file_base || !*file_base) {
        report__log(log, "legacy", __LINE__, 7, "get_local_measurments_path, no volume_file_name",
                    nullptr);
        missing = true;
    }
    // `missing` is tested first, which keeps a null file_base away from the name check. Both
    // arguments are looked at before this return so that each missing one is logged.
    if (missing || !volume_zad__member_name_ok(file_base))
        return nullptr;
    char suffix[40];
    // The phase is padded to two digits: base "A1" with phase 3 gives "A1_03_measurements.txt".
    snprintf(suffix, sizeof suffix, "_%02d_measurements.txt", phase);
    std::string base = with_separator(folder);
    std::string path = base + file_base + suffix;
    // Phase 0 takes over the old layout's unnumbered file, so "A1_measurements.txt" becomes
    // "A1_00_measurements.txt". This runs while the numbered file is absent, so the old file does
    // not replace newer measurements.
    if (phase == 0 && util_file_size(path.c_str()) < 0) {
        std::string old = base + file_base + "_measurements.txt";
        // A rename that fails would leave the measurements under a name the
        // caller never looks at.
        if (util_file_size(old.c_str()) >= 0 && !util_rename_replace(path.c_str(), old.c_str()))
            return nullptr;
        // The ".back" file is tested separately, so it is moved even if the main file is gone.
        // util_rename_replace takes the new name first and the old one second.
        if (util_file_size((old + ".back").c_str()) >= 0 &&
            !util_rename_replace((path + ".back").c_str(), (old + ".back").c_str()))
            return nullptr;
    }
    return strdup(path.c_str());
}
