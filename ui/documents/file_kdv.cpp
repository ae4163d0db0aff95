// Reading project link files and reading them again.
#include "ui/documents/file_kdv.h"

#include "app/peek_calls.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/view.h"
#include "core/records/volume_records.h"
#include "core/report_issue.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "imaging/view_change.h"
#include "ui/documents/kdv_xml.h"
#include "ui/documents/link_address.h"
#include "volume/curl_http.h"
#include "volume/kds_project.h"
#include "volume/projects_aux.h"
#include "volume/volume_set.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <wx/intl.h>

namespace {

// Whole seconds, the unit that the age test in file_check_kdv_relead counts in.
int64_t system_clock_now()
{
    return (int64_t)time(nullptr);
}

// One clock for the whole program, replaceable through file_kdv_set_clock, so the age test can be
// driven without waiting.
kdv_clock current_clock = system_clock_now;

// `line` comes from the caller's __LINE__, so the log names the place of the call and not this
// helper. `s` must not be null.
void trace(const session_info* s, int line, const char* message, const char* detail = nullptr)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, message, detail);
}

// The whole link file, or false when it cannot be read or is too large to
// be a link file.
bool read_link_file(const char* path, std::string* text)
{
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if (!file)
        return false;
    std::string bytes;
    char block[65536];
    size_t n;
    bool fits = true;
    while ((n = fread(block, 1, sizeof block, file)) > 0) {
        // Checked before appending, so `bytes` never grows past the limit, while a file of exactly
        // that size still passes. With a limit of 100000, a first block of 65536 leaves room for
        // 34464 more bytes, and one byte beyond that fails.
        if (bytes.size() + n > (size_t)KDV_LINK_MAX_BYTES) {
            fits = false;
            break;
        }
        bytes.append(block, n);
    }
    // fread returns 0 at the end of the file and on an error alike, so ferror tells them apart. It
    // has to be asked before fclose, after which `file` is no longer valid.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (!fits || failed)
        return false;
    *text = kdv_link_decode(bytes);
    return true;
}

// Empties what an earlier link left before the new documents are read in. The cleared name matters
// most: file_load_kdv_file takes a name that is still empty after the fetches as a failed load.
void reset_link_description(session_info* s)
{
    projects_aux__clear_kdv_description(s);
    s->kdv_sizes_known = 1;
    s->kdv_project.name[0] = 0;
    s->kdv_project.publisher_url[0] = 0;
    s->kdv_project.publisher_id[0] = 0;
    s->project_read_only = 1;
    s->phase_read_only = 1;
}

// The host part of an address ("" when it has none).
std::string host_of(const std::string& address)
{
    size_t start = address.find("://");
    if (start == std::string::npos)
        return "";
    start += 3;
    // The authority ends at the first path, query or fragment mark, or at the end of the string
    // when there is none.
    size_t end = address.find_first_of("/?#", start);
    std::string authority = address.substr(start, end == std::string::npos ? end : end - start);
    // The last "@" ends the user part, so "user@host:8443" becomes "host:8443" here and "host"
    // after the port is cut.
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    // A bracketed IPv6 host has colons of its own, so it must be taken out before the port is cut
    // at the first colon. The text starts after "[", hence close - 1 characters: with "]" at index
    // 4, those at 1 to 3 are kept.
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        return authority.substr(1, close == std::string::npos ? close : close - 1);
    }
    size_t colon = authority.find(':');
    // Without a colon the position is npos, and substr then returns the whole authority.
    return authority.substr(0, colon);
}

// Fetches one project XML and reads it into the link; false on failure.
bool read_project_xml(session_info* s, frame_info* f, const std::string& address,
                      int* top_name_length)
{
    char line[64];
    snprintf(line, sizeof line, "using curl, handle = %p", (void*)s->curl);
    trace(s, __LINE__, line);
    // The check comes before any request, so a refused address is logged but never contacted.
    if (!fetch_address_allowed(address.c_str())) {
        trace(s, __LINE__, "project XML address refused (not https)", address.c_str());
        return false;
    }
    int length = 0, status = 0;
    char* reply = curl_http(s->curl, address.c_str(), nullptr, 0, 300, &length, &status, nullptr,
                            0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr,
                            nullptr, nullptr, nullptr, s->version);
    // The reply is not judged here: its length and status go along with it, and load_kdv_url's
    // result decides for this address.
    return load_kdv_url(s, f, address.c_str(), reply, length, status, top_name_length);
}

// The common way out of a failed load: tells the user, then unloads both the link and the project.
// It returns false so that callers can return its result directly.
bool fail(session_info* s, frame_info* f, view* v, vector* vec, const char* path)
{
    std::string message = std::string(wxGetTranslation("Error loading project documents for:\n")
                                          .utf8_str()) +
                          (path ? path : "");
    MessageBox_replace(message.c_str(), app_title(s->organizer_mode, nullptr),
                       MB_OK | MB_ICON_INFORMATION, bridge_frame_window(f->main_frame));
    trace(s, __LINE__, "error loading kdv");
    // The link being read is not marked loaded yet (the open dispatcher
    // marks it after the read, a reload cleared the mark before it), so
    // the project's unload would pass its description and volumes over.
    projects_aux__unload_kdv(s, 1);
    projects_aux__unload(s, f, v, vec);
    return false;
}

// A document's place in the volume list. Indexes and ids may differ after a reload, so `address`
// is what finds the document again.
struct view_position {
    int volume_index = -1;  // the volume's position in the link's list
    int volume_id = -1;
    int sheet_index = -1;
    int sheet_id = -1;
    char address[2048] = "";
};

// Where the remembered document is in the new volume list: its volume's
// id, sheet index and sheet id. False when it has gone.
bool locate(const session_info* s, const view_position& was, view_position* now)
{
    // The first volume or sheet with the remembered address wins. A spec volume is compared by its
    // own address and its sheets are not searched; in other volumes each sheet is compared.
    for (int i = 0; i < s->kdv_volume_count; i++) {
        const volume_record& volume = s->kdv_volumes[i];
        if (volume.spec) {
            if (strcmp(volume.source_url, was.address) == 0) {
                *now = was;
                // Only the volume fields change for a spec volume: the sheet index and id stay as
                // remembered, copied from `was`.
                now->volume_index = i;
                now->volume_id = volume.volume_id;
                return true;
            }
            continue;
        }
        for (int j = 0; j < volume.sheet_count; j++) {
            if (strcmp(volume.sheets[j].source_url, was.address) == 0) {
                *now = was;
                now->volume_index = i;
                now->volume_id = volume.volume_id;
                now->sheet_index = j;
                now->sheet_id = volume.sheets[j].sheet_id;
                return true;
            }
        }
    }
    return false;
}

// The Peek window of the main window's record (a frame of its own).
wxFrame* peek_of(frame_info* f)
{
    // Null also when the peek frame is the main window itself, so callers do not handle the same
    // window twice.
    return f->peek && f->peek != f->window ? f->peek : nullptr;
}

} // namespace

void file_kdv_set_clock(kdv_clock clock)
{
    // A null clock restores the system time.
    current_clock = clock ? clock : system_clock_now;
}

int64_t file_kdv_now()
{
    return current_clock();
}

bool file_load_kdv_file(session_info* s, frame_info* f, view* v, vector* vec, const char* path,
                        bool report_success)
{
    std::string text;
    if (!read_link_file(path, &text))
        return fail(s, f, v, vec, path);
    kdv_link_addresses addresses = kdv_link_find_addresses(text);
    // This must come before the fetches, which fill the same description.
    reset_link_description(s);
    // The link needs a kdv or zrt address; kdv2 alone is not enough to load it.
    if (addresses.kdv.empty() && addresses.zrt.empty())
        return fail(s, f, v, vec, path);
    std::string host = host_of(addresses.zrt.empty() ? addresses.kdv : addresses.zrt);
    util_strncpy(s->kdv_project.publisher_url, host.c_str(),
                 sizeof s->kdv_project.publisher_url);
    // Shared by all the fetches through its pointer, then used to strip the prefix from the
    // finished list.
    int top_name_length = 0;
    // The documents are read in this order into one description. An absent address is skipped, but
    // one failed fetch fails the whole load, so no partial volume list is kept.
    for (const std::string* address : {&addresses.kdv, &addresses.zrt, &addresses.kdv2}) {
        if (address->empty())
            continue;
        if (!read_project_xml(s, f, *address, &top_name_length))
            return fail(s, f, v, vec, path);
    }
    if (!s->kdv_project.name[0])
        return fail(s, f, v, vec, path);
    // Done only after the last document is in, since the prefix has to be common to the volumes of
    // all of them.
    kdv_strip_common_prefix(s->kdv_volumes, s->kdv_volume_count, top_name_length);
    volume_aux__unload_volume(s, f, v, vec, 0);
    s->kdv_project.kind = 5;
    s->kdv_project.project_id = -1;
    // The periodic reload passes false here, so it does not report a success each time.
    if (report_success) {
        const std::string& chosen = !addresses.zrt.empty()   ? addresses.zrt
                                    : !addresses.kdv.empty() ? addresses.kdv
                                                             : addresses.kdv2;
        kds_kdv_success(s, chosen.c_str());
    }
    return true;
}

void file_check_kdv_relead(session_info* s, frame_info* f, view* v, vector* vec,
                           wxWindow* parent)
{
    // Reloads only a loaded link that is at least 60 seconds old. Loaded at 1000, it is left alone
    // at 1059 (1059 >= 1059) and read again at 1060.
    if (!s->kdv_file_path[0] || s->kdv_pdf_expanded || s->kdv_loaded == 0 ||
        s->kdv_loaded + 59 >= file_kdv_now())
        return;
    view_position main_was, peek_was;
    main_was.volume_id = f->volume_id;
    main_was.sheet_index = v->sheet_index;
    main_was.sheet_id = v->sheet_id;
    wxFrame* peek = peek_of(f);
    if (peek)
        peek_get_position(peek, &peek_was.volume_id, &peek_was.sheet_index, &peek_was.sheet_id);
    // The addresses have to be looked up now, while the old volume list still exists; the unload
    // below discards it.
    file_find_document(s->kdv_volumes, s->kdv_volume_count, main_was.volume_id,
                       main_was.sheet_index, main_was.address);
    if (peek)
        file_find_document(s->kdv_volumes, s->kdv_volume_count, peek_was.volume_id,
                           peek_was.sheet_index, peek_was.address);

    // The link file, its path and the fetched documents stay.
    projects_aux__unload_kdv(s, 0);
    // A copy of its own, so the path handed to the load does not point into the session record
    // that the load changes.
    std::string path = s->kdv_file_path;
    if (!file_load_kdv_file(s, f, v, vec, path.c_str(), false)) {
        // The link project is gone: its fetched link file with it.
        projects_aux__unload_kdv(s, 1);
        report__issue(s, "file_check_kdv_relead failed", 0, 0);
        MessageBox_replace(wxGetTranslation("Failed to refresh volume list").utf8_str(),
                           app_title(s->organizer_mode, nullptr), MB_OK | MB_ICON_INFORMATION,
                           parent);
        return;
    }
    // Stamped only after a successful load, which starts the next 60 seconds.
    s->kdv_loaded = file_kdv_now();
    for (int i = 0; i < s->kdv_volume_count; i++) {
        volume_record& volume = s->kdv_volumes[i];
        if (!volume.spec)
            continue;
        // The new volume records do not know the PDFs fetched earlier, so each spec volume gets
        // its local path and page count back by matching addresses. The first match is enough.
        for (int j = 0; j < s->fetched_document_count; j++) {
            const fetched_document& fetched = s->fetched_documents[j];
            if (strcmp(fetched.url, volume.source_url) != 0)
                continue;
            util_strncpy(volume.doc_path, fetched.path, sizeof volume.doc_path);
            volume.page_count = fetched.page_count;
            break;
        }
    }
    // An empty address means no document was found before the reload, so there is nothing to put
    // back.
    if (main_was.address[0]) {
        view_position now;
        if (locate(s, main_was, &now)) {
            // The position goes with the id: a volume made current again
            // by its id is not switched to, and would keep the old one.
            f->volume_index = now.volume_index;
            f->volume_id = now.volume_id;
            v->sheet_index = now.sheet_index;
            v->sheet_id = now.sheet_id;
            // A sheet index of -1 means the position names no sheet, so the image on show is
            // closed.
            if (now.sheet_index == -1)
                image_close(s, f, v);
        } else {
            image_close(s, f, v);
        }
    }
    // The Peek window keeps a position of its own, so it is looked up separately and changed
    // through the peek calls, not through `f` and `v`.
    if (peek && peek_was.address[0]) {
        view_position now;
        if (locate(s, peek_was, &now)) {
            peek_set_position(peek, now.volume_id, now.sheet_index, now.sheet_id);
            if (now.sheet_index == -1)
                peek_close_image(peek);
        } else {
            // The document is no longer in the new list, so Peek must not go on showing it.
            peek_close_image(peek);
        }
    }
}
