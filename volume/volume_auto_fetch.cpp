// Fetching the OCR engine's language data from the web server: the list
// "/tesseract/traineddata.list" names each data file with its SHA-256, and
// each file is served gzip-compressed beside it. A file is replaced only
// by a download that expands, fits the size cap and matches its hash.
#include "volume/volume_auto.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_config.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_folder.h"
#include "core/util_gzip.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "volume/curl_http.h"
#include "volume/sheet_files.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Control enters at volume_auto__fetch_ocr_data, which downloads the list, requires English on its
// first line and hands the next two entries, one after the other, to
// volume_auto__fetch_traineddata. That method returns early when the local file already has the
// listed hash; otherwise it downloads the gzip data and lets expand_checked install it. A failure
// on the first entry ends the run, so the second is not requested. Downloaded replies are
// malloc-style buffers that the receiving method must free, and the session supplies the curl
// handle, the settings and the log path.
enum { LIST_SECONDS = 20, DATA_SECONDS = 3600 };

void trace(const session_info* s, int line, const char* message, const char* extra)
{
    report__log(s->log_path, "volume_auto", line, REPORT_TRACE, message, extra);
}

void show(const char* message, wxWindow* parent)
{
    MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
}

// GET `url` into memory with the progress text on `status_window`; the
// reply (free with free) only for status 200.
char* fetch(session_info* s, const std::string& url, int seconds, wxWindow* status_window,
            int* length)
{
    int status = 0;
    *length = 0;
    char* reply = curl_http(s->curl, url.c_str(), nullptr, 0, seconds, length, &status, nullptr,
                            0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0,
                            volume_get__progress_text, status_window, nullptr, s->log_path,
                            s->version);
    // The body of a 404 or similar page would otherwise be taken for a list or a gzip file.
    // `*length` is not reset here, so callers must test the pointer before they trust the length.
    if (reply && status != 200) {
        free(reply);
        reply = nullptr;
    }
    return reply;
}

// The list's lines, each cut at OCR_LIST_LINE_MAX bytes, without line ends.
std::vector<std::string> list_lines(const char* data, int length)
{
    std::vector<std::string> lines;
    int start = 0;
    // Running up to i == length keeps a last line that has no newline, and data[i] is not read at
    // that index. "a\nb" gives "a" and "b"; "a\n" gives "a" and an empty line; a length of 0 gives
    // one empty line.
    for (int i = 0; i <= length; ++i)
        if (i == length || data[i] == '\n') {
            std::string line(data + start, (size_t)(i - start));
            // Lists with CR LF ends must lose the CR, or the exact comparison with
            // "language=English" would fail.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() > OCR_LIST_LINE_MAX)
                line.resize(OCR_LIST_LINE_MAX);
            lines.push_back(line);
            start = i + 1;
        }
    return lines;
}

bool is_sha256_hex(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// The expanded size a gzip file states in its trailer (the size modulo
// 2^32; -1 when the file is too short to have one).
long long gzip_stated_size(const char* data, int length)
{
    // A gzip member has at least a 10-byte header and an 8-byte trailer.
    if (length < 18)
        return -1;
    // The size is the last four bytes, lowest byte first: 00 00 10 00 reads as 1048576. The
    // unsigned bytes keep values above 127 from turning negative, and the long long shifts keep
    // the top byte out of a sign bit.
    const unsigned char* t = (const unsigned char*)data + length - 4;
    return (long long)t[0] | (long long)t[1] << 8 | (long long)t[2] << 16 | (long long)t[3] << 24;
}

// Expands `gz_path` beside `path` and renames it over `path` when it fits
// the cap and its SHA-256 is `expected`. 1 done, 0 not expandable, -1
// expanded but refused (the old file stays either way).
int expand_checked(session_info* s, const char* gz_path, const char* path, const char* expected)
{
    util_replacement replacement;
    if (!util_replace_open(path, 0644, &replacement))
        return 0;
    // The expansion writes by path, so the descriptor is closed first and set to -1, which keeps a
    // stale number from being used later.
    close(replacement.fd);
    replacement.fd = -1;
    if (!util_wx_gunzip_file(s->log_path, gz_path, replacement.temp_path)) {
        util_replace_finish(&replacement, path, 0);
        return 0;
    }
    char sha[65] = "";
    long long size = util_file_size(replacement.temp_path);
    // The tests run from cheap to costly: a file over the cap is not hashed, and the log line then
    // shows an empty hash. Comparing the hashed byte count with the size makes sure the whole file
    // went into the hash. strcmp is case-sensitive, so `expected` must be in lower case.
    bool ok = size > 0 && size <= OCR_DATA_MAX_BYTES &&
              sha256_file_hex(replacement.temp_path, sha, sizeof sha) == size &&
              strcmp(sha, expected) == 0;
    if (!ok)
        trace(s, __LINE__, "volume_auto__fetch_traineddata, expanded data refused (size or SHA-256):",
              sha);
    // A replacement that cannot be completed also yields -1, even when the data passed its checks.
    return util_replace_finish(&replacement, path, ok) ? 1 : -1;
}

} // namespace

// The name becomes part of both a local path and a URL, so slashes, spaces and a leading dot are
// refused.
bool volume_auto__data_name_ok(const char* name)
{
    static const char suffix[] = ".traineddata";
    const size_t n = name ? strlen(name) : 0;
    // The suffix has 12 characters, so a name needs at least 13. For "eng.traineddata", 15 long,
    // the comparison starts at index 3. A null name has n = 0 and stops at the first test, before
    // name[0] is read.
    if (n <= sizeof suffix - 1 || n > OCR_DATA_NAME_MAX || name[0] == '.' ||
        strcmp(name + n - (sizeof suffix - 1), suffix) != 0)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

// `data_folder` must end in a slash because the name is appended directly. True means the file is
// in place with the expected hash; a refused name is just logged, while later failures also show a
// message box.
bool volume_auto__fetch_traineddata(session_info* s, const char* data_folder, const char* name,
                                    const char* expected_sha256, const char* url,
                                    wxWindow* status_window, wxWindow* parent)
{
    if (!volume_auto__data_name_ok(name) || !expected_sha256 || !url) {
        trace(s, __LINE__, "volume_auto__fetch_traineddata, refused name:", name ? name : "");
        return false;
    }
    const std::string path = std::string(data_folder) + name;
    char sha[65] = "";
    // An installed file that matches needs no download; a missing, empty or differing one falls
    // through to the request.
    if (util_file_size(path.c_str()) > 0 && sha256_file_hex(path.c_str(), sha, sizeof sha) > 0 &&
        strcmp(sha, expected_sha256) == 0)
        return true;
    trace(s, __LINE__, "volume_auto__fetch_traineddata, fetching", url);
    int length = 0;
    char* data = fetch(s, url, DATA_SECONDS, status_window, &length);
    if (!data || length <= 0) {
        free(data);
        show("Error loading ocr data file.", parent);
        return false;
    }
    // This early test spares the disk from an oversized file but cannot decide alone: data of 4
    // GiB plus 10 bytes states a size of 10. expand_checked therefore measures the real result. A
    // reply too short for a trailer gives -1, passes here and is left to the expansion.
    long long stated = gzip_stated_size(data, length);
    if (stated > OCR_DATA_MAX_BYTES) {
        free(data);
        trace(s, __LINE__, "volume_auto__fetch_traineddata, data file too large", name);
        show("Failed to unzip ocr data file.", parent);
        return false;
    }
    const std::string gz_path = path + ".gz";
    int written = util_write_file(gz_path.c_str(), length, data);
    free(data);
    // A short write, as on a full disk, must not leave a partial archive behind.
    if (written != length) {
        util_unlink(gz_path.c_str());
        show("Error saving ocr data file.", parent);
        return false;
    }
    int expanded = expand_checked(s, gz_path.c_str(), path.c_str(), expected_sha256);
    // The archive serves just the expansion, so it goes whatever the outcome.
    util_unlink(gz_path.c_str());
    if (expanded == 0)
        show("Failed to unzip ocr data file.", parent);
    else if (expanded < 0)
        show("Error loading ocr data file.", parent);
    return expanded > 0;
}

bool volume_auto__fetch_ocr_data(session_info* s, const char* folder, wxWindow* status_window,
                                 wxWindow* parent)
{
    if (!folder || !folder[0])
        return false;
    char data_folder[1100];
    // `folder` must already end in a separator, since "tessdata/" is joined to it directly.
    snprintf(data_folder, sizeof data_folder, "%stessdata/", folder);
    util_mkdir_path(data_folder);
    char origin[256] = "";
    util_wx_config_read_text(s->config, "/Server/WebOrigin", origin, sizeof origin, "");
    if (!origin[0])
        return false;
    int length = 0;
    char* list = fetch(s, std::string(origin) + "/tesseract/traineddata.list", LIST_SECONDS,
                       status_window, &length);
    if (!list)
        return false;
    std::vector<std::string> lines = list_lines(list, length);
    free(list);
    if (lines.empty() || lines[0] != "language=English") {
        // "language=" has 9 characters, so the language name starts at index 9. A first line of
        // any other form ends the fetch without a message.
        if (!lines.empty() && lines[0].compare(0, 9, "language=") == 0) {
            char language[64];
            util_strncpy(language, lines[0].c_str() + 9, sizeof language);
            util_printable(language, (int)sizeof language);
            char message[200];
            snprintf(message, sizeof message,
                     "Auto-Type reads English text only: OCR data for %s is not installed.",
                     language);
            show(message, parent);
        }
        return false;
    }
    bool result = false;
    // Index 0 is the language line; entries after index 2 are ignored.
    for (size_t i = 1; i <= 2; ++i) {
        // A usable line has 64 hash digits at 0 to 63, two separator characters that are not
        // checked, and at least one name character from index 66, hence 67. If the second entry is
        // bad, the first file stays installed.
        if (lines.size() <= i || lines[i].size() < 67 || !is_sha256_hex(lines[i].substr(0, 64))) {
            trace(s, __LINE__, "volume_auto__fetch_ocr_data, bad list line", nullptr);
            return false;
        }
        std::string sha = lines[i].substr(0, 64);
        for (char& c : sha)
            c = (char)tolower((unsigned char)c);  // the file hash is written in lower case
        const std::string name = lines[i].substr(66, OCR_DATA_NAME_MAX);
        result = volume_auto__fetch_traineddata(s, data_folder, name.c_str(), sha.c_str(),
                                                (std::string(origin) + "/tesseract/" + name +
                                                 ".gz").c_str(),
                                                status_window, parent);
        if (!result)
            return false;
    }
    return result;
}
