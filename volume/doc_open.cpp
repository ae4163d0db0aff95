// Opening a PDF file in the viewer, and "Load External" of a volume's
// document or an internet sheet file.
#include "volume/doc_open.h"

#include "core/records/session_info.h"
#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_status_text.h"
#include "core/bridge_volume_fetch.h"
#include "core/platform_launch.h"
#include "core/platform_registry.h"
#include "core/report_log.h"
#include "core/util_file.h"
#include "core/util_file_name.h"
#include "core/util_path.h"
#include "core/util_string.h"
#include "imaging/file_cache_front.h"
#include "imaging/scratch_folder.h"
#include "core/records/volume_records.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* SOURCE = "platform";

void trace(session_info* session, int line, const char* message, const char* extra = nullptr)
{
    report__log(session ? session->log_path : nullptr, SOURCE, line, REPORT_TRACE, message, extra);
}

// A notice titled with the program's title and `caption`.
void tell(session_info* session, wxWindow* parent, const std::string& message, const char* caption)
{
    MessageBox_replace(message.c_str(), app_title(session->organizer_mode, caption),
                       MB_OK | MB_ICON_INFORMATION, parent);
}

bool is_file(const char* path)
{
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The private folder (mode 0700) under the user's temporary folder, with a
// trailing "/", that every copy of this run goes to, so that a readable
// fixed name can never meet a file planted by someone else. Made on first
// use and kept, locked, for the rest of the run (a long day makes one
// folder, not one per document); made again when it has gone. Empty when
// it cannot be made.
std::string private_temp_folder()
{
    static std::string folder;
    struct stat info;
    if (!folder.empty() && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return folder + "/";
    scratch_folder_remove(folder.c_str());
    char made[1024];
    if (!scratch_folder_make(made, sizeof made)) {
        folder.clear();
        return "";
    }
    folder = made;
    return folder + "/";
}

// Whether the file at `path` is open anywhere else (in another program, or
// in this one), as far as the system can tell: a write lease is refused
// while any other descriptor of the file is open. False for a missing or
// free file, and where the system grants no leases.
bool held_open(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = fcntl(fd, F_SETLEASE, F_WRLCK) != 0 && errno == EAGAIN;
    if (!held)
        fcntl(fd, F_SETLEASE, F_UNLCK);
    close(fd);
    return held;
}

// The path in `folder` (ending in "/") for the copy named `name`: the name
// itself unless a program holds that file open, else the first
// "stem (n).ext" for n = 2 ... 99 that none holds, else a new unique name
// there. Empty when none can be made. A copy still open in its program
// keeps what it shows: the path's old file is replaced by a rename.
std::string copy_target(const std::string& folder, const std::string& name)
{
    std::string target = folder + name;
    if (!held_open(target))
        return target;
    const size_t dot = name.rfind('.');
    const bool has_extension = dot != std::string::npos && dot > 0;
    const std::string stem = has_extension ? name.substr(0, dot) : name;
    const std::string extension = has_extension ? name.substr(dot) : "";
    for (int n = 2; n <= 99; n++) {
        target = folder + stem + " (" + std::to_string(n) + ")" + extension;
        if (!held_open(target))
            return target;
    }
    target = folder + "XXXXXX";
    const int fd = mkostemp(&target[0], O_CLOEXEC);
    if (fd < 0)
        return "";
    close(fd);
    return target;
}

// The document name of a volume of a local or server project: the volume
// number and its name in letters and digits, ending in ".pdf".
std::string volume_document_name(const volume_record& volume, int volume_index)
{
    char name[804];
    util_strncpy(name, volume.name, sizeof name);
    util_to_lower(name);
    util_set_extension(name, sizeof name, ".pdf");
    char safe[51];
    util_make_file_name(safe, sizeof safe, volume_index + 1, name, nullptr, true);
    size_t length = strlen(safe);
    if (length >= 4)
        memcpy(safe + length - 4, ".pdf", 4);
    return safe;
}

} // namespace

void platform_fill_command(const char* command, const char* document, char* out, int size)
{
    std::string line = command ? command : "";
    std::string doc = document ? document : "";
    size_t at = line.find("%1");
    if (at != std::string::npos)
        line.replace(at, 2, doc);
    else
        line += " \"" + doc + "\"";
    util_strncpy(out, line.c_str(), size);
}

void platform_handler_prefix(const char* command, char* out, int size)
{
    std::string line = command ? command : "";
    std::string prefix = line.substr(0, line.find('/'));
    while (!prefix.empty() && prefix.back() == ' ')
        prefix.pop_back();
    util_strncpy(out, prefix.size() <= 2 ? line.c_str() : prefix.c_str(), size);
}

void platform_document_file_name(const char* document_name, const char* extension, char* out,
                                 int size)
{
    std::string name = document_name ? document_name : "";
    name = name.substr(0, name.find('?'));
    name = name.substr(0, name.find('#'));
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    char cleaned[256];
    util_make_file_name(cleaned, sizeof cleaned, 0, name.c_str(), nullptr, false);
    util_replace_char('\\', '_', cleaned);
    util_replace_char(':', '_', cleaned);
    name = cleaned;
    if (name.empty() || name[0] == '.')
        name = "_" + name;
    std::string ext = extension ? extension : "";
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    if (!ext.empty()) {
        std::string tail = "." + ext;
        if (name.size() < tail.size() ||
            strcasecmp(name.c_str() + name.size() - tail.size(), tail.c_str()) != 0)
            name += tail;
    }
    util_strncpy(out, name.c_str(), size);
}

int platform_run_handler(session_info* session, const char* path)
{
    trace(session, __LINE__, "platform_run_handler, top");
    char command[4096];
    if (!path || !*path || !platform_find_acrobat(command, sizeof command)) {
        trace(session, __LINE__, "platform_run_handler, no PDF viewer");
        return 0;
    }
    const char* argv[] = {"xdg-open", path, nullptr};
    platform_launch(argv);
    trace(session, __LINE__, "platform_run_handler, bottom");
    return 1;
}

void platform_open_external(session_info* session, frame_info* frame, int volume_index,
                            int sheet_index, const char* extension, wxFrame* main_frame,
                            wxWindow* parent)
{
    trace(session, __LINE__, "platform_open_external, top");
    if (!session || !frame || !extension || volume_index < 0)
        return;
    if (session->kdv_limited) {
        trace(session, __LINE__, "limited mode, not handing the document out");
        return;
    }
    bool is_pdf = strcmp(extension, ".pdf") == 0;
    char command[4096] = "";
    if (is_pdf) {
        if (!platform_find_acrobat(command, sizeof command)) {
            tell(session, parent, "A PDF viewer is not installed.", "Load PDF");
            return;
        }
    } else if (!platform_handler_command(session, extension, command, sizeof command)) {
        tell(session, parent,
             std::string("Can not find a program to open files of type: ") + extension,
             "Load External");
        return;
    }

    bool internet = session->kdv_volumes && session->kdv_volume_count > 0;
    std::string local_file;
    std::string document_name;
    if (internet) {
        if (volume_index >= session->kdv_volume_count)
            return;
        volume_record& volume = session->kdv_volumes[volume_index];
        if (volume.is_document) {
            if (!volume.source_url[0]) {
                tell(session, parent, std::string("Un-Handled file type: ") + volume.name,
                     "Load External");
                return;
            }
            if (!volume.doc_path[0] || !volume.pages_loaded) {
                char path[1024] = "";
                if (!is_pdf) {
                    volume_get__internet_proj_url(session, volume.source_url, volume.source_url,
                                                  nullptr, path, sizeof path, nullptr, 0, 0,
                                                  main_frame, parent);
                    util_strncpy(volume.doc_path, path, sizeof volume.doc_path);
                    bridge_status_text(main_frame, 0, "");
                } else {
                    int pages = 0;
                    volume_sheet__load_kdv_pages(session, volume_index, &pages, main_frame,
                                                 parent);
                }
            }
            if (!volume.doc_path[0])
                return;
            document_name = volume.source_url;
            local_file = volume.doc_path;
        } else {
            // The file is sheet `sheet_index` of that volume of the link,
            // which need not be the loaded volume.
            if (sheet_index < 0 || sheet_index >= volume.sheet_count || !volume.sheets)
                return;
            const sheet_record& sheet = volume.sheets[sheet_index];
            if (!sheet.source_url[0]) {
                tell(session, parent, std::string("Un-Handled file type: ") + volume.name,
                     "Load External");
                return;
            }
            char path[1024] = "";
            unsigned char needs_check = 0;
            if (volume_cache__check_cache(session, sheet.source_url, path, sizeof path,
                                          &needs_check, 1) == 0) {
                volume_get__internet_proj_url(session, sheet.source_url, sheet.source_url,
                                              nullptr, path, sizeof path, nullptr, 0, 0,
                                              main_frame, parent);
                bridge_status_text(main_frame, 0, "");
            }
            if (!path[0])
                return;
            document_name = sheet.source_url;
            local_file = path;
        }
    } else {
        if (!frame->tmp_volumes || volume_index >= frame->tmp_volume_ct)
            return;
        volume_record& volume = frame->tmp_volumes[volume_index];
        if (session->project_kind == 1) {
            uint8_t fetched = 0;
            if (!volume_get__spec_pdf(session, frame, volume_index, &fetched, main_frame))
                return;
            local_file = volume.doc_path;
        } else if (session->project_kind == 3 || session->project_kind == 4) {
            volume_zad__get_file(session, volume.new_file, volume.file_base, volume.old_file_name,
                                 volume.doc_path, sizeof volume.doc_path);
            local_file = volume.doc_path;
        }
        document_name = volume_document_name(volume, volume_index);
    }

    if (!is_file(local_file.c_str())) {
        tell(session, parent,
             internet ? "Error retreiving file. You may need to call your online plan room."
                      : "Error retreiving file.",
             "Load External");
        return;
    }

    char name[256];
    platform_document_file_name(document_name.c_str(), extension, name, sizeof name);
    std::string folder = private_temp_folder();
    std::string target = folder.empty() ? "" : copy_target(folder, name);
    if (target.empty() || !util_copy_file_whole(target.c_str(), local_file.c_str())) {
        tell(session, parent, "Error creating temp file.", "Load External");
        return;
    }
    chmod(target.c_str(), 0600);
    trace(session, __LINE__, "tmp path: ", target.c_str());

    if (is_pdf) {
        platform_run_handler(session, target.c_str());
        return;
    }
    char prefix[4096];
    char filled[4096];
    platform_handler_prefix(command, prefix, sizeof prefix);
    platform_fill_command(prefix, target.c_str(), filled, sizeof filled);
    trace(session, __LINE__, "command:", filled);
    bridge_status_text(main_frame, 0, "Launching External Program");
    const char* argv[] = {"xdg-open", target.c_str(), nullptr};
    platform_launch(argv);
    bridge_status_text(main_frame, 0, "");
}
