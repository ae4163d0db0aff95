// Exporting and converting whole local projects.
#include "projects/project_export.h"

#include "core/bridge_busy_cursor.h"
#include "core/bridge_file_dialog.h"
#include "core/bridge_message_box.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_string.h"
#include "core/util_zip.h"
#include "core/wx/util_wx_folders.h"
#include "imaging/wx/sheet_convert_wx.h"
#include "projects/archive_writer.h"
#include "projects/member_name.h"
#include "projects/project_files.h"
#include "projects/project_xml_read.h"
#include "projects/zip_member.h"
#include "volume/volume_list_free.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/xml/xml.h>

namespace {

// Packs a folder project into one archive, copies an existing archive, or unpacks one into a new
// folder. Packing first collects the document names in project.xml, then goes through the folder's
// files, turning .kdi images into JPEG and changing their names in project.xml to match. The same
// file list, name set and record of conversions then serve the check of the written archive. An
// export checks the project's files before it packs or copies, and shows messages only when the
// user chose the target.
const char* const EXPORT_CAPTION = "Kendavor Project Export";

bool ends_with(const std::string& text, const char* end)
{
    size_t n = strlen(end);
    // The length test comes first because size() - n would wrap round for a text shorter than the
    // ending.
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Case counts: "A.JPG" does not pass here and is packed only when project.xml names it.
bool packed_as_is(const std::string& name)
{
    for (const char* end : {".jpg", ".png", ".tif", ".pdf", ".txt"})
        if (ends_with(name, end))
            return true;
    return false;
}

std::string with_separator(const char* folder)
{
    std::string text = folder ? folder : "";
    // An empty path stays empty; adding the slash would turn it into the root folder.
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

// The plain files of the folder, sorted by name.
std::vector<std::string> folder_files(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that does not open looks the same as an empty one, so the packing tests that
    // separately beforehand.
    if (!dir)
        return names;
    while (dirent* item = readdir(dir)) {
        std::string name = item->d_name;
        struct stat info;
        // stat follows links, so a link to a plain file is listed too.
        if (name != "." && name != ".." && stat((folder + name).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            names.push_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order; sorting makes the order of the members repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The member names the folder's project.xml gives its documents; false when
// it cannot be read.
bool named_members(const std::string& folder, std::set<std::string>* names)
{
    std::unique_ptr<wxXmlDocument> document(volume_zad__load_folder_xml(folder.c_str()));
    int count = 0, capacity = 0;
    volume_record* volumes = nullptr;
    if (!document || !volume_zad__read_volume_list(document.get(), &count, &capacity, &volumes)) {
        // Freed on failure as well, in case the reader stopped with part of the list filled.
        volume_aux__free_volume_list(&count, &volumes);
        return false;
    }
    for (int i = 0; i < count; i++) {
        // A specification volume is one document under its own file base. A plan volume has one
        // per sheet, and its file base is not a member by itself. The set keeps a name used twice
        // only once.
        if (volumes[i].spec)
            names->insert(volumes[i].file_base);
        for (int j = 0; !volumes[i].spec && j < volumes[i].sheet_count; j++)
            names->insert(volumes[i].sheets[j].file_name);
    }
    volume_aux__free_volume_list(&count, &volumes);
    return true;
}

std::string jpeg_name(const std::string& kdi_name)
{
    // Needs a name of at least four bytes; both callers test for ".kdi" first. "0007.kdi" gives
    // "0007.jpg".
    return kdi_name.substr(0, kdi_name.size() - 4) + ".jpg";
}

// Every occurrence of ".kdi</File>" named ".jpg</File>".
std::string rename_kdi_references(std::string text)
{
    // The closing tag is part of the match, so ".kdi" inside a project or volume name stays. Both
    // strings are 11 bytes, which keeps the text's length: the later check compares the packed
    // project.xml with the size of the folder's own file.
    const std::string from = ".kdi</File>", to = ".jpg</File>";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The packed name and size of a converted image, noted because the JPEG is deleted before the
// archive is checked.
struct converted {
    std::string member;
    long long size;
};

// Sorts each file into image, description or document; a file that is none of these is passed over
// without an error. The first failure ends the packing with 0.
int pack_folder(const std::string& folder, const std::string& temp, const std::vector<std::string>& files,
                const std::set<std::string>& named, wxZipOutputStream* zip, std::vector<converted>* conversions)
{
    for (const std::string& name : files) {
        std::string path = folder + name;
        if (ends_with(name, ".kdi")) {
            char jpeg[1024];
            if (!image_kdi_to_zad_jpeg(path.c_str(), temp.c_str(), jpeg))
                return 0;
            std::string member = jpeg_name(name);
            // The member gets the time of the .kdi file, not the time of the conversion.
            int ok = zip_add_file_member(zip, jpeg, member.c_str(), util_file_mtime(path.c_str()));
            // Read before the JPEG is deleted on the next line, which happens whether or not the
            // member went in.
            long long size = util_file_size(jpeg);
            util_unlink(jpeg);
            if (!ok)
                return 0;
            conversions->push_back({member, size});
        } else if (name == "project.xml") {
            int length = 0;
            char* text = util_read_file(path.c_str(), &length);
            if (!text)
                return 0;
            std::string rewritten = rename_kdi_references(std::string(text, (size_t)length));
            free(text);
            // The folder's own project.xml is not touched; the changed text reaches the archive
            // through a temporary file.
            std::string copy = temp + "zad.xml";
            // A short write counts as a failure, so a cut description is not packed.
            int ok = util_write_file(copy.c_str(), (int)rewritten.size(), rewritten.data()) ==
                         (int)rewritten.size() &&
                     zip_add_file_member(zip, copy.c_str(), "project.xml", util_file_mtime(path.c_str()));
            util_unlink(copy.c_str());
            if (!ok)
                return 0;
        } else if (packed_as_is(name) || named.count(name)) {
            // Documents project.xml names go in whatever their extension.
            if (!volume_zad__archive_member_ok(name.c_str()) ||
                !zip_add_file_member(zip, path.c_str(), name.c_str(), -1))
                return 0;
        }
    }
    return 1;
}

int verify_packed(const char* archive, const std::string& folder, const std::vector<std::string>& files,
                  const std::set<std::string>& named, const std::vector<converted>& conversions)
{
    util_zip_listing members;
    if (!zip_archive_is_whole(archive, nullptr) || !util_wx_zip_read_listing(archive, &members))
        return 0;
    // The .kdi files are skipped here, since they were packed under another name and size; the
    // recorded conversions below cover them.
    for (const std::string& name : files)
        if (!ends_with(name, ".kdi") && (packed_as_is(name) || ends_with(name, ".xml") || named.count(name)) &&
            !util_zip_listing_has_entry(members, name.c_str(), util_file_size((folder + name).c_str())))
            return 0;
    for (const converted& item : conversions)
        if (!util_zip_listing_has_entry(members, item.member.c_str(), item.size))
            return 0;
    // Every document project.xml names is in, under its packed name.
    for (const std::string& name : named)
        if (!util_zip_listing_has_entry(members, ends_with(name, ".kdi") ? jpeg_name(name).c_str() : name.c_str(), 0))
            return 0;
    return 1;
}

bool same_file(const char* a, const char* b)
{
    // Device and inode decide, so another spelling of the path or a link to the file is
    // recognised. A target that does not exist yet is a different file.
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Copies the archive to `target` through a file beside it, renamed over
// the target once it is whole and as large as the source.
bool copy_archive(const char* source, const std::string& target)
{
    // Beside the target means on the same file system, where a rename can replace the old file in
    // one step.
    std::string building = target + ".exporting";
    // The rename is last in the chain: when the copy, its size or its check fails, the existing
    // target has not been touched.
    bool ok = util_copy_file(building.c_str(), source) &&
              util_file_size(building.c_str()) == util_file_size(source) &&
              zip_archive_is_whole(building.c_str(), nullptr) &&
              util_rename_replace(target.c_str(), building.c_str());
    if (!ok)
        util_unlink(building.c_str());
    return ok;
}

std::string file_name_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Asks the user for the target; "" when cancelled. The working directory
// is restored; the folder the dialog ended in is remembered.
std::string ask_target(session_info* session, const std::string& suggested, wxWindow* parent)
{
    char remembered[4096];
    // An empty string marks a directory that could not be read, and the restoring below is then
    // skipped.
    if (!getcwd(remembered, sizeof remembered))
        remembered[0] = 0;
    char start[1024] = "";
    if (session->config)
        util_wx_config_read_text(session->config, "/UserPreferences/ZadUserDir", start, sizeof start, "");
    if (start[0])
        util_wx_set_cwd(wxString::FromUTF8(start));
    char chosen[4096];
    std::string target;
    if (file_dialog_save(parent, "Select Export Folder and Project File Name", suggested.c_str(),
                         "Kendavor Project (*.zad)|*.zad", chosen, sizeof chosen)) {
        std::string path = chosen;
        std::string name = file_name_of(path);
        // Only these two spellings count as the ending: "plan.Zad" becomes "plan.Zad.zad".
        if (!ends_with(name, ".zad") && !ends_with(name, ".ZAD"))
            name += ".zad";
        size_t slash = path.rfind('/');
        // A name without a folder is placed in the working directory: "plan" gives "./plan.zad".
        target = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + name;
        char ended[4096];
        // Has to be read before the chdir below, which would put the starting directory in its
        // place.
        if (session->config && getcwd(ended, sizeof ended))
            util_wx_config_write_text(session->config, "/UserPreferences/ZadUserDir", ended);
    }
    if (remembered[0] && chdir(remembered) != 0)
        report__log(session->log_path, "volume_zad", __LINE__, 7, "export: working directory not restored",
                    remembered);
    return target;
}

// A name in `folder` no file has: the suggestion, then " (1)" to " (99)".
std::string free_target(const char* folder, const std::string& suggested)
{
    // Cuts the four bytes of ".zad", so the suggestion must have at least four. The caller passes
    // plain ".zad" when it has no name, which gives an empty stem in the folder.
    std::string base = with_separator(folder) + suggested.substr(0, suggested.size() - 4);
    // A negative size means that no such file is there.
    if (util_file_size((base + ".zad").c_str()) < 0)
        return base + ".zad";
    for (int n = 1; n <= 99; n++) {
        std::string candidate = base + " (" + std::to_string(n) + ").zad";
        if (util_file_size(candidate.c_str()) < 0)
            return candidate;
    }
    // All 100 names are taken: the plain one and the 99 numbered ones.
    return "";
}

std::string human_size(long long size)
{
    if (size < 0)
        return "Not available";
    // Counts in units of 1024 with one decimal: 1536 bytes read "1.5 KB". A size of 0 also gives
    // "Not available".
    return wxFileName::GetHumanReadableSize(wxULongLong((unsigned long long)size), "Not available", 1,
                                            wxSIZE_CONV_TRADITIONAL)
        .utf8_str()
        .data();
}

} // namespace

bool volume_zad_copy__folder_to_zad(const char* folder, const char* archive_path, const char* temp_folder)
{
    std::string source = with_separator(folder);
    std::string temp = with_separator(temp_folder);
    // Opened only to see that the folder is there, because the file listing returns an empty list
    // for one it cannot open.
    DIR* dir = opendir(source.c_str());
    if (!dir || !archive_path)
        return false;
    closedir(dir);
    std::set<std::string> named;
    if (!named_members(source, &named))
        return false;
    std::vector<std::string> files = folder_files(source);
    std::vector<converted> conversions;
    // The packing fills `conversions` and the check reads it, so both callbacks refer to the same
    // vector and the packing must run first.
    return volume_zad__write_archive_beside(
               archive_path,
               [&](wxZipOutputStream* zip) { return pack_folder(source, temp, files, named, zip, &conversions); },
               [&](const char* written) { return verify_packed(written, source, files, named, conversions); }) == 1;
}

bool __zad_export(session_info* session, const project_record* project, const char* folder, wxWindow* parent)
{
    report__log(session->log_path, "volume_zad", __LINE__, 7, "_zad_export", project->path);
    char suggested[256] = "";
    volume_aux__new_project_path(session, nullptr, 1, suggested, sizeof suggested, 1, 1, project->name,
                                 project->note);
    // Without a folder the user picks the target and sees the outcome. With one, a free name in it
    // is used and the result shows only in the return value and the log.
    bool interactive = folder == nullptr;
    std::string target;
    if (interactive) {
        target = ask_target(session, suggested, parent);
        if (target.empty())
            return false;
    } else {
        target = free_target(folder, suggested[0] ? suggested : ".zad");
        if (target.empty()) {
            report__log(session->log_path, "volume_zad", __LINE__, 7,
                        "_zad_export: gave up finding unique filename", folder);
            return false;
        }
    }
    std::string name = file_name_of(target);
    auto tell = [&](const std::string& text) {
        if (interactive)
            MessageBox_replace(text.c_str(), EXPORT_CAPTION, MB_OK | MB_ICON_INFORMATION, parent);
    };
    // The check and the packing or copy keep the user waiting; the cursor
    // is back before any message is shown.
    const char* failure = nullptr;
    {
        busy_cursor_scope busy;
        // Tested before anything is written, so a project with missing files leaves no archive
        // behind.
        if (!volume_aux__verify_project_files(session, project->path, project->zipped, 0))
            failure = "Export project failed. Project has an issue (no volumes, empty volume or missing file), "
                      "file:\n";
        else if (!project->zipped)
            failure = volume_zad_copy__folder_to_zad(project->path, target.c_str(), session->server_cache_path)
                          ? nullptr
                          : "Export project, failed creating zip. File:\n";
        else if (same_file(project->path, target.c_str()) || !copy_archive(project->path, target))
            // Exporting onto the project itself would leave nothing to export from.
            failure = "Export project failed. File:\n";
    }
    if (failure) {
        tell(failure + name);
        return false;
    }
    tell("Export complete. File:\n" + name + "\n" + human_size(util_file_size(target.c_str())));
    return true;
}

bool volume_zad_copy__to_zad(session_info* session, const project_record* project)
{
    char target[1024];
    // Without a file-server folder nothing is attempted.
    if (!session->file_server_path[0] ||
        !volume_aux__new_project_path(session, nullptr, 0, target, sizeof target, 1, 1, project->name,
                                      project->note))
        return false;
    // A project that is an archive fails here too: its path with a slash added does not open as a
    // folder.
    return volume_zad_copy__folder_to_zad(project->path, target, session->server_cache_path);
}

bool volume_zad_copy__zad_to_folder(session_info* session, const project_record* project)
{
    if (!project->zipped)
        return false;
    report__log(session->log_path, "volume_zad", __LINE__, 7, "volume_zad_copy__zad_to_folder", project->path);
    // Only an archive whose members are all plain top-level names and read
    // back whole is extracted.
    std::vector<std::string> names;
    if (!zip_archive_is_whole(project->path, &names))
        return false;
    // Done before the folder is made and anything is extracted: a member such as "../x" could
    // otherwise be written outside the new folder, and a refusal leaves nothing to remove.
    for (const std::string& name : names)
        if (!volume_zad__archive_member_ok(name.c_str()))
            return false;
    char folder[1024];
    for (int attempt = 0;; attempt++) {
        // At most 100 tries, 0 to 99; the count is tested first, so no further path is asked for
        // after the last one.
        if (attempt == 100 || !volume_aux__new_project_path(session, nullptr, 0, folder, sizeof folder, 0, 0,
                                                            project->name, project->note))
            return false;
        // Success means this call made the folder, so the removal after a failure below cannot
        // take away one that was there before.
        if (util_mkdir(folder))
            break;
        // A folder now standing there means the name was taken, and another path is tried. With no
        // folder there the cause is something else, and trying again would not help.
        if (!util_is_folder(folder))
            return false;
    }
    std::string target = with_separator(folder);
    util_zip_listing members;
    bool ok = util_wx_unzip(project->path, folder) == 1 && util_wx_zip_read_listing(project->path, &members);
    // Each extracted file must have the size its member has in the archive's listing; a missing
    // file has a negative size and does not match.
    for (size_t i = 0; ok && i < names.size(); i++)
        ok = util_zip_listing_has_entry(members, names[i].c_str(),
                                        util_file_size((target + names[i]).c_str())) == 1;
    // Matching sizes do not show that the project is complete, so the folder also has to pass the
    // check used before an export.
    ok = ok && volume_aux__verify_project_files(session, folder, 0, 0);
    if (!ok) {
        report__log(session->log_path, "volume_zad", __LINE__, 7, "zad_to_folder: folder incomplete, removed",
                    folder);
        volume_aux__remove_path(folder, 0);
    }
    return ok;
}
