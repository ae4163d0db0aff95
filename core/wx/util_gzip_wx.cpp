// Gzip files on the toolkit's zlib streams: compressing the user's library
// before upload, expanding downloaded libraries and language data. Each
// target is written beside itself and renamed over the old file only when
// whole: an end cut short (an error, the program killed, the machine
// stopped) never leaves a cut file newer than the file it was made from.
#include "core/util_gzip.h"

#include "core/util_file_replace.h"

#include <cstdio>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zstream.h>

// Opens the file that will replace `target_path` as a stream the caller
// closes before util_replace_finish. Null (nothing left behind) on failure.
static FILE* open_replacement(const char* target_path, util_replacement* replacement)
{
    if (!util_replace_open(target_path, 0666, replacement))
        return nullptr;
    FILE* file = fdopen(replacement->fd, "wb");
    if (!file) {
        util_replace_finish(replacement, target_path, 0);
        return nullptr;
    }
    replacement->fd = -1; // closing the stream closes it
    return file;
}

int util_wx_gzip_file(const char* source_path, const char* target_path)
{
    if (!source_path || !target_path)
        return 0;
    wxLogNull quiet; // failures are answered by the result alone
    util_replacement replacement;
    FILE* file = open_replacement(target_path, &replacement);
    if (!file)
        return 0;
    bool ok;
    {
        wxFFileOutputStream target(file);
        {
            wxZlibOutputStream zlib(target, -1, wxZLIB_GZIP);
            wxFFileInputStream source(wxString::FromUTF8(source_path), "rb");
            ok = source.IsOk() && zlib.IsOk();
            if (ok) {
                zlib.Write(source);
                // Write() stops at the source's end; anything else is a
                // read or write error.
                ok = source.GetLastError() == wxSTREAM_EOF || source.GetLastError() == wxSTREAM_NO_ERROR;
            }
            ok = zlib.Close() && ok;
        }
        ok = target.Close() && ok;
    }
    return util_replace_finish(&replacement, target_path, ok);
}

int util_wx_gunzip_file(const char* log_path, const char* source_path, const char* target_path)
{
    (void)log_path;
    if (!source_path || !target_path)
        return 0;
    wxLogNull quiet;
    wxFFileInputStream source(wxString::FromUTF8(source_path), "rb");
    if (!source.IsOk())
        return 0;
    wxZlibInputStream zlib(source, wxZLIB_AUTO);
    if (!zlib.IsOk())
        return 0;
    util_replacement replacement;
    FILE* target = open_replacement(target_path, &replacement);
    if (!target)
        return 0;
    char block[1024];
    bool ok = true;
    for (;;) {
        zlib.Read(block, sizeof block);
        size_t count = zlib.LastRead();
        if (count > 0 && fwrite(block, 1, count, target) != count) {
            ok = false;
            break;
        }
        if (count < sizeof block) {
            ok = zlib.GetLastError() == wxSTREAM_EOF;
            break;
        }
    }
    if (fclose(target) != 0)
        ok = false;
    return util_replace_finish(&replacement, target_path, ok);
}
