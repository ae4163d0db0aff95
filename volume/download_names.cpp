// Download file names: cleaning, numbering, unique paths, the preserved
// sort, and keeping every target inside the chosen download folder.
#include "volume/download_files.h"

#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_file_name.h"
#include "core/util_folder.h"
#include "core/util_path.h"
#include "core/util_string.h"
#include "core/util_write_failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Builds file names from volume and sheet titles and turns them into free paths under the
// session's download folder. A title is first joined with its repeat number and sheet position,
// then volume_aux__download_target splits and cleans it segment by segment, and last
// volume_aux__unique_path adds the extension and, when the name is taken, a number. That order
// matters: the search for a free name needs the final folder and a name still without its
// extension. The two PDF copies at the end run through these steps with free_target and leave the
// reason of a failed copy in session->download_failure.
const char* const DOC_EXTENSIONS[] = {"jpg", "kdi", "tif", "pdf", "png"};

bool ends_with_doc_extension(const std::string& name)
{
    // The dot must stand fourth from the end with at least one character before it, so "a.pdf"
    // counts, while ".pdf" alone and the four-letter "a.tiff" do not.
    if (name.size() < 5 || name[name.size() - 4] != '.')
        return false;
    for (const char* ext : DOC_EXTENSIONS)
        if (strcasecmp(name.c_str() + name.size() - 3, ext) == 0)
            return true;
    return false;
}

std::string with_repeat(const char* name, int repeat)
{
    // A null name counts as empty, and a repeat of 0 adds nothing: "Plans" with 2 gives "Plans
    // (2)".
    std::string text = name ? name : "";
    if (repeat != 0)
        text += " (" + std::to_string(repeat) + ")";
    return text;
}

// `text` made a file name (letter case and separators kept), with
// "<number>_" in front when `number` is not 0.
std::string file_name_of(const std::string& text, int number)
{
    char out[1024];
    util_make_file_name(out, sizeof out, number, text.c_str(), nullptr, false);
    return out;
}

std::string cut_doc_extension(const std::string& text)
{
    // The cut works in place, so it gets a writable copy; text beyond the buffer is lost here.
    char buffer[1024];
    util_strncpy(buffer, text.c_str(), sizeof buffer);
    util_cut_doc_extension(buffer);
    return buffer;
}

std::string replace_all(std::string text, const std::string& find, const std::string& by)
{
    // The search goes on behind the inserted text, so a replacement that contains `find` is not
    // replaced again. `find` must not be empty: it would match at every position and the loop
    // would not end.
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + by.size()))
        text.replace(at, find.size(), by);
    return text;
}

// Room a joined name leaves for " (9999)" and the longest extension.
const int NUMBER_AND_EXTENSION_BYTES = 12;

// `first` + `separator` + `rest`, with `first` (the volume's part) cut at
// its end when the whole would not fit one file name with a number and an
// extension: the sheet's part is what tells the files apart. A sheet's
// part too long for that keeps the volume's whole; the name is then cut at
// its end when it is stored.
std::string join_within_limit(std::string first, const char* separator, const std::string& rest)
{
    // The 12 bytes are 7 for " (9999)" and 5 for a dot with a four-letter extension.
    const int limit = DOWNLOAD_NAME_MAX - NUMBER_AND_EXTENSION_BYTES;
    // What is left for the volume's part. With a limit of 100, " - " and a sheet part of 40 bytes,
    // 57 remain. With "/" as separator nothing is cut, since the two parts then become separate
    // names in the path, each with its own length limit.
    const int room = limit - (int)strlen(separator) - (int)rest.size();
    if (strcmp(separator, "/") != 0 && room > 0 &&
        (int)(first.size() + strlen(separator) + rest.size()) > limit)
        first.resize((size_t)util_utf8_prefix_length(first.c_str(), room));
    return first + separator + rest;
}

bool path_exists(const std::string& path)
{
    // A size of 0 or more means the file is there, so an empty file also makes a name taken.
    return util_file_size(path.c_str()) >= 0;
}

// The safe target of `name`, made unique with `suffix`, its folders
// created. 1 with the path in `out` (1024 bytes).
int free_target(session_info* session, const std::string& name, const char* suffix, char* out)
{
    // `out` must hold 1024 bytes, as no size is passed in. When either step fails it is left as an
    // empty string.
    if (!volume_aux__download_target(session, name.c_str(), out, 1024) ||
        !volume_aux__unique_path(out, 1024, suffix))
        return 0;
    // Folders are made only once a path is settled, so a refused name leaves no empty folders
    // behind.
    util_mkdir_for_file(out);
    return 1;
}

} // namespace

// Makes a title fit for a single file name: separators become "-", so that a slash in a sheet
// title does not open a subfolder later. "A/B & C" becomes "A-B and C".
void volume_aux__clean_name(char* text, int size)
{
    if (!text || size < 1)
        return;
    // "&" grows to three letters, so the result is built apart and copied back within `size`;
    // writing in place would overrun characters not yet read.
    std::string cleaned;
    for (const char* c = text; *c; c++) {
        if (*c == '/' || *c == '\\' || *c == '|')
            cleaned += '-';
        else if (*c == '&')
            cleaned += "and";
        else if (*c == ' ' && c[1] == ' ')
            cleaned += ' ', c++;
        else
            cleaned += *c;
    }
    util_strncpy(text, cleaned.c_str(), size);
}

// Takes a path without its extension and overwrites it with the first free one: for "/d/Plan" and
// ".pdf", with "Plan.pdf" and "Plan (1).pdf" present, it gives "/d/Plan (2).pdf". The file is not
// created, so the caller must write it before asking for the next name, or both get the same one.
// On failure the path is left empty.
int volume_aux__unique_path(char* path, int size, const char* suffix)
{
    if (!path || size < 1)
        return 0;
    std::string base = path;
    std::string ending = suffix ? suffix : "";
    size_t slash = base.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : base.substr(0, slash + 1);
    std::string name = base.substr(folder.size());
    // A joined volume and sheet name can outgrow what the file system takes
    // for one name: its end gives way to the number and the extension.
    auto candidate_of = [&](const std::string& number) {
        // The number and the extension are kept whole and the name gives way: " (12)" and ".pdf"
        // take 9 bytes from it. Each try starts again from the full name, so a longer number cuts
        // a little more.
        int room = DOWNLOAD_NAME_MAX - (int)number.size() - (int)ending.size();
        std::string kept = name;
        if ((int)kept.size() > room)
            kept.resize(room > 0 ? (size_t)util_utf8_prefix_length(kept.c_str(), room) : 0);
        // An empty candidate signals that nothing of the name would be left, which ends the search
        // below instead of yielding a file named by its number alone.
        return kept.empty() && !name.empty() ? std::string() : folder + kept + number + ending;
    };
    std::string candidate = candidate_of("");
    for (int n = 1; !candidate.empty() && path_exists(candidate); n++) {
        // The highest number tried is DOWNLOAD_MAX_NUMBER itself; if that is taken too, the search
        // gives up.
        if (n > DOWNLOAD_MAX_NUMBER) {
            path[0] = 0;
            return 0;
        }
        candidate = candidate_of(" (" + std::to_string(n) + ")");
    }
    // A path that does not fit with its terminator is refused, because a cut one would lose its
    // extension or name another file.
    if (candidate.empty() || (int)candidate.size() >= size) {
        path[0] = 0;
        return 0;
    }
    util_strncpy(path, candidate.c_str(), size);
    return 1;
}

// Puts a number on a name without looking at the disk; 0 leaves the name as it is. "A.pdf" with 2
// becomes "A (2).pdf" when `before_extension` is set, else "A.pdf (2)".
void volume_aux__numbered_name(const char* name, int n, int before_extension, char* out,
                               int out_size)
{
    if (!out || out_size < 1)
        return;
    std::string text = name ? name : "";
    if (n != 0) {
        std::string number = " (" + std::to_string(n) + ")";
        // Four bytes from the end is the dot, which the test has just confirmed.
        if (before_extension && ends_with_doc_extension(text))
            text.insert(text.size() - 4, number);
        else
            text += number;
    }
    util_strncpy(out, text.c_str(), out_size);
}

void volume_aux__download_name(session_info* session, const char* volume_name, int repeat,
                               int sheet_index, const char* sheet_name, char* out, int out_size)
{
    if (!session || !out || out_size < 1)
        return;
    char sheet[1024];
    util_strncpy(sheet, sheet_name ? sheet_name : "", sizeof sheet);
    // Cleaned before joining, so the only "/" between volume and sheet is the separator chosen
    // below.
    volume_aux__clean_name(sheet, sizeof sheet);
    util_cut_doc_extension(sheet);
    // The preserved sort shows as a number counted from 1 in front of the sheet: volume "Plans"
    // with sheet "A/1.pdf" at index 0 joins to "Plans - 1_A-1" without subfolders.
    std::string sheet_part = session->download_preserve_sort
                                 ? file_name_of(sheet, sheet_index + 1)
                                 : std::string(sheet);
    const char* separator = session->download_subfolders ? "/" : " - ";
    std::string whole = join_within_limit(with_repeat(volume_name, repeat), separator, sheet_part);
    util_strncpy(out, file_name_of(whole, 0).c_str(), out_size);
}

// Unlike volume_aux__download_name it does not clean the sheet name, so slashes in it go on as
// folder separators. `full_name` may hold folders itself.
void volume_aux__download_sheet_name(session_info* session, const char* volume_name,
                                     const char* full_name, int repeat, int sheet_index,
                                     const char* sheet_name, char* out, int out_size)
{
    if (!session || !out || out_size < 1)
        return;
    std::string name = with_repeat(volume_name, repeat);
    std::string full = with_repeat(full_name, repeat);
    std::string sheet = sheet_name ? sheet_name : "";
    std::string result;
    if (!session->download_preserve_sort) {
        std::string first = session->download_subfolders ? full : name;
        const char* separator = session->download_subfolders ? "/" : " - ";
        result = file_name_of(cut_doc_extension(join_within_limit(first, separator, sheet)), 0);
    } else {
        // Joined with "/" even when no subfolders are wanted, so that the last slash shows where
        // the sheet's number belongs.
        result = file_name_of(cut_doc_extension(full + "/" + sheet), 0);
        size_t last = result.rfind('/');
        std::string head = last == std::string::npos ? "" : result.substr(0, last + 1);
        std::string tail = last == std::string::npos ? result : result.substr(last + 1);
        // With full name "Job/Plans", sheet "A1.pdf" and index 4 this gives "Job/Plans/5_A1".
        result = head + std::to_string(sheet_index + 1) + "_" + tail;
        // Flattened only after the number is in place: the example becomes "Job - Plans - 5_A1".
        if (!session->download_subfolders)
            result = replace_all(result, "/", " - ");
    }
    util_strncpy(out, result.c_str(), out_size);
}

// Maps a name to a path below the download folder, without an extension and without touching the
// disk. It returns 0 with `out` empty when no folder is chosen, nothing usable is left of the
// name, or the path does not fit.
int volume_aux__download_target(session_info* session, const char* name, char* out,
                                int out_size)
{
    if (!out || out_size < 1)
        return 0;
    out[0] = 0;
    if (!session || !name || !session->download_folder[0])
        return 0;
    std::string folder = session->download_folder;
    if (folder.back() != '/')
        folder += '/';
    // Names come from project descriptions and the server: each segment
    // is cleaned, and none may climb out of the folder or restart at the
    // root.
    std::string relative;
    std::string segment;
    // The added slash closes the last segment, so the loop needs no extra step after it.
    std::string text = std::string(name) + "/";
    for (char c : text) {
        if (c != '/' && c != '\\') {
            segment += c;
            continue;
        }
        std::string clean = file_name_of(segment, 0);
        segment.clear();
        if (clean.size() > DOWNLOAD_NAME_MAX)
            clean.resize((size_t)util_utf8_prefix_length(clean.c_str(), DOWNLOAD_NAME_MAX));
        // Tested after cleaning, since it is the cleaned text that enters the path. Such segments
        // are dropped, not resolved: ".." does not remove the folder before it.
        if (clean.empty() || clean == "." || clean == "..")
            continue;
        if (!relative.empty())
            relative += '/';
        relative += clean;
    }
    if (relative.empty())
        return 0;
    std::string path = folder + relative;
    // The search covers the chosen folder as well, so a download folder written with "/../" or
    // "/./" in it is refused for each name.
    bool inside = path.compare(0, folder.size(), folder) == 0 &&
                  path.find("/../") == std::string::npos &&
                  path.find("/./") == std::string::npos;
    if (!inside || (int)path.size() >= out_size)
        return 0;
    util_strncpy(out, path.c_str(), out_size);
    return 1;
}

// Slashes in the name are kept here, so a full name with folders puts the PDF in subfolders. `out`
// must hold 1024 bytes.
int volume_aux__download_pdf_path(session_info* session, char* out, const char* name,
                                  const char* full_name)
{
    if (!session || !out)
        return 0;
    out[0] = 0;
    char text[1024];
    util_strncpy(text, session->download_subfolders && full_name ? full_name : (name ? name : ""),
                 sizeof text);
    std::string replaced = replace_all(text, "&", "and");
    util_strncpy(text, replaced.c_str(), sizeof text);
    // The extension goes before the search for a free name, which adds ".pdf" itself behind any
    // number.
    util_cut_extension(text);
    return free_target(session, file_name_of(text, 0), ".pdf", out);
}

int volume_aux__download_sheet_pdf_path(session_info* session, char* out, const char* name)
{
    if (!session || !out)
        return 0;
    out[0] = 0;
    char text[1024];
    util_strncpy(text, name ? name : "", sizeof text);
    // Here slashes turn into "-", so the sheet's PDF lands directly in the download folder.
    volume_aux__clean_name(text, sizeof text);
    util_cut_extension(text);
    return free_target(session, file_name_of(text, 0), ".pdf", out);
}

// `error` is the errno of the failed write, which the caller must save before any further call can
// change it; `bytes` is the size of the file that was to be stored.
void volume_aux__note_store_failure(session_info* session, const char* path, int error,
                                    long long bytes)
{
    if (!session)
        return;
    int cause = util_write_failure(path, error, bytes);
    util_strncpy(session->download_failure, util_write_failure_text(cause),
                 sizeof session->download_failure);
}

namespace {

// Copies `file` to the free path `path` found by `found`; a failed copy
// notes why.
int copy_to(session_info* session, int found, const char* path, const char* file)
{
    if (!session)
        return 0;
    // Cleared before the path is tested, so a reason left by an earlier download does not appear
    // to belong to this one.
    session->download_failure[0] = 0;
    if (!found)
        return 0;
    // The search for the path and the making of folders may have left an error number behind.
    errno = 0;
    if (util_copy_file(path, file) == 1)
        return 1;
    // Read before the size check, whose stat may set it.
    const int error = errno;
    volume_aux__note_store_failure(session, path, error, util_file_size(file));
    return 0;
}

} // namespace

int volume_aux__copy_volume_pdf(session_info* session, const char* name, const char* full_name,
                                const char* file)
{
    // Stays unset when the session is null; copy_to tests the session and `found` before it reads
    // the path.
    char path[1024];
    int found = volume_aux__download_pdf_path(session, path, name, full_name);
    return copy_to(session, found, path, file);
}

int volume_aux__copy_sheet_pdf(session_info* session, const char* name, const char* file)
{
    char path[1024];
    int found = volume_aux__download_sheet_pdf_path(session, path, name);
    return copy_to(session, found, path, file);
}
