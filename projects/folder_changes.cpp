// Journalled deletes and renames of project folder files.
#include "projects/folder_changes.h"

#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "core/records/volume_records.h"
#include "projects/member_name.h"
#include "projects/project_xml_write.h"
#include "volume/zad_store.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <unistd.h>

const char* const FOLDER_CHANGES_FILE = "project.renames";

namespace {

// The name a renamed file has between the two passes.
const char* const ASIDE_SUFFIX = "weird";

std::string in_folder(const char* folder, const std::string& name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

bool exists(const std::string& path)
{
    return util_file_size(path.c_str()) >= 0;
}

// The SHA-1 of the folder's project.xml, empty when it cannot be read.
std::string project_xml_sha1(const char* folder)
{
    char digest[41] = "";
    util_sha1_file_hex(in_folder(folder, "project.xml").c_str(), digest);
    return digest;
}

// The record: its stage, the SHA-1 of the project.xml it belongs to (that
// file names the files as they are once the changes are done) and the
// changes. Written whole or not at all.
int write_record(const char* folder, int stage, const std::string& owner,
                 const std::vector<folder_change>& changes)
{
    std::string text = "stage " + std::to_string(stage) + "\n";
    if (!owner.empty())
        text += "belongs\t" + owner + "\n";
    for (const folder_change& change : changes)
        text += change.to.empty() ? "delete\t" + change.from + "\n"
                                  : "rename\t" + change.from + "\t" + change.to + "\n";
    std::string path = in_folder(folder, FOLDER_CHANGES_FILE);
    if (util_write_file(path.c_str(), (int)text.size(), text.data()) != (int)text.size())
        return 0;
    util_sync_folder_of(path.c_str());
    return 1;
}

// The folder opened for the steps of one pass, which then name its files
// alone; -1 when it cannot be opened.
int open_folder(const char* folder)
{
    return open(*folder ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Deletes and the first rename pass; each step is skipped when already done
// (the file to move is gone or its aside name taken). The delete or rename
// itself tells which: no stat() of its own before it.
int first_pass(const char* folder, const std::vector<folder_change>& changes)
{
    int at = open_folder(folder);
    if (at < 0)
        return 0;
    int ok = 1;
    for (const folder_change& change : changes) {
        const char* from = change.from.c_str();
        if (change.to.empty()) {
            if (!util_unlink_at(at, from) && errno != ENOENT)
                ok = 0;
        } else if (!util_rename_new_at(at, (change.from + ASIDE_SUFFIX).c_str(), from) &&
                   errno != ENOENT && errno != EEXIST) {
            ok = 0;
        }
    }
    close(at);
    return ok;
}

// The second rename pass; a step whose aside file is gone is already done,
// while a taken new name is a failure.
int second_pass(const char* folder, const std::vector<folder_change>& changes)
{
    int at = open_folder(folder);
    if (at < 0)
        return 0;
    int ok = 1;
    for (const folder_change& change : changes) {
        if (change.to.empty())
            continue;
        std::string aside = change.from + ASIDE_SUFFIX;
        if (!util_rename_new_at(at, change.to.c_str(), aside.c_str()) && errno != ENOENT)
            ok = 0;
    }
    close(at);
    return ok;
}

int finish(const char* folder, int stage, const std::string& owner,
           const std::vector<folder_change>& changes)
{
    if (stage == 1) {
        if (!first_pass(folder, changes))
            return 0;
        if (!write_record(folder, 2, owner, changes))
            return 0;
    }
    if (!second_pass(folder, changes))
        return 0;
    util_sync_folder_of(in_folder(folder, FOLDER_CHANGES_FILE).c_str());
    util_unlink(in_folder(folder, FOLDER_CHANGES_FILE).c_str());
    return 1;
}

bool plain(const std::string& name)
{
    return volume_zad__member_path_safe(name.c_str()) &&
           volume_zad__member_path_safe((name + ASIDE_SUFFIX).c_str());
}

// Gives the sheets back the names they have on disk after the changes
// could not be recorded: nothing was touched, so project.xml written later
// from these records must name the files as they are.
void restore_names(const std::vector<folder_change>& changes, int volume_count,
                   volume_record* volumes)
{
    std::map<std::string, std::string> before;
    for (const folder_change& change : changes)
        if (!change.to.empty())
            before[change.to] = change.from;
    for (int i = 0; volumes && i < volume_count; i++) {
        volume_record& volume = volumes[i];
        for (int j = 0; volume.sheets && j < volume.sheet_count; j++) {
            sheet_record& sheet = volume.sheets[j];
            auto found = before.find(sheet.file_name);
            if (found != before.end())
                util_strncpy(sheet.file_name, found->second.c_str(), sizeof sheet.file_name);
        }
    }
}

} // namespace

int volume_zad__change_folder_files(const char* folder, const std::vector<folder_change>& changes,
                                    const project_record* project, int volume_count,
                                    volume_record* volumes)
{
    for (const folder_change& change : changes)
        if (!plain(change.from) || (!change.to.empty() && !plain(change.to)))
            return 0;
    if (!project)
        return 0;
    // A record left by an earlier change that could not finish is finished
    // first: the new one takes its place.
    if (!volume_zad__finish_folder_changes(folder, nullptr)) {
        restore_names(changes, volume_count, volumes);
        return 0;
    }
    std::string xml = volume_zad__make_project_xml(project, 0, 0, volume_count, volumes, 0);
    if (changes.empty())
        return volume_zad__write_project_xml_text(folder, xml);
    // The record names the project.xml it belongs to, so that a record whose
    // project.xml never got written (a full disk, a crash in between) is
    // told apart and dropped: no file is touched before project.xml is in
    // place.
    char owner[41] = "";
    util_sha1_hex(xml.data(), (uint32_t)xml.size(), owner);
    if (!owner[0] || !write_record(folder, 1, owner, changes)) {
        restore_names(changes, volume_count, volumes);
        return 0;
    }
    if (!volume_zad__write_project_xml_text(folder, xml)) {
        util_unlink(in_folder(folder, FOLDER_CHANGES_FILE).c_str());
        restore_names(changes, volume_count, volumes);
        return 0;
    }
    return finish(folder, 1, owner, changes);
}

int volume_zad__finish_folder_changes(const char* folder, const char* log_path)
{
    std::string path = in_folder(folder, FOLDER_CHANGES_FILE);
    if (!exists(path))
        return 1;
    report__log(log_path, "volume_zad", __LINE__, 7, "finishing interrupted file changes", folder);
    int length = 0;
    char* text = util_read_file(path.c_str(), &length);
    std::istringstream lines(text ? std::string(text, (size_t)length) : std::string());
    free(text);
    std::string line;
    int stage = 0;
    if (std::getline(lines, line))
        stage = line == "stage 1" ? 1 : line == "stage 2" ? 2 : 0;
    std::string owner;
    std::vector<folder_change> changes;
    bool good = stage != 0;
    while (good && std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
            fields.push_back(field);
        if (fields.size() == 2 && fields[0] == "belongs" && changes.empty() && owner.empty())
            owner = fields[1];
        else if (fields.size() == 2 && fields[0] == "delete" && plain(fields[1]))
            changes.push_back({fields[1], ""});
        else if (fields.size() == 3 && fields[0] == "rename" && plain(fields[1]) && plain(fields[2]))
            changes.push_back({fields[1], fields[2]});
        else
            good = false;
    }
    if (!good) {
        report__log(log_path, "volume_zad", __LINE__, 7, "file change record unreadable, removed", folder);
        util_unlink(path.c_str());
        return 1;
    }
    // Before its project.xml is in place no file has been touched: the
    // project is whole as it stands, and the changes are dropped.
    if (stage == 1 && !owner.empty() && project_xml_sha1(folder) != owner) {
        report__log(log_path, "volume_zad", __LINE__, 7,
                    "file change record of a project.xml never written, removed", folder);
        return util_unlink(path.c_str());
    }
    return finish(folder, stage, owner, changes);
}
