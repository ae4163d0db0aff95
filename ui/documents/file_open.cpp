// The open dispatcher.
#include "app/document_calls.h"
#include "ui/documents/file_open.h"

#include "app/app_names.h"
#include "imaging/pdf_fetch_page.h"
#include "core/bridge_message_box.h"
#include "core/bridge_upgrade_required.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_pages_to_entries.h"
#include "core/util_path.h"
#include "core/util_string.h"
#include "measure/model/meas_write_volume.h"
#include "ui/documents/file_kdv.h"
#include "ui/documents/file_project_folder.h"
#include "ui/documents/file_zip.h"
#include "ui/documents/link_address.h"
#include "imaging/image_check.h"
#include "imaging/view_load.h"
#include "volume/curl_http.h"
#include "volume/projects_aux.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/thread.h>

namespace {

// Turns one path or link address into an open document and answers 1 or 0. A link address is first
// fetched into a scratch copy, a path that is not found is tried beside the reference file, and a
// folder takes its own branch. What remains goes through the image check, whose verdict picks one
// opener for PDFs, images, archives or project links. The openers share the session and frame
// records: the project identity is cleared before an opener runs, and the PDF, image and link
// openers set it again only once they succeed.
void trace(const session_info* s, int line, const char* message, const char* detail = nullptr)
{
    report__log(s->log_path, __FILE__, line, REPORT_TRACE, message, detail);
}

// Returns -1 when stat fails, so callers can tell a missing file (below 0) from an empty one (0):
// the reference lookup needs the first test, the fetch needs more than 0.
long long file_size(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return -1;
    return (long long)info.st_size;
}

// Copies the translation into a UTF-8 std::string, so that callers can join paths to it with +.
std::string tr(const char* text)
{
    return wxGetTranslation(text).utf8_string();
}

void tell(const session_info* s, const std::string& text, wxFrame* main_frame)
{
    MessageBox_replace(text.c_str(), app_title(s->organizer_mode, nullptr),
                       MB_OK | MB_ICON_INFORMATION, bridge_frame_window(main_frame));
}

// The project identity a type check starts over from.
void clear_identity(session_info* s, frame_info* f)
{
    // The kind is kept twice, in the session and in its project record; both must change together,
    // here and in opened_as_document.
    s->project_kind = 0;
    s->project.kind = 0;
    s->project.project_id = -1;
    s->project.bid_date[0] = 0;
    s->project.bid_time[0] = 0;
    s->project.bid_zone[0] = 0;
    s->project.note[0] = 0;
    s->document_opened = 0;
    s->kdv_loaded = 0;
    f->volume_id = -1;
}

// Called with 5 for a link project and 6 for a single PDF or image. Neither has a project id, so
// the -1 set by clear_identity is kept.
void opened_as_document(session_info* s, int kind)
{
    s->document_opened = 1;
    s->project_kind = kind;
    s->project.kind = kind;
    s->project.project_id = -1;
}

// In basic mode a document gets the measurement store of volume -1.
void prepare_basic_store(session_info* s, frame_info* f, vector* vec, wxFrame* parent)
{
    if (!s->basic_mode)
        return;
    vec->basic_mode = 1;
    meas_write__prepare_volume(s, 0, 0, -1, nullptr, 0, vec, 0, f->main_frame, parent);
}

// Fetches the link address into a private scratch file; its path, or ""
// after telling the user.
std::string fetch_link(session_info* s, const char* https_address, wxFrame* main_frame)
{
    std::string failed = tr("Failed to load url: ") + https_address;
    // The address is tested before the scratch file is made, so a refused address leaves no file
    // behind.
    if (!fetch_address_allowed(https_address)) {
        tell(s, failed, main_frame);
        return "";
    }
    // The copy keeps an extension taken from the address because the dispatcher looks at it later:
    // a copy ending in pdf that the check refuses still reaches the converter.
    std::string path = file_open_scratch_copy(s, fetch_copy_extension(https_address));
    if (path.empty()) {
        tell(s, failed, main_frame);
        return "";
    }
    int length = 0, status = 0;
    curl_http(s->curl, https_address, nullptr, 0, 30, &length, &status, nullptr, 0, nullptr,
              nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, path.c_str(), nullptr,
              s->version);
    // The scratch file exists, empty, before the transfer, so its presence proves nothing: success
    // needs both status 200 and at least one byte written.
    if (status != 200 || file_size(path) <= 0) {
        unlink(path.c_str());
        tell(s, failed, main_frame);
        return "";
    }
    return path;
}

// Reads the page list through the converter and fills the frame from it. The password flag is
// passed out before any of the failure returns, so the caller can ask for a password and try
// again.
bool open_pdf(session_info* s, frame_info* f, vector* vec, const std::string& path,
              int* password_needed, wxFrame* parent)
{
    int pages = 0, oversized = 0;
    uint8_t password = 0;
    std::string reason;
    pdf_page_info* info = pdf_get_page_info(s->pdf2image_path, s->server_cache_path, false,
                                            path.c_str(), false, 1, &pages, s->import_dpi,
                                            &oversized, s->log_path, &password, s->pdf_password,
                                            parent, &reason);
    *password_needed = password;
    // A positive value is the number of the page that is too large, and the message prints it. The
    // page list is released here because this path never hands it on.
    if (oversized > 0) {
        free(info);
        char text[120];
        snprintf(text, sizeof text,
                 wxGetTranslation("Error, page %d exceeds 52x40 inche maximum page size")
                     .utf8_str(),
                 oversized);
        MessageBox_replace(text, wxGetTranslation("Kendavor").utf8_str(),
                           MB_OK | MB_ICON_INFORMATION, bridge_frame_window(parent));
        return false;
    }
    if (!info) {
        // A protected PDF asks for its password next; any other file the
        // converter could not read is said, with the converter's reason.
        if (!password) {
            std::string text = tr("Error reading PDF file:\n") + path;
            if (!reason.empty())
                text += "\n" + reason;
            trace(s, __LINE__, "pdf not read:", reason.c_str());
            tell(s, text, parent);
        }
        return false;
    }
    // Fills the sheet list and its count, so it must come before multi_page is worked out: one
    // sheet gives 0, two or more give 1.
    util_wx_pages_to_entries(pages, &info, &f->sheet_ct, &f->sheets);
    f->volume_id = -1;
    util_strncpy(f->volume_doc_path, path.c_str(), sizeof f->volume_doc_path);
    util_strncpy(f->volume_file_base, path.c_str(), sizeof f->volume_file_base);
    f->volume_pdf = 1;
    f->multi_page = f->sheet_ct > 1;
    prepare_basic_store(s, f, vec, parent);
    opened_as_document(s, 6);
    util_strncpy(s->project.name, "<Local File>", sizeof s->project.name);
    return true;
}

// Builds a volume of exactly one sheet from the image path alone; the pixels are not read here.
bool open_image(session_info* s, frame_info* f, vector* vec, const std::string& path,
                wxFrame* parent)
{
    util_strncpy(s->project.name, "<Local File>", sizeof s->project.name);
    sheet_record* sheet = (sheet_record*)calloc(1, sizeof(sheet_record));
    if (!sheet)
        return false;
    sheet->sheet_id = -1;
    const char* slash = strrchr(path.c_str(), '/');
    // The sheet is named after the last path component: "/plans/a.png" gives "a.png", and a path
    // without a slash is used whole.
    util_strncpy(sheet->description, slash ? slash + 1 : path.c_str(), 201);
    util_strncpy(sheet->source_url, path.c_str(), sizeof sheet->source_url);
    // The old sheet list is freed only after the new record has been allocated, so running out of
    // memory leaves the frame with its previous sheets.
    free(f->sheets);
    f->sheets = sheet;
    f->sheet_ct = 1;
    f->volume_id = -1;
    // Unlike a PDF, an image leaves the document path empty; its path is kept in the sheet's
    // source_url and in volume_file_base.
    f->volume_doc_path[0] = 0;
    util_strncpy(f->volume_file_base, path.c_str(), sizeof f->volume_file_base);
    f->volume_pdf = 0;
    f->multi_page = 0;
    opened_as_document(s, 6);
    prepare_basic_store(s, f, vec, parent);
    return true;
}

// Loads the link project, then records in the session when and from which file it was read. The
// loader tells the user about its own failures, so no message is added here.
bool open_link(session_info* s, frame_info* f, view* v, vector* vec, const std::string& path,
               bool fetched)
{
    trace(s, __LINE__, "opening project link", path.c_str());
    if (!file_load_kdv_file(s, f, v, vec, path.c_str(), true)) {
        // Only the program's own copy is removed: a user's link file stays.
        if (fetched)
            unlink(path.c_str());
        return false;
    }
    s->kdv_loaded = file_kdv_now();
    trace(s, __LINE__, "kdv_loaded");
    // The session keeps this path after the open, so a fetched copy stays on disk when loading
    // succeeds; kdv_link_fetched records that the program made the file.
    util_strncpy(s->kdv_file_path, path.c_str(), sizeof s->kdv_file_path);
    s->kdv_link_fetched = fetched;
    util_strncpy(s->project.name, s->kdv_project.name, sizeof s->project.name);
    opened_as_document(s, 5);
    file_open_version_refused(s, s->version);
    return true;
}

bool is_folder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder is no document: a local project folder is checked out, any
// other folder refused.
bool open_folder(session_info* s, frame_info* f, view* v, vector* vec, const std::string& path,
                 wxFrame* main_frame)
{
    if (file_is_project_folder(path.c_str()))
        return file_open_project_folder(s, f, v, vec, path.c_str(), main_frame,
                                        bridge_frame_window(main_frame));
    trace(s, __LINE__, "File not valid Image", path.c_str());
    tell(s, tr("File not valid Image: ") + path, main_frame);
    return false;
}

} // namespace

std::string file_open_scratch_copy(const session_info* s, const std::string& extension)
{
    // The fallback also guarantees that folder is not empty, which the call to back() below
    // depends on.
    std::string folder = s->tmp_zip_path[0] ? s->tmp_zip_path : "/tmp/";
    if (folder.back() != '/')
        folder += '/';
    std::string name = folder + "link_XXXXXX" + extension;
    // mkstemps writes over the six X characters in place and needs the suffix length to find them:
    // with ".pdf" it is 4 and the name ends as link_, six new characters, then .pdf.
    int fd = mkstemps(&name[0], (int)extension.size());
    if (fd < 0)
        return "";
    // Only the descriptor is closed. The file itself stays and reserves the name until the
    // transfer writes to it by path.
    close(fd);
    return name;
}

bool file_open_version_refused(session_info* s, const char* own_version)
{
    if (!s->kdv_min_version[0])
        return false;
    std::string minimum = s->kdv_min_version;
    // Emptied after the copy above is taken, so one loaded requirement gives at most one notice.
    s->kdv_min_version[0] = 0;
    if (minimum.compare(own_version) <= 0)
        return false;
    std::string text = tr("For viewing this ") + document_description_name(s->document_description) +
                       ", " + app_title(s->organizer_mode, nullptr) + tr("\nversion ") + minimum +
                       tr(" or higher is required.\n    (Version ") + own_version +
                       tr(" is installed.)");
    show_upgrade_required(text.c_str(), 1, nullptr);
    return true;
}

// The order of the steps matters: address, reference folder, project folder, then the check by
// file. password_needed must point to an int, while login_needed may be null.
int file_load_random_file(session_info* s, frame_info* f, view* v, vector* vec, const char* path,
                          int* password_needed, int* login_needed, const char* reference_path,
                          wxFrame* main_frame)
{
    trace(s, __LINE__, "top file_load_random_file");
    *password_needed = 0;
    if (login_needed)
        *login_needed = 0;
    if (!path || !path[0])
        return 0;
    char working[1024];
    // The working copy is cut to 1023 bytes, but the address test below reads the full path, since
    // a link may be longer than a file name.
    util_strncpy(working, path, sizeof working);
    trace(s, __LINE__, wxThread::IsMain() ? "main thread" : "not main thread");
    projects_aux__reset_project_flags(s);

    bool fetched = false;
    std::string file = working;
    char address[2048];
    if (kdv_address_to_https(path, address, sizeof address)) {
        file = fetch_link(s, address, main_frame);
        if (file.empty())
            return 0;
        fetched = true;
    } else if (file_size(file) < 0 && reference_path && reference_path[0]) {
        // The file is looked for in the folder of the reference: "a.pdf" with "/sets/b.kdv"
        // becomes "/sets/a.pdf". It replaces the given path only when it exists, so a later
        // message otherwise names what the user asked for.
        std::string beside = reference_path;
        size_t slash = beside.find_last_of('/');
        beside = (slash == std::string::npos ? std::string() : beside.substr(0, slash + 1)) + file;
        if (file_size(beside) >= 0)
            file = beside;
    }

    // A folder must be caught before the image check, which is meant for files. A fetched copy is
    // a regular file and skips the test.
    if (!fetched && is_folder(file)) {
        clear_identity(s, f);
        bool opened = open_folder(s, f, v, vec, file, main_frame);
        trace(s, __LINE__, "");
        return opened ? 1 : 0;
    }

    int verdict = image__check_wx(s->log_path, file.c_str(), s->server_cache_path, false, nullptr,
                                  nullptr, nullptr, nullptr, 0, s->import_dpi);
    // A failed fetch has already returned by now, so it leaves the identity of the previous
    // document untouched.
    clear_identity(s, f);
    // A file named as a PDF but too short for the check to tell (empty, a
    // header only) goes to the converter, whose words say what is wrong.
    const char* extension = util_extension(file.c_str());
    if (verdict == IMAGE_CHECK_REFUSED && extension && strcasecmp(extension, "pdf") == 0)
        verdict = IMAGE_CHECK_PDF;

    bool opened = false;
    switch (verdict) {
    case IMAGE_CHECK_REFUSED: {
        trace(s, __LINE__, "File not valid Image", file.c_str());
        // A header declaring more than the file holds or the program reads
        // says so under the file's name.
        char why[256];
        // The text in why is used only when this returns true; otherwise the message ends with the
        // file name.
        const bool sized = image_size_refused(file.c_str(), why, sizeof why);
        if (sized)
            trace(s, __LINE__, "image refused:", why);
        tell(s, tr("File not valid Image: ") + file + (sized ? std::string("\n") + why : ""),
             main_frame);
        break;
    }
    case IMAGE_CHECK_GIF:
        trace(s, __LINE__, "Unsupported file type", file.c_str());
        tell(s, tr("Unsupported file type: ") + file, main_frame);
        break;
    case IMAGE_CHECK_ZIP:
        // True also covers archives left alone on purpose, such as an import the user declined,
        // and then no refusal is shown.
        opened = file_open_zip(s, f, v, vec, file.c_str(), bridge_frame_window(main_frame));
        if (!opened)
            tell(s,
                 tr("Direct viewing from Zip file not supported, import to project or unzip "
                    "first: ") +
                     file,
                 main_frame);
        break;
    case IMAGE_CHECK_PROJECT_LINK:
        opened = open_link(s, f, v, vec, file, fetched);
        break;
    case IMAGE_CHECK_PDF:
        opened = open_pdf(s, f, vec, file, password_needed, main_frame);
        break;
    // Every verdict not named above is opened as an image.
    default:
        opened = open_image(s, f, vec, file, main_frame);
        break;
    }
    // A fetched copy that opened nothing is not left behind.
    if (fetched && !opened && verdict != IMAGE_CHECK_PROJECT_LINK)
        unlink(file.c_str());
    // Project links are left out of the removal above because open_link deletes its own failed
    // copy. A fetched PDF or image that did open keeps its file, since the frame now refers to it
    // by path.
    if (opened && s->project_kind == 6)
        trace(s, __LINE__, "opened single document", file.c_str());
    trace(s, __LINE__, "");
    return opened ? 1 : 0;
}
