// Listing the local projects for the project list.
#include "projects/project_list_local.h"

#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_folder.h"
#include "core/util_file.h"
#include "projects/project_open.h"
#include "projects/project_xml_read.h"

#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

// The entries of `folder` that are folders (`folders` set) or files, hidden
// ones left out, in the order the system lists them.
template <typename Visit>
void list_folder(const std::string& folder, bool folders, Visit visit)
{
    // `folder` must already end in "/", because entry names are appended to it directly. A folder
    // that cannot be opened gives no visits and no error, so callers treat it like an empty one.
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (struct dirent* entry = readdir(dir)) {
        // The leading dot also covers "." and "..", which would otherwise be visited as folders.
        if (entry->d_name[0] == '.')
            continue;
        std::string path = folder + entry->d_name;
        struct stat info;
        // stat follows symbolic links, so a link to a project folder is listed like the folder
        // itself, while a broken link or an entry deleted meanwhile is skipped.
        if (stat(path.c_str(), &info) != 0)
            continue;
        if (folders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode))
            visit(std::string(entry->d_name), path);
    }
    closedir(dir);
}

bool ends_with(const std::string& text, const char* ending)
{
    size_t length = strlen(ending);
    // The length test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the ending. The comparison respects case.
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

// Reads the project at `path` into the list's next free entry and keeps it
// when the read succeeds. 0 when the list cannot grow.
int append_project(session_info* session, int* capacity, const std::string& path, int archive,
                   int file_server, int count_volumes, wxWindow* parent)
{
    // The list may move when it grows, so the entry's address is taken only after this call.
    if (!util_array_reserve(session->project_count + 1, &session->project_list, capacity))
        return 0;
    project_record* entry = &session->project_list[session->project_count];
    // The project is read straight into the spare entry past the end; it joins the list only when
    // the count goes up.
    if (volume_zad__read_project_xml(archive ? session : nullptr, session->organizer_mode,
                                     path.c_str(), archive, file_server, entry, nullptr,
                                     count_volumes, parent)) {
        entry->sort_mode = session->project_list_sort;
        session->project_count++;
    } else {
        *entry = project_record();
    }
    // An unreadable project also ends here with 1: it is left out and the listing goes on. Its
    // entry was reset above, so the next project does not inherit half-read fields.
    return 1;
}

// An empty result means that no folder is set; both callers test for it, so the root of the disk
// is not listed instead.
std::string with_separator(const char* folder)
{
    std::string text(folder ? folder : "");
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

} // namespace

int get_zipped_projects_dir(session_info* session, const char* folder, int* capacity,
                            int count_volumes, int file_server, wxWindow* parent)
{
    report__log(session->log_path, "volume_zad", __LINE__, 7, "get_zipped_projects_dir", folder);
    if (!util_array_reserve(session->project_count + 1, &session->project_list, capacity))
        return 0;
    std::string base = with_separator(folder);
    if (base.empty())
        return 1;
    // An archive kept only as its editing copy (a session on a file system
    // without links that ended before its partial save) is listed too: the
    // reader gives it its name back.
    std::vector<std::string> orphans;
    // Orphans are only collected here and restored after the main pass. Restored earlier, their
    // new ".zad" files could be met by that pass and listed twice.
    list_folder(base, false, [&](const std::string& name, const std::string& path) {
        // "job.editing" loses its 8-character ending and becomes "job.zad"; only when that archive
        // is missing is it an orphan.
        std::string archive = path.substr(0, path.size() - strlen(".editing")) + ".zad";
        if (ends_with(name, ".editing") && util_file_size(archive.c_str()) < 0)
            orphans.push_back(archive);
    });
    int ok = 1;
    bool traced = false;
    list_folder(base, false, [&](const std::string& name, const std::string& path) {
        // list_folder cannot be stopped from inside a visit, so after a failure the remaining
        // visits return at once.
        if (!ok || !(ends_with(name, ".zad") || ends_with(name, ".ZAD")))
            return;
        if (!traced) {
            report__log(session->log_path, "volume_zad", __LINE__, 7, "get_zipped_project_dir", nullptr);
            traced = true;
        }
        ok = append_project(session, capacity, path, 1, file_server, count_volumes, parent);
    });
    // An orphan that cannot be restored is skipped without failing the listing.
    for (const std::string& archive : orphans)
        if (ok && volume_zad__restore_from_editing(archive.c_str(), session->log_path))
            ok = append_project(session, capacity, archive, 1, file_server, count_volumes, parent);
    return ok;
}

// Adds project folders first, then archives of the same local folder, then archives of the file
// server. Entries go after those already in the list, so a caller wanting a fresh list must reset
// the count first.
int volume_zad__get_projects(session_info* session, int* capacity, int count_volumes,
                             wxWindow* parent)
{
    report__log(session->log_path, "volume_zad", __LINE__, 7, "volume_zad__get_projects", nullptr);
    if (!util_array_reserve(session->project_count + 1, &session->project_list, capacity))
        return 0;
    std::string local = with_separator(session->local_projects_path);
    int ok = 1;
    if (!local.empty()) {
        report__log(session->log_path, "volume_zad", __LINE__, 7, "get_unzipped_projects_dir", nullptr);
        bool traced = false;
        list_folder(local, true, [&](const std::string& name, const std::string& path) {
            // The prefix is required only of folders; archives in the same place are listed
            // whatever their name starts with.
            if (!ok || !(name.compare(0, 5, "proj_") == 0 || name.compare(0, 5, "PROJ_") == 0 ||
                         name.compare(0, 5, "Proj_") == 0))
                return;
            if (!traced) {
                report__log(session->log_path, "volume_zad", __LINE__, 7, "get_project_dir", nullptr);
                traced = true;
            }
            ok = append_project(session, capacity, path, 0, 0, count_volumes, parent);
        });
        if (ok)
            ok = get_zipped_projects_dir(session, local.c_str(), capacity, count_volumes, 0, parent);
    }
    // A file-server folder that is not there at the moment is passed over and does not make the
    // listing fail.
    if (ok && !session->basic_mode && session->file_server_path[0] &&
        util_is_folder(session->file_server_path))
        ok = get_zipped_projects_dir(session, session->file_server_path, capacity, count_volumes, 1,
                                     parent);
    return ok;
}
