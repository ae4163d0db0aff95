// Adding documents to the open local project.
#include "projects/add_documents.h"

#include "core/bridge_message_box.h"
#include "core/records/new_document_entry.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_clock.h"
#include "core/util_file.h"
#include "core/util_file_name.h"
#include "core/util_string.h"
#include "core/wx/util_wx_file_stream.h"
#include "imaging/image_check.h"
#include "projects/local_store.h"
#include "projects/local_volumes.h"
#include "projects/newfiles_batch.h"
#include "projects/project_housekeeping.h"
#include "projects/zip_member.h"
#include "volume/volume_list_free.h"
#include "volume/zad_side_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// Adds files to the open project, either as new volumes, one per specification PDF, or as sheets
// at the end of an existing volume. A file first gets a free name, is then copied into the project
// folder or the new-files archive, and only after that is recorded in the session. Saving or
// committing comes last, so a failure on the way discards the batch and takes the appended records
// back. In a zipped project a file may be stored under another name than its final one;
// old_file_name then holds the stored name.
std::string in_folder(const char* folder, const char* name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Gives at most three characters after the last dot: "scan.jpeg" becomes "jpe" and "page.tiff"
// becomes "tif". A dot that stands before the last slash belongs to a folder and does not count.
std::string short_extension(const char* name)
{
    const char* dot = strrchr(name, '.');
    const char* slash = strrchr(name, '/');
    if (!dot || (slash && slash > dot))
        return "";
    return std::string(dot + 1).substr(0, 3);
}

// A name is free when no document of the project has it and, in a folder,
// no file.
bool name_free(const char* project_path, int archive, int volume_count, const volume_record* volumes,
               const std::string& name)
{
    if (volume_aux__file_name_used(volume_count, volumes, name.c_str()))
        return false;
    // An archive has no loose files to look for; a clash inside it is settled later by
    // stored_name.
    return archive || util_file_size(in_folder(project_path, name.c_str()).c_str()) < 0;
}

// The member name of a new specification PDF; "" when every variant is
// taken.
std::string pdf_name(const char* project_path, int archive, int volume_count,
                     const volume_record* volumes, int volume_id, const char* name)
{
    char text[64];
    util_make_file_name(text, 31, volume_id, name, nullptr, true);
    std::string candidate = std::string(text) + ".pdf";
    // After the plain name the variants _b to _z are tried, 26 names in all. The letter is one
    // past 'z' only when _z was taken too.
    for (char letter = 'b'; !name_free(project_path, archive, volume_count, volumes, candidate); letter++) {
        if (letter > 'z')
            return "";
        char suffix[3] = {'_', letter, 0};
        // The limit is two lower than for the plain name, as many characters as the suffix has.
        util_make_file_name(text, 29, volume_id, name, suffix, true);
        candidate = std::string(text) + ".pdf";
    }
    return candidate;
}

// The member name of a new sheet: the first free number from the position.
std::string sheet_name(const char* project_path, int archive, int volume_count,
                       const volume_record* volumes, const volume_record& volume,
                       const std::string& extension, int* number)
{
    // A volume with 3 sheets tries _0004 first and goes on to _0005 if that is taken, so a sheet's
    // number can be higher than its position.
    for (int n = volume.sheet_count + 1;; n++) {
        char text[64];
        snprintf(text, sizeof text, "%s_%04d.%s", volume.file_base, n, extension.c_str());
        // This also ends the loop for a long file_base: a text cut off at 63 characters is over 40
        // as well, so a truncated name is never handed out.
        if (strlen(text) > 40)
            return "";
        if (name_free(project_path, archive, volume_count, volumes, text)) {
            *number = n;
            return text;
        }
    }
}

// The name the member is stored under in A.newfiles: the final name, or a
// counted variant when A.newfiles holds that name already.
std::string stored_name(const std::vector<std::string>& names, const std::string& final_name,
                        bool pdf, const char* file_base, int number, const std::string& extension)
{
    if (!listed(names, final_name))
        return final_name;
    // "Plan.pdf" becomes "Plan_1.pdf", then "Plan_2.pdf"; a sheet "B_0004.png" becomes
    // "B_0004_1.png". The base is cut to 25 characters, and the counter follows the cut, so long
    // names still come out different.
    for (int counter = 1;; counter++) {
        char text[96];
        if (pdf)
            snprintf(text, sizeof text, "%.25s_%d.pdf",
                     final_name.substr(0, final_name.size() - 4).c_str(), counter);
        else
            snprintf(text, sizeof text, "%.25s_%04d_%d.%s", file_base, number, counter,
                     extension.c_str());
        if (!listed(names, text))
            return text;
    }
}

// Puts the file in the folder or the new-files archive; the stored name
// goes into *stored.
int store_file(const char* project_path, int archive, wxZipOutputStream* zip,
               std::vector<std::string>* names, const char* source, const std::string& final_name,
               const std::string& stored)
{
    // In a folder the file gets its final name at once, and the stored name plays no part.
    if (!archive)
        return util_copy_file(in_folder(project_path, final_name.c_str()).c_str(), source);
    if (!zip || !zip_add_file_member(zip, source, stored.c_str(), util_clock_now()))
        return 0;
    // Recorded right away, so that a later file of the same batch is not given this name again.
    names->push_back(stored);
    return 1;
}

int add_spec_volume(session_info* session, const char* project_path, int archive, int* volume_count,
                    int* volume_capacity, volume_record** volumes, std::vector<std::string>* names,
                    wxZipOutputStream* zip, int user_id, const new_document_entry& entry)
{
    // A missing or empty PDF is refused before anything is reserved or copied.
    if (util_file_size(entry.path) <= 0)
        return 0;
    // Room is made before the file is stored, so running out of memory cannot leave a stored file
    // without a record. The array may move here, which is why the reference to the new volume is
    // taken only further down.
    if (!util_array_reserve(*volume_count + 1, volumes, volume_capacity))
        return 0;
    int id = volume_aux__next_volume_id(session, *volume_count, *volumes);
    std::string final_name = pdf_name(project_path, archive, *volume_count, *volumes, id, entry.name);
    if (final_name.empty())
        return 0;
    std::string stored = archive ? stored_name(*names, final_name, true, nullptr, 0, "") : final_name;
    if (!store_file(project_path, archive, zip, names, entry.path, final_name, stored))
        return 0;
    volume_record& volume = (*volumes)[*volume_count];
    // Clears whatever the reserved slot held; the new volume starts with no sheets, and
    // old_file_name stays empty unless it is set below.
    memset(&volume, 0, sizeof volume);
    volume.volume_id = id;
    volume.created_by = user_id;
    util_strncpy(volume.name, entry.name, sizeof volume.name);
    util_strncpy(volume.has_meas, "f", sizeof volume.has_meas);
    util_strncpy(volume.file_base, final_name.c_str(), sizeof volume.file_base);
    util_strncpy(volume.source_url, entry.source_url, sizeof volume.source_url);
    // Set only when the archive holds the file under another name than the one in file_base.
    if (stored != final_name)
        util_strncpy(volume.old_file_name, stored.c_str(), sizeof volume.old_file_name);
    volume.new_file = 1;
    volume.spec = 1;
    volume.page_count = entry.page_count;
    volume.valid = 1;
    (*volume_count)++;
    return 1;
}

int add_sheet(const char* project_path, int archive, int volume_count, volume_record* volumes,
              volume_record& volume, std::vector<std::string>* names, wxZipOutputStream* zip,
              const char* cache_folder, const new_document_entry& entry, int dpi_limit)
{
    std::string image = in_folder(cache_folder, entry.cached_name);
    // Only a plain file name with a dot in it is accepted: a slash would lead out of the cache
    // folder, and the extension is needed for the new name.
    if (!entry.cached_name[0] || !strchr(entry.cached_name, '.') || strchr(entry.cached_name, '/'))
        return 0;
    int kind = 0, compression = 0, width = 0, height = 0, dpi = 0;
    bool black_white = false;
    double factor = 1;
    int verdict;
    {
        // Keeps wxWidgets from reporting load errors itself; the verdict alone decides.
        wxLogNull quiet;
        verdict = image_check_file(image.c_str(), cache_folder, false, &kind, &black_white,
                                   &compression, &width, &height, &dpi, nullptr, 0, &factor, dpi_limit);
    }
    // Only these two verdicts turn the image away; any other lets it in.
    if (verdict == IMAGE_CHECK_CANNOT_OPEN || verdict == IMAGE_CHECK_REFUSED)
        return 0;
    std::string extension = short_extension(entry.cached_name);
    int number = 0;
    std::string final_name =
        sheet_name(project_path, archive, volume_count, volumes, volume, extension, &number);
    if (final_name.empty())
        return 0;
    std::string stored =
        archive ? stored_name(*names, final_name, false, volume.file_base, number, extension) : final_name;
    // The reserve goes by the capacity, so that must not be lower than the number of sheets the
    // array already holds.
    if (volume.sheet_capacity < volume.sheet_count)
        volume.sheet_capacity = volume.sheet_count;
    // As with volumes, memory comes before the file, and the sheet reference is taken after the
    // array may have moved.
    if (!util_array_reserve(volume.sheet_count + 1, &volume.sheets, &volume.sheet_capacity))
        return 0;
    if (!store_file(project_path, archive, zip, names, image.c_str(), final_name, stored))
        return 0;
    sheet_record& sheet = volume.sheets[volume.sheet_count];
    memset(&sheet, 0, sizeof sheet);
    sheet.sheet_id = entry.sheet_id;
    util_strncpy(sheet.description, entry.description, sizeof sheet.description);
    util_strncpy(sheet.source_url, entry.source_url, sizeof sheet.source_url);
    sheet.rotation = entry.rotation;
    sheet.new_file = 1;
    // The size in inches comes from the pixels when the image names a usable resolution: 2550
    // pixels at 300 dpi give 8.5, where integer division would give 8. With a dpi of 0 or 1 the
    // entry's own size is used, which also avoids dividing by zero.
    if (dpi >= 2) {
        sheet.width_in = (double)width / dpi;
        sheet.height_in = (double)height / dpi;
    } else {
        sheet.width_in = entry.width_in;
        sheet.height_in = entry.height_in;
    }
    util_strncpy(sheet.file_name, final_name.c_str(), sizeof sheet.file_name);
    if (stored != final_name)
        util_strncpy(sheet.old_file_name, stored.c_str(), sizeof sheet.old_file_name);
    // Counted last: a sheet that failed earlier is not part of the volume, and drop_appended does
    // not visit it.
    volume.sheet_count++;
    return 1;
}

// What one call appended, so that a failure can take it back.
struct appended {
    int volume_count;
    int sheet_count;
};

// Cuts the session back to the counts in `before`. A negative volume_index means that volumes were
// appended, otherwise sheets of that one volume. The arrays keep their capacity; only the slots
// past the old count are cleared.
void drop_appended(session_info* session, int volume_index, const appended& before)
{
    // A zipped project has no loose files to delete, so the null folder turns drop_file into a
    // no-op.
    const char* folder = session->project.zipped ? nullptr : session->project.path;
    auto drop_file = [&](const char* name) {
        if (folder && name[0])
            util_unlink(in_folder(folder, name).c_str());
    };
    if (volume_index < 0) {
        for (int i = before.volume_count; i < session->local_volume_count; i++) {
            // The name was free when it was given out, so this file was put there by the failed
            // call and belongs to no older document.
            drop_file(session->local_volumes[i].file_base);
            free(session->local_volumes[i].sheets);
            memset(&session->local_volumes[i], 0, sizeof(volume_record));
        }
        session->local_volume_count = before.volume_count;
        return;
    }
    volume_record& volume = session->local_volumes[volume_index];
    for (int j = before.sheet_count; j < volume.sheet_count; j++) {
        drop_file(volume.sheets[j].file_name);
        memset(&volume.sheets[j], 0, sizeof(sheet_record));
    }
    volume.sheet_count = before.sheet_count;
}

void discard_writer(session_info* session, wxZipOutputStream* zip)
{
    if (!zip)
        return;
    {
        wxLogNull quiet;
        // Deleting the stream finishes the archive and closes the file beneath it, which has to
        // happen before the file is unlinked. The messages this may raise are silenced, as the
        // result is thrown away.
        delete zip;
    }
    util_unlink(volume_zad__side_path(session->project.path, ".newfiles_tmp").c_str());
}

// Tells the user once that a call added nothing: every caller (an import,
// the specification PDFs, a download into the project) relies on it.
int tell_not_added(session_info* session)
{
    report__log(session->log_path, "volume_zad", __LINE__, 7, "volume_zad__add_files failed",
                session->project.path);
    MessageBox_replace("Error adding documents to the project. Nothing was added.", "Kendavor",
                       MB_OK | MB_ICON_INFORMATION, nullptr);
    return 0;
}

} // namespace

wxZipOutputStream* volume_zad__open_newfiles(session_info* session, std::vector<std::string>* names)
{
    names->clear();
    if (!volume_aux__ensure_editing_copy(session))
        return nullptr;
    std::string temporary = volume_zad__side_path(session->project.path, ".newfiles_tmp");
    std::string newfiles = volume_zad__side_path(session->project.path, ".newfiles");
    if (temporary.empty() || newfiles.empty())
        return nullptr;
    wxLogNull quiet;
    wxFFileOutputStream* file = util_wx_write_stream(temporary.c_str()).release();
    if (!file || !file->IsOk()) {
        delete file;
        return nullptr;
    }
    // Given as a pointer, the file stream now belongs to the zip stream and is deleted with it.
    auto* zip = new wxZipOutputStream(file, -1, wxConvUTF8);
    // With no earlier archive, the empty one is ready and *names stays empty.
    if (!volume_zad__exists(newfiles))
        return zip;
    std::unique_ptr<wxZipInputStream> reader(zip_open_reader(newfiles.c_str()));
    bool ok = reader != nullptr;
    while (ok) {
        wxZipEntry* entry = reader->GetNextEntry();
        if (!entry)
            break;
        // The name must be read before CopyEntry, since the entry may not be used after that call.
        std::string name = entry->GetName(wxPATH_UNIX).ToStdString(wxConvUTF8);
        // CopyEntry takes the entry over.
        ok = zip->CopyEntry(entry, *reader) && zip->IsOk();
        if (ok)
            names->push_back(name);
    }
    // GetNextEntry returns null at the end of the archive and also on a read error. Without this
    // test a damaged archive would pass as a short one, and the members after the damage would be
    // lost.
    if (ok && reader->GetLastError() != wxSTREAM_EOF && reader->GetLastError() != wxSTREAM_NO_ERROR)
        ok = false;
    if (!ok) {
        discard_writer(session, zip);
        names->clear();
        return nullptr;
    }
    return zip;
}

// Adds the entries in order and stops at the first failure. Those added before it stay in the
// arrays, so the caller has to take them back, as volume_zad__add_files does with drop_appended.
int volume_zad__add_file_to_volume(session_info* session, const char* project_path, int archive,
                                   int* volume_count, int* volume_capacity, volume_record** volumes,
                                   int volume_index, std::vector<std::string>* names,
                                   wxZipOutputStream* zip, const char* cache_folder, int user_id,
                                   const new_document_entry* entries, int count, int dpi_limit)
{
    if (count > 0 && !entries)
        return 0;
    if (volume_index < 0) {
        for (int i = 0; i < count; i++)
            if (!add_spec_volume(session, project_path, archive, volume_count, volume_capacity,
                                 volumes, names, zip, user_id, entries[i]))
                return 0;
        return 1;
    }
    // Sheets go only into an existing volume that is not a specification.
    if (!*volumes || volume_index >= *volume_count || (*volumes)[volume_index].spec)
        return 0;
    for (int i = 0; i < count; i++)
        if (!add_sheet(project_path, archive, *volume_count, *volumes, (*volumes)[volume_index], names,
                       zip, cache_folder, entries[i], dpi_limit))
            return 0;
    return 1;
}

int volume_zad__add_files(session_info* session, int volume_index,
                          const new_document_entry* entries, int count)
{
    report__log(session->log_path, "volume_zad", __LINE__, 7, "volume_zad__add_files", nullptr);
    // A negative volume_index passes this test on purpose: it asks for new volumes.
    if (volume_index >= session->local_volume_count || !session->project.path[0])
        return tell_not_added(session);
    // A project that would pass its limit says so itself.
    if (!volume_aux__room_for_documents(session, count))
        return 0;
    int archive = session->project.zipped;
    // Taken before anything is added, since these counts are what drop_appended cuts back to.
    appended before = {session->local_volume_count,
                       volume_index >= 0 && session->local_volumes
                           ? session->local_volumes[volume_index].sheet_count
                           : 0};
    std::vector<std::string> names;
    newfiles_batch batch;
    if (archive && !newfiles_batch_open(session, &names, &batch))
        return tell_not_added(session);
    // The session's own count, capacity and array are passed, so additions show in the session at
    // once, even before they are saved.
    int ok = volume_zad__add_file_to_volume(
        session, session->project.path, archive, &session->local_volume_count,
        &session->local_volume_capacity, &session->local_volumes, volume_index, &names, batch.zip,
        session->server_cache_path, session->user_id, entries, count, session->import_dpi);
    if (ok && archive) {
        // A zipped project is finished by committing the batch, a folder by saving the project.
        ok = newfiles_batch_commit(session, &batch);
    } else if (ok) {
        session->changed = 1;
        ok = volume_aux__save_local_project(session, 0, nullptr);
    }
    if (!ok) {
        if (archive)
            newfiles_batch_discard(session, &batch);
        drop_appended(session, volume_index, before);
        return tell_not_added(session);
    }
    // Cached images are removed only after everything has succeeded, so a failed call leaves them
    // for another try. Specification PDFs are read from entry.path and are not deleted here.
    for (int i = 0; i < count; i++)
        if (volume_index >= 0 && entries[i].remove_after)
            util_unlink(in_folder(session->server_cache_path, entries[i].cached_name).c_str());
    return 1;
}

int volume_zad__replace_sheet_file(session_info* session, int volume_index, int sheet_index,
                                   const char* path)
{
    if (!path || volume_index < 0 || volume_index >= session->local_volume_count)
        return 0;
    volume_record& volume = session->local_volumes[volume_index];
    if (volume.spec || sheet_index < 0 || sheet_index >= volume.sheet_count ||
        util_file_size(path) <= 0)
        return 0;
    sheet_record& sheet = volume.sheets[sheet_index];
    char name[64];
    // The name follows the position, counted from 1: sheet_index 2 gives _0003, with the extension
    // of the new file.
    snprintf(name, sizeof name, "%s_%04d.%s", volume.file_base, sheet_index + 1,
             short_extension(path).c_str());
    // The position's name may belong to another sheet after numbers were
    // skipped: never take another sheet's file.
    if (strlen(name) > 40 || (strcmp(name, sheet.file_name) != 0 &&
                              volume_aux__file_name_used(session->local_volume_count,
                                                         session->local_volumes, name)))
        return 0;
    // A full copy of the record, so that a failed commit or save can restore all changed fields in
    // one assignment.
    sheet_record before = sheet;
    if (session->project.zipped) {
        std::vector<std::string> names;
        newfiles_batch batch;
        if (!newfiles_batch_open(session, &names, &batch))
            return 0;
        std::string stored = stored_name(names, name, false, volume.file_base, sheet_index + 1,
                                         short_extension(path));
        if (!zip_add_file_member(batch.zip, path, stored.c_str(), util_clock_now())) {
            newfiles_batch_discard(session, &batch);
            return 0;
        }
        sheet.new_file = 1;
        // The image no longer comes from the address the sheet was loaded from.
        sheet.source_url[0] = 0;
        util_strncpy(sheet.file_name, name, sizeof sheet.file_name);
        // Written even when both names agree, because an earlier replacement may have left a
        // stored name here that no longer applies.
        util_strncpy(sheet.old_file_name, stored != name ? stored.c_str() : "",
                     sizeof sheet.old_file_name);
        if (!newfiles_batch_commit(session, &batch)) {
            newfiles_batch_discard(session, &batch);
            // The commit needs the changed record in the session, so the change is made first and
            // undone here when the commit fails.
            sheet = before;
            return 0;
        }
        return 1;
    }
    // A folder: the new image goes in first; the old one only once
    // project.xml names the new one.
    std::string old_file = in_folder(session->project.path, sheet.file_name);
    std::string new_file = in_folder(session->project.path, name);
    if (!util_copy_file(new_file.c_str(), path))
        return 0;
    sheet.source_url[0] = 0;
    util_strncpy(sheet.file_name, name, sizeof sheet.file_name);
    session->changed = 1;
    if (!volume_aux__save_local_project(session, 0, nullptr)) {
        if (old_file != new_file)
            util_unlink(new_file.c_str());
        sheet = before;
        return 0;
    }
    // With an unchanged name the copy has already replaced the old image, and deleting it here
    // would remove the new one.
    if (old_file != new_file)
        util_unlink(old_file.c_str());
    volume_zad__delete_old_reduced(&session->project, util_clock_now());
    return 1;
}
