// Specification volumes: PDFs that stay PDFs, checked first, then each a
// new volume of the open project (see new_volume.h).
#include "ui/documents/new_volume.h"
#include "ui/documents/spec_rules.h"

#include "app/kendavor_frame.h"
#include "app/main_timer.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/records/new_document_entry.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_path.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "core/wx/util_text_wx.h"
#include "core/wx/util_wx_file_stream.h"
#include "ui/documents/bridge_import_store.h"
#include "ui/documents/bridge_import_upload.h"
#include "ui/documents/volume_import.h"
#include "ui/sheets/volume_number.h"
#include "volume/kds_volume.h"
#include "volume/volume_set.h"
#include "volume/zad_store.h"

#include <cstring>
#include <vector>

#include <wx/filedlg.h>
#include <wx/intl.h>

namespace {

// Imports the chosen PDFs as specification volumes in two stages. All files are checked first, and
// one failure ends the import before anything is created. Then the open volume is unloaded and the
// list goes to the server (project kind 1) or to the local store (kinds 3 and 4). The server path
// creates volume, sheet and upload entry file by file, so a stop midway keeps the volumes already
// made. A cancelled or completed import has the sheet selection reopened by the main timer.
const char* const CAPTION = "Kendavor Import Documents";
const char* const SERVER_CAPTION = "Kendavor New Spec";

void trace(const session_info* s, int line, const char* text)
{
    report__log(s->log_path, "volume_import", line, 7, text, nullptr);
}

// The result is copied into a string because the UTF-8 buffer is a temporary: a pointer into it
// would dangle once the statement ends.
std::string tr(const char* text)
{
    return std::string(wxGetTranslation(wxString::FromUTF8(text)).utf8_str());
}

void say(const std::string& text, const char* caption, wxWindow* parent)
{
    MessageBox_replace(text.c_str(), caption, MB_OK | MB_ICON_INFORMATION, parent);
}

void reopen_select_sheet(session_info* s)
{
    main_timer_defer(s, &s->pending_select_sheet, 250);
}

// Filled by check_file only when the file passes. The page count comes from the classification and
// later goes into the sheet entry or the local record.
struct spec_file {
    std::string path;
    int pages = 0;
};

// One file's check; the message of its failure, or "" when it passes.
std::string check_file(session_info* s, const std::string& path, int required_level, int max_mb,
                       spec_file* file, wxWindow* parent)
{
    char reason[101] = "";
    int pages = 0;
    // The outcomes are tested in this order: a negative level, a non-empty reason, then the level
    // itself. Testing the level first could hide the specific reason behind the general page-size
    // message.
    int level = volume_aux__classify_pdf_pages(path.c_str(), &pages, s->pdf2image_path,
                                               s->server_cache_path, 0, reason, sizeof reason,
                                               s->log_path, parent);
    if (level < 0)
        return tr("Error reading pdf:\n") + path;
    if (reason[0])
        return tr(reason) + ":\n" + path;
    // A higher level satisfies a lower requirement: with 4 required, level 3 fails and level 5
    // passes. A requirement above 6 switches the test off, and spec_rule_text would have no text
    // for it.
    if (level < required_level && required_level <= 6)
        return tr("PDF file does not meet the requirements to be considered specifications:\n") +
               tr(spec_rule_text(required_level)) + "\n\n" + path;
    // The limit itself is allowed: with max_mb 50, a figure of 50 passes and 51 fails.
    if (util_file_size_mb(path.c_str()) > max_mb)
        return tr("This PDF file size is greater than\nthe maximum allowed for specs:\n") + path +
               std::string(wxString::Format(wxGetTranslation("\n\nThe maximum size is %dMB"), max_mb)
                               .utf8_str()) +
               tr("\n\nPlease break the PDF or import as plans");
    file->path = path;
    file->pages = pages;
    return std::string();
}

// Registers each file as a new server volume of one "specs" sheet, its
// file queued as a copy (the user's file stays). False at the first stop.
bool add_to_server(KendavorFrame* frame, const std::vector<spec_file>& files, int volumes_before)
{
    session_info* s = &frame->session_info;
    for (size_t i = 0; i < files.size(); i++) {
        std::string name = spec_volume_name(files[i].path.c_str());
        char volume_name[400];
        util_strncpy(volume_name, name.c_str(), sizeof volume_name);
        // The base is the count from before the import plus the file's index: with 3 volumes
        // before, the files are handed 3, 4, 5. Counting again inside the loop would add the new
        // volumes twice.
        volume_number_name(s, volumes_before + (int)i, volume_name, sizeof volume_name, 0);
        int volume_id = kds_new_volume(s, s->project.project_id, volume_name, nullptr, frame);
        if (volume_id <= 0) {
            say(tr("Error creating server volume"), SERVER_CAPTION, frame);
            return false;
        }
        new_sheet_entry entry;
        // Fields not set below go to the server call as zero, and upload_status starts as an empty
        // text.
        memset(&entry, 0, sizeof entry);
        long long size = util_sha1_file_hex(files[i].path.c_str(), entry.file_sha);
        if (size <= 0 || size >= 0x7fffffffLL) {
            say(tr("error reading file"), SERVER_CAPTION, frame);
            return false;
        }
        util_strncpy(entry.mime_type, "application/pdf", sizeof entry.mime_type);
        entry.file_size = (int)size;
        entry.page_count = files[i].pages;
        if (!kds_new_sheets(s, volume_id, 0, 1, &entry, frame))
            return false;
        // The status, the ids and the time were not set here; they are what kds_new_sheets wrote
        // into the entry.
        if (strcmp(entry.upload_status, "done") == 0)
            upload__move_to_cache(s, 1, volume_id, entry.sheet_id, entry.file_id,
                                  files[i].path.c_str(), entry.mtime, frame);
        else
            upload__add_file(s, 1, files[i].path.c_str(), entry.file_id, volume_id, entry.sheet_id,
                             (int)size);
        wxString progress = wxString::Format(
            wxGetTranslation("Adding Spec PDF to Server Project: Spec %d"), (int)i + 1);
        bridge_status_text_now(frame, progress.utf8_str());
    }
    return true;
}

void add_to_local(KendavorFrame* frame, const std::vector<spec_file>& files, int volumes_before)
{
    session_info* s = &frame->session_info;
    // Unlike the server path, all records are filled first and handed over in a single call.
    std::vector<new_document_entry> records(files.size());
    for (size_t i = 0; i < files.size(); i++) {
        new_document_entry& r = records[i];
        memset(&r, 0, sizeof r);
        char volume_name[400];
        util_strncpy(volume_name, spec_volume_name(files[i].path.c_str()).c_str(),
                     sizeof volume_name);
        volume_number_name(s, volumes_before + (int)i, volume_name, sizeof volume_name, 0);
        r.page_count = files[i].pages;
        util_strncpy(r.name, volume_name, sizeof r.name);
        util_strncpy(r.path, files[i].path.c_str(), sizeof r.path);
    }
    // The old count is also the index of the first volume added: with 2 before, local_volumes[2]
    // is the new one and its id becomes the list's volume. If the count has not grown, that index
    // would lie past the end, hence the test.
    const int before = s->local_volume_count;
    volume_zad__add_files(s, -1, records.data(), (int)records.size());
    if (s->local_volume_count > before)
        frame->frame_info.list_volume_id = s->local_volumes[before].volume_id;
}

} // namespace

void m_volume_add_specs(KendavorFrame* frame, int required_level, int max_mb, int recommended_mb)
{
    session_info* s = &frame->session_info;
    trace(s, __LINE__, "top: m_volume_add_specs");
    wxFileDialog dialog(frame, wxGetTranslation("Select PDF Files to Import"), wxEmptyString,
                        wxEmptyString, wxGetTranslation("PDF files|*.pdf;*.PDF|All files|*.*"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE | wxFD_CHANGE_DIR,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) {
        reopen_select_sheet(s);
        return;
    }
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    std::vector<std::string> paths;
    for (const wxString& path : chosen)
        paths.push_back(util_wx_path_bytes(path));
    // Volumes are created and numbered in list order, so the sorting has to come before the loop.
    volume_import_sort_paths(&paths);

    std::vector<spec_file> files;
    // Only files above the recommended size compete, so -1 at the end means there is nothing to
    // ask. With 50 recommended and sizes 40, 60 and 55, one question names the file of 60.
    int largest_mb = -1;
    std::string largest_path;
    for (const std::string& path : paths) {
        trace(s, __LINE__, "processing spec pdf:");
        trace(s, __LINE__, path.c_str());
        int size_mb = util_file_size_mb(path.c_str());
        if (size_mb > recommended_mb && size_mb > largest_mb) {
            largest_mb = size_mb;
            largest_path = path;
        }
        spec_file file;
        std::string failure = check_file(s, path, required_level, max_mb, &file, frame);
        if (!failure.empty()) {
            say(failure, CAPTION, frame);
            reopen_select_sheet(s);
            return;
        }
        files.push_back(file);
    }
    if (largest_mb >= 0) {
        wxString question = wxString::Format(
            wxGetTranslation("The largest PDF file selected (%s) is %dMB which is\ngreater than "
                             "the recommended maximum of %dMB.\n\nWould you like to continue?"),
            wxString::FromUTF8(largest_path), largest_mb, recommended_mb);
        if (MessageBox_replace(question.utf8_str(), CAPTION, MB_YES_NO | MB_ICON_QUESTION, frame) !=
            MB_YES) {
            reopen_select_sheet(s);
            return;
        }
    }
    // Kind 0 leaves before the unload, so the volume that is open stays loaded.
    if (s->project_kind == 0) {
        trace(s, __LINE__, "volume_add_specs");
        return;
    }
    const int volumes_before = new_volume_project_volume_count(s, &frame->frame_info);
    trace(s, __LINE__, "m_volume_add_specs");
    volume_aux__unload_volume(s, &frame->frame_info, &frame->view, &frame->vector, 0);
    trace(s, __LINE__, "m_volume_add_specs");
    if (s->project_kind == 1) {
        // The resume comes before the result is looked at, so a failed import does not leave
        // uploading paused.
        upload__pause(s);
        bool ok = add_to_server(frame, files, volumes_before);
        upload__resume(s);
        if (!ok)
            return;
    } else if (s->project_kind == 3 || s->project_kind == 4) {
        add_to_local(frame, files, volumes_before);
    }
    bridge_status_text_now(frame, "");
    reopen_select_sheet(s);
}
