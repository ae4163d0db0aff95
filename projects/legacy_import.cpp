// The project file import. Members are written one by one from the zip
// stream, each under its own plain name directly in the target folder, so
// no member can land outside it; links, folders and names with a path are
// refused as foreign to a project file.
#include "projects/legacy_import.h"

#include "core/bridge_busy_cursor.h"
#include "core/bridge_message_box.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_string.h"
#include "core/util_zip.h"
#include "core/wx/util_wx_file_stream.h"
#include "core/wx/util_wx_folders.h"
#include "projects/legacy_config.h"
#include "projects/legacy_project.h"
#include "projects/legacy_upgrade.h"
#include "projects/member_name.h"
#include "projects/project_files.h"
#include "projects/project_xml_read.h"
#include "projects/zip_member.h"

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const caption = "Kendavor Project Import";

void tell(const char* message, wxWindow* parent)
{
    MessageBox_replace(message, caption, MB_OK | MB_ICON_INFORMATION, parent);
}

// The member's name as UTF-8.
std::string member_name(const wxZipEntry* entry)
{
    return std::string(entry->GetName(wxPATH_UNIX).utf8_str());
}

// 1 "project_information.txt", 2 "project.xml", whichever comes first; 0
// for neither. *time gets the old description's member time.
int archive_format(const char* path, long long* time)
{
    wxLogNull quiet;
    std::unique_ptr<wxZipInputStream> zip(zip_open_reader(path));
    if (!zip)
        return -1;
    while (wxZipEntry* entry = zip->GetNextEntry()) {
        std::string name = member_name(entry);
        int format = name == "project_information.txt" ? 1 : name == "project.xml" ? 2 : 0;
        if (format == 1)
            *time = zip_entry_time(entry);
        delete entry;
        if (format)
            return format;
    }
    return 0;
}

// Writes every member of the archive into `folder` (ending with a
// separator) under its name. False when a member is a link or has a name
// that is not a plain file name, a member cannot be read whole, a write
// fails, or the members pass the extraction cap; what was written stays
// for the caller to remove.
bool extract_members(const char* path, const std::string& folder)
{
    if (util_zip_has_link_entries(path))
        return false;
    wxLogNull quiet;
    std::unique_ptr<wxZipInputStream> zip(zip_open_reader(path));
    if (!zip)
        return false;
    long long total = 0;
    while (wxZipEntry* raw = zip->GetNextEntry()) {
        std::unique_ptr<wxZipEntry> entry(raw);
        std::string name = member_name(raw);
        if (raw->IsDir() || !volume_zad__member_path_safe(name.c_str()))
            return false;
        std::string bytes;
        if (!zip_read_entry_data(zip.get(), raw, PROJECT_MEMBER_MAX_BYTES, &bytes))
            return false;
        total += (long long)bytes.size();
        if (total > UTIL_ZIP_MAX_EXTRACTED_BYTES ||
            !legacy_write_whole((folder + name).c_str(), bytes.data(), (int)bytes.size()))
            return false;
    }
    return zip->Eof();
}

// True when the folder holds a whole project: a description that reads,
// is no partial save, and lists only documents that are there.
bool whole_project(session_info* session, const char* folder)
{
    std::unique_ptr<wxXmlDocument> xml(volume_zad__load_folder_xml(folder));
    wxString partial;
    if (!xml || !xml->GetRoot() ||
        (xml->GetRoot()->GetAttribute("PartialSave", &partial) && !partial.empty()))
        return false;
    project_record check;
    memset(&check, 0, sizeof check);
    return volume_zad__read_project_xml(nullptr, session->organizer_mode, folder, 0, 0, &check,
                                        nullptr, 0, nullptr) &&
           volume_aux__verify_project_files(session, folder, 0, 0);
}

// True when the archive's project.xml reads but carries a version number
// above the one this program writes.
bool newer_version(const char* path)
{
    std::unique_ptr<wxXmlDocument> xml(load_zipped_zad_xml(nullptr, path));
    wxString version;
    long number = 0;
    return xml && xml->GetRoot() && xml->GetRoot()->GetAttribute("KDStructVersion", &version) &&
           version.ToLong(&number) && number > PROJECT_XML_VERSION;
}

// The old export: unpacked into "1_tmp_old" of the server cache, read as
// an old project and upgraded into a new folder (its path in `out`).
bool import_old(session_info* session, frame_info* frame, const char* path, long long time,
                char* out, int size, wxWindow* parent)
{
    std::string tmp = std::string(session->server_cache_path);
    if (!tmp.empty() && tmp.back() != '/')
        tmp += '/';
    std::string base = tmp;
    tmp += "1_tmp_old/";
    if (util_file_size(tmp.c_str()) >= 0) {
        if (!util_wx_empty_folder(tmp.c_str())) {
            tell("Error importing project (could not empty tmp folder)", parent);
            return false;
        }
    } else if (!util_mkdir(tmp.c_str())) {
        tell("Error importing project (could not create tmp folder)", parent);
        return false;
    }
    bridge_busy_cursor_begin();
    bool ok = extract_members(path, tmp);
    if (!ok) {
        bridge_busy_cursor_end();
        tell("Error importing project (while reading the project files)", parent);
        return false;
    }
    std::string marker = tmp + "created";
    if (util_file_size(marker.c_str()) < 0) {
        if (!legacy_write_whole(marker.c_str(), "1", 1)) {
            bridge_busy_cursor_end();
            return false;
        }
        // Without a valid member time the marker keeps today's date.
        if (time >= 0)
            util_set_file_mtime(marker.c_str(), time);
    }
    project_record record;
    memset(&record, 0, sizeof record);
    if (!legacy__read_project_info(wxString::FromUTF8(base), "1_tmp_old", &record)) {
        bridge_busy_cursor_end();
        tell("Error importing project (could not read project details)", parent);
        return false;
    }
    ok = write_old_local_to_unzipped(session, frame, &record, out, size) == 1;
    bridge_busy_cursor_end();
    if (!ok)
        tell("Error importing project (while reading the project files)", parent);
    return ok;
}

// The archive: unpacked into a new folder named from its description (its
// path in `out`), which must then hold the whole project.
bool import_archive(session_info* session, const char* path, char* out, int size,
                    wxWindow* parent)
{
    project_record record;
    memset(&record, 0, sizeof record);
    if (!volume_zad__read_project_xml(nullptr, session->organizer_mode, path, 1, 0, &record,
                                      nullptr, 0, nullptr)) {
        tell(newer_version(path) ? "Error importing project (the project file was made by a newer "
                                   "version of Kendavor)"
                                 : "Error importing project (could not read project details)",
             parent);
        return false;
    }
    if (!volume_aux__new_project_path(session, nullptr, 0, out, size, 0, 0, record.name,
                                      record.note) ||
        !util_mkdir(out)) {
        tell("Error importing project (while reading the project files)", parent);
        return false;
    }
    bridge_busy_cursor_begin();
    bool ok = extract_members(path, std::string(out) + "/") && whole_project(session, out);
    bridge_busy_cursor_end();
    if (!ok) {
        volume_aux__remove_path(out, 0);
        tell("Error importing project (while reading the project files)", parent);
    }
    return ok;
}

} // namespace

bool volume_zad_copy__import_project(session_info* session, frame_info* frame, const char* path,
                                     wxWindow* parent)
{
    if (!session || !path)
        return false;
    session->show_projects_after_load = 0;
    report__log(session->log_path, "volume_zad_copy", __LINE__, 7,
                "volume_zad_copy__import_project", path);
    long long time = -1;
    int format = archive_format(path, &time);
    if (format < 0) {
        tell("Error Opening Kendavor Project file.", parent);
        return false;
    }
    if (format == 0) {
        tell("Error importing project (could not recognize format)", parent);
        return false;
    }
    char folder[1024] = "";
    bool ok = format == 1 ? import_old(session, frame, path, time, folder, sizeof folder, parent)
                          : import_archive(session, path, folder, sizeof folder, parent);
    if (!ok)
        return false;
    if (session->config) {
        session->config->Write("/UserPreferences/Last_Checkout/Storage", 3L);
        session->config->Write("/UserPreferences/Last_Checkout/Project_ID", -1L);
        session->config->Write("/UserPreferences/Last_Checkout/Path", wxString::FromUTF8(folder));
        session->config->Flush();
    }
    // The list prefers the session's record to the keys: without it, the
    // row chosen before the import would be selected again.
    session->selected_project.project_id = -1;
    session->selected_project.kind = project_kind_local;
    util_strncpy(session->selected_project.path, folder, sizeof session->selected_project.path);
    session->show_projects_after_load = 1;
    return true;
}

bool volume_zad_copy__import_dialog(session_info* session, frame_info* frame, wxWindow* parent)
{
    wxFileDialog dialog(parent, wxGetTranslation("Select Kendavor Project file to import"),
                        wxEmptyString, wxEmptyString,
                        "Kendavor Project (*.zad,*.kdp)|*.zad;*.kdp",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    return volume_zad_copy__import_project(session, frame,
                                           util_wx_path_bytes(dialog.GetPath()).c_str(), parent);
}
