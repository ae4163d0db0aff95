// Importing picked documents into a plan volume (see volume_import.h).
#include "ui/documents/volume_import.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/new_document_entry.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/report_status.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_folder.h"
#include "core/util_natural_order.h"
#include "core/util_path.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "core/wx/util_text_wx.h"
#include "core/wx/util_wx_doc_names.h"
#include "imaging/image_kind.h"
#include "ui/documents/import_file.h"
#include "ui/sheets/pdf_password.h"
#include "volume/volume_tweak.h"
#include "volume/zad_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

const char* const IMPORT_CAPTION = "Kendavor Import";

void trace(const session_info* s, int line, const char* text, const char* extra = nullptr)
{
    report__log(s->log_path, "volume_import", line, 7, text, extra);
}

void status(wxWindow* window, const char* text)
{
    bridge_status_text_now(dynamic_cast<wxFrame*>(window), text);
}

void say(const char* text, const char* caption, wxWindow* parent)
{
    MessageBox_replace(text, caption, MB_OK | MB_ICON_INFORMATION, parent);
}

void yield_once(const session_info* s)
{
    trace(s, __LINE__, "calling wxSafeYield");
    wxSafeYield(nullptr, true);
    trace(s, __LINE__, "back from wxSafeYield");
}

// The flags of one run; a nested run for an archive keeps its own.
struct run_flags {
    import_zip_flags zip;
    bool photo_left_colour = false;
};

struct run_args {
    session_info* s;
    bool allow_password_retry;
    const import_file_entry* files;
    int count;
    int volume_index;
    const volume_record* volume;
    bool force_mono, no_kdi, dpi_300, strip_number, quiet;
    wxWindow* window;
    // The findings of the archive whose files this run imports (null for
    // the files picked): told at this run's end, before its own.
    const import_zip_flags* archive;
    // That archive's unpacked files: a password retry holds them too.
    std::shared_ptr<void> unpacked;
};

bool run(const run_args& a);

bool is_zip(const import_file_entry& entry)
{
    return image_type_of_file(entry.path) == IMAGE_KIND_ZIP;
}

std::string folder_of(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? std::string(path, slash + 1 - path) : std::string();
}

// A folder of its own for one archive's files, so that an archive inside
// another never removes the outer one's files still to be imported.
std::string fresh_zip_folder(const session_info* s)
{
    util_mkdir_path(s->tmp_zip_path);
    std::string pattern = std::string(s->tmp_zip_path) + "zip_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data()))
        return std::string();
    return std::string(buffer.data()) + "/";
}

// One archive's unpacked files, removed with their folder when the last
// holder lets go: the run importing them, and a password retry that is
// queued to run on them after that run has returned.
struct unpacked_archive {
    std::string folder;
    std::vector<std::string> paths;

    ~unpacked_archive()
    {
        for (const std::string& file : paths)
            util_unlink(file.c_str());
        if (!folder.empty())
            util_rmdir(folder.c_str());
    }
};

// Unpacks and imports the archive entry; false ends the whole run.
bool import_archive(const run_args& a, const import_file_entry& entry)
{
    session_info* s = a.s;
    auto unpacked = std::make_shared<unpacked_archive>();
    unpacked->folder = fresh_zip_folder(s);
    const std::string& folder = unpacked->folder;
    std::vector<std::string>& paths = unpacked->paths;
    run_flags flags;
    if (folder.empty() ||
        !volume_import_unzip(entry.path, folder.c_str(), IMPORT_ZIP_MAX_BYTES, &paths, &flags.zip)) {
        std::string text = std::string(wxGetTranslation("Error Opening zip file: ").utf8_str()) +
                           entry.path;
        say(text.c_str(), IMPORT_CAPTION, a.window);
        return false;
    }
    std::vector<import_file_entry> list(paths.size());
    for (size_t i = 0; i < paths.size(); i++) {
        memset(&list[i], 0, sizeof list[i]);
        util_strncpy(list[i].path, paths[i].c_str(), sizeof list[i].path);
    }
    run_args nested = a;
    nested.files = list.data();
    nested.count = (int)list.size();
    nested.archive = &flags.zip;
    nested.unpacked = unpacked;
    bool ok = run(nested);
    if (!ok)
        status(a.window, "");
    return ok;
}

// Ends a run that stopped for a PDF password (no summary, no status reset).
bool password_stop(const run_args& a, int index)
{
    if (!a.allow_password_retry)
        return false;
    volume_import_retry_password(a.s, index, a.files, a.count, a.volume_index, a.volume,
                                 a.force_mono, a.no_kdi, a.window, a.unpacked);
    return true;
}

// The end of a run that was not stopped for a password: the recent volume
// name, the status bar emptied, then the archive's findings and the
// photographs left in colour, each told once.
void finish(const run_args& a, bool result, const run_flags& flags, bool add_recent)
{
    if (result && add_recent && a.volume)
        volume_tweak__add_recent_volume(a.s->local_projects_path, a.volume->name);
    status(a.window, "");
    if (a.archive && a.archive->directory_ignored)
        say("One or more zip files contained a directory which was ignored (unpack zip "
            "manually to get all files)",
            IMPORT_CAPTION, a.window);
    if (a.archive && a.archive->name_not_reproduced)
        say("One or more zip files contained a filename which could not be reproduced",
            IMPORT_CAPTION, a.window);
    if (a.archive && a.archive->too_large)
        say("One or more zip files were too large to unpack whole (unpack zip manually to get "
            "all files)",
            IMPORT_CAPTION, a.window);
    if (a.force_mono && flags.photo_left_colour)
        say("One or more color images were left color (instead of being converted to B&W) "
            "because they appear to be actual photos. (file didn't get smaller)",
            IMPORT_CAPTION, a.window);
}

// The document `entry` split into folder and name, its sheet name, and the
// call set up for import_file.
struct document {
    std::string folder;
    std::string file_name;
    std::string name;
    import_file_call call;
};

void prepare(const run_args& a, const import_file_entry& entry, int index, document* d)
{
    wxString progress =
        wxString::Format(wxGetTranslation("Importing file: %d of %d"), index + 1, a.count);
    status(a.window, progress.utf8_str());
    d->folder = folder_of(entry.path);
    d->file_name = util_file_name(entry.path);
    d->name = volume_import_normalise_name(entry.name[0] ? entry.name : d->file_name.c_str(),
                                           a.strip_number);
}

void convert(const run_args& a, const import_file_entry& entry, document* d, const char* dest,
             const char* base, int* sheet_number, run_flags* flags)
{
    if (!a.quiet)
        yield_once(a.s);
    report__status_importing(a.s->config, a.s->log_path, entry.path);
    import_file_call& c = d->call;
    c.source_folder = d->folder.c_str();
    c.source_name = d->file_name.c_str();
    c.force_mono = a.force_mono;
    c.no_kdi = a.no_kdi;
    c.dpi_300_max = a.dpi_300;
    c.dest_folder = dest;
    c.base_name = base;
    c.quiet = a.quiet;
    c.several_files = a.count > 1;
    c.parent = a.window;
    c.sheet_number = *sheet_number;
    c.photo_kept = flags->photo_left_colour;
    c.scaled_warned = false;
}

bool after_convert(const run_args& a, const import_file_entry& entry, document* d, bool ok,
                   int* sheet_number, run_flags* flags)
{
    report__status_imported(a.s->config, a.s->log_path, entry.path);
    *sheet_number = d->call.sheet_number;
    flags->photo_left_colour = d->call.photo_kept;
    return ok;
}

bool server_run(const run_args& a, run_flags* flags)
{
    session_info* s = a.s;
    int sheet_number = 1;
    for (int i = 0; i < a.count; i++) {
        const import_file_entry& entry = a.files[i];
        document d;
        prepare(a, entry, i, &d);
        if (is_zip(entry))
            continue;
        char sha[41];
        long long size = util_sha1_file_hex(entry.path, sha);
        if (size <= 0) {
            // An empty or unreadable file stops the import where it is: the
            // files after it are not silently left out of a finished import.
            std::string text =
                std::string(wxGetTranslation("Unable to read file:\n").utf8_str()) + entry.path;
            say(text.c_str(), "Kendavor Import Documents", a.window);
            finish(a, false, *flags, false);
            return false;
        }
        convert(a, entry, &d, s->queue_path, "raw", &sheet_number, flags);
        bool ok = import_file(s, &d.call);
        after_convert(a, entry, &d, ok, &sheet_number, flags);
        if (!ok) {
            free(d.call.pages);
            trace(s, __LINE__, "import_file failed");
            finish(a, false, *flags, false);
            return false;
        }
        if (d.call.password_needed)
            return password_stop(a, i);
        int type = d.call.out_name[0]
                       ? image_type_of_file((std::string(s->queue_path) + d.call.out_name).c_str())
                       : IMAGE_KIND_PDF;
        bool registered = volume_import__add_sheets_to_server(
            s, d.call.out_name, d.call.pages, d.call.page_count, d.name.c_str(), type,
            d.call.exif_turned, entry.source_url, size > 0x7fffffffLL ? 0x7fffffff : (int)size,
            s->queue_path, a.volume ? a.volume->volume_id : 0, a.quiet, a.window);
        if (!d.call.pages)
            sheet_number++;
        free(d.call.pages);
        if (!registered) {
            finish(a, false, *flags, false);
            return false;
        }
    }
    finish(a, true, *flags, true);
    return true;
}

struct sheet_list {
    new_document_entry* entries = nullptr;
    int count = 0;
    int capacity = 0;
    ~sheet_list() { free(entries); }

    new_document_entry* add()
    {
        if (!util_array_reserve(count + 1, &entries, &capacity))
            return nullptr;
        new_document_entry* e = &entries[count++];
        memset(e, 0, sizeof *e);
        e->remove_after = 1;
        return e;
    }
};

// Deletes the sheet files that document `d` was converted into in
// `folder`, for a document that is not added.
void delete_sheet_files(const char* folder, const document& d)
{
    if (!d.call.pages) {
        if (d.call.out_name[0])
            util_unlink((std::string(folder) + d.call.out_name).c_str());
        return;
    }
    for (int p = 0; p < d.call.page_count; p++)
        if (d.call.pages[p].import_text[0])
            util_unlink((std::string(folder) + d.call.pages[p].import_text).c_str());
}

// Tells that memory ran out before the documents from entry `first` on
// were added (not the archives among them: their files came first).
void tell_not_added(const run_args& a, int first)
{
    std::string text(
        wxGetTranslation("Not enough memory to add these documents to the volume:").utf8_str());
    for (int i = first; i < a.count; i++)
        if (!is_zip(a.files[i]))
            text += std::string("\n") + a.files[i].path;
    say(text.c_str(), IMPORT_CAPTION, a.window);
}

bool local_run(const run_args& a, run_flags* flags)
{
    session_info* s = a.s;
    if (!s->local_volumes || a.volume_index < 0 || a.volume_index >= s->local_volume_count)
        return false;
    const volume_record& target = s->local_volumes[a.volume_index];
    int sheet_number = target.sheet_count + 1;
    int next_id = 1;
    for (int j = 0; j < target.sheet_count && target.sheets; j++)
        next_id = std::max(next_id, target.sheets[j].sheet_id + 1);
    sheet_list list;
    auto store = [&] { return volume_zad__add_files(s, a.volume_index, list.entries, list.count); };
    // A list that cannot grow ends the run with a failure: the sheets
    // gathered before entry `index` (the first `kept`) are stored, that
    // document's sheet files are deleted, and it and the documents after
    // it are named as not added.
    auto not_added = [&](int index, int kept, const document& d) {
        list.count = kept;
        delete_sheet_files(s->server_cache_path, d);
        store();
        tell_not_added(a, index);
        finish(a, false, *flags, false);
        return false;
    };
    for (int i = 0; i < a.count; i++) {
        const import_file_entry& entry = a.files[i];
        document d;
        prepare(a, entry, i, &d);
        if (is_zip(entry))
            continue;
        if (d.name.size() > 200)
            d.name = wxString::FromUTF8(d.name).Left(200).utf8_string();
        convert(a, entry, &d, s->server_cache_path, "zad", &sheet_number, flags);
        bool ok = import_file(s, &d.call);
        int before = sheet_number;
        after_convert(a, entry, &d, ok, &sheet_number, flags);
        std::unique_ptr<pdf_page_info, decltype(&free)> pages(d.call.pages, &free);
        if (!ok) {
            store();
            finish(a, false, *flags, false);
            return false;
        }
        if (d.call.password_needed) {
            store();
            return password_stop(a, i);
        }
        const int kept = list.count;
        if (!d.call.pages) {
            new_document_entry* e = list.add();
            if (!e)
                return not_added(i, kept, d);
            util_strncpy(e->description, d.name.c_str(), sizeof e->description);
            util_strncpy(e->source_url, entry.source_url, sizeof e->source_url);
            util_strncpy(e->cached_name, d.call.out_name, sizeof e->cached_name);
            e->sheet_id = next_id++;
            e->rotation = d.call.exif_turned;
            sheet_number = before + 1;
            continue;
        }
        for (int p = 0; p < d.call.page_count; p++) {
            const pdf_page_info& page = d.call.pages[p];
            new_document_entry* e = list.add();
            if (!e)
                return not_added(i, kept, d);
            const char* description =
                p == 0 && !d.name.empty() && d.call.page_count == 1 ? d.name.c_str() : page.title;
            util_strncpy(e->description, description, sizeof e->description);
            util_strncpy(e->source_url, entry.source_url, sizeof e->source_url);
            util_strncpy(e->cached_name, page.import_text, sizeof e->cached_name);
            e->sheet_id = next_id++;
            e->width_in = page.width;
            e->height_in = page.height;
        }
    }
    bool ok = store();
    finish(a, ok, *flags, true);
    return ok;
}

bool run(const run_args& a)
{
    session_info* s = a.s;
    trace(s, __LINE__, "volume_import__add_files_to_plan_volume");
    wxBusyCursor busy;
    if (!a.quiet)
        yield_once(s);
    char line[40];
    snprintf(line, sizeof line, "add_files ct = %d", a.count);
    trace(s, __LINE__, line);
    for (int i = 0; i < a.count; i++)
        if (is_zip(a.files[i]) && !import_archive(a, a.files[i]))
            return false;
    run_flags flags;
    switch (s->project_kind) {
    case 1:
        return server_run(a, &flags);
    case 3:
    case 4:
        return local_run(a, &flags);
    default:
        finish(a, true, flags, true);
        return true;
    }
}

} // namespace

bool volume_import__add_files_to_plan_volume(session_info* session, bool allow_password_retry,
                                             const import_file_entry* files, int file_count,
                                             int volume_index, const volume_record* volume,
                                             bool force_mono, bool no_kdi, bool dpi_300,
                                             bool strip_number, bool quiet, wxWindow* window)
{
    if (!session || (file_count > 0 && !files))
        return false;
    run_args a{session, allow_password_retry, files, file_count < 0 ? 0 : file_count,
               volume_index, volume, force_mono, no_kdi, dpi_300, strip_number, quiet, window,
               nullptr, nullptr};
    return run(a);
}

void volume_import_retry_password(session_info* session, int failed_index,
                                  const import_file_entry* files, int file_count, int volume_index,
                                  const volume_record* volume, bool force_mono, bool no_kdi,
                                  wxWindow* window, std::shared_ptr<void> unpacked)
{
    if (session->pdf_password[0])
        say("This password did not work.", app_title(session->organizer_mode, "Load PDF"), window);
    if (failed_index < 0 || failed_index >= file_count)
        return;
    // The dialog keeps its own copy of what it is given.
    m_pdf_password_dlg(window, 2, files + failed_index, file_count - failed_index, volume_index,
                       volume, force_mono, no_kdi, std::move(unpacked));
}
