// Plain-path copies of documents for programs that take plain names.
#include "core/wx/util_wx_local_copy.h"

#include "core/report_log.h"
#include "core/util_file_name.h"
#include "core/wx/util_text_wx.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* SOURCE = "util_wx";

void trace(const char* log_path, int line, const char* message, const char* extra = nullptr)
{
    report__log(log_path, SOURCE, line, REPORT_TRACE, message, extra);
}

// Copies `source` into the open descriptor; false on any read or write
// error.
bool copy_into(const std::string& source, int fd)
{
    // The descriptor stays the caller's: it is not closed here, whatever the result.
    FILE* in = fopen(source.c_str(), "rb");
    if (!in)
        return false;
    char block[65536];
    bool ok = true;
    size_t count;
    while (ok && (count = fread(block, 1, sizeof block, in)) > 0) {
        const char* at = block;
        // write may accept fewer bytes than asked: if 40000 of 65536 go out, `at` moves on by
        // 40000 and the loop asks again for the other 25536. A result of 0 counts as failure, so
        // the loop cannot spin without progress.
        while (count > 0) {
            ssize_t written = write(fd, at, count);
            if (written <= 0) {
                ok = false;
                break;
            }
            at += written;
            count -= (size_t)written;
        }
    }
    // fread returns 0 at the end of the file and on an error alike; ferror tells a finished copy
    // from a broken one.
    if (ferror(in))
        ok = false;
    fclose(in);
    return ok;
}

} // namespace

wxString util_wx_local_path_copy(const char* log_path, const wxString& path, uint8_t* copied,
                                 const wxString& temp_folder, const char* extension)
{
    trace(log_path, __LINE__, "util_wx_local_path_copy, top");
    if (copied)
        *copied = 0;
    std::string utf8 = std::string(path.utf8_str());
    char cleaned[256];
    // The cleaned text has at most 255 bytes, so a longer path always differs from it and goes on
    // to the steps below.
    util_make_file_name(cleaned, sizeof cleaned, 0, utf8.c_str(), nullptr, false);
    if (utf8 == cleaned)
        return path;
    trace(log_path, __LINE__, "in_path_escaped and pdf_path (do not match)");
    trace(log_path, __LINE__, cleaned);
    trace(log_path, __LINE__, utf8.c_str());

    struct stat info;
    if (stat(utf8.c_str(), &info) != 0) {
        // A path received with typographic dashes or quotation marks may
        // name the file that carries plain ones.
        trace(log_path, __LINE__, "no file at the path, trying plain punctuation");
        wxString plain = path;
        util_wx_plain_punctuation(plain);
        if (stat(plain.utf8_str(), &info) == 0)
            return plain;
        return path;
    }
    trace(log_path, __LINE__, extension ? "extension:" : "extension null", extension);
    std::string suffix = extension && *extension ? std::string(".") + extension : std::string();
    std::string name = std::string(temp_folder.utf8_str()) + "tempXXXXXX" + suffix;
    // The X's are replaced in place, so `name` holds the real file name from here on. mkstemps
    // needs the suffix length to find them: 4 for ".pdf", 0 without an extension.
    int fd = mkstemps(&name[0], (int)suffix.size());
    if (fd < 0) {
        trace(log_path, __LINE__, "no temporary file could be made");
        return wxString();
    }
    fchmod(fd, 0600);
    trace(log_path, __LINE__, "copying to", name.c_str());
    bool ok = copy_into(utf8, fd);
    // A delayed write error may surface only at close, so the descriptor is closed before the copy
    // is judged.
    if (close(fd) != 0)
        ok = false;
    if (ok) {
        if (copied)
            *copied = 1;
        trace(log_path, __LINE__, "copied");
    } else {
        unlink(name.c_str());
        trace(log_path, __LINE__, "copy failed");
    }
    return wxString::FromUTF8(name.c_str());
}
