// Whole archives written beside their target and renamed over it.
#include "projects/archive_writer.h"

#include "core/util_file_replace.h"
#include "core/wx/util_wx_file_stream.h"

#include <unistd.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

int volume_zad__write_archive_beside(const char* target,
                                     const std::function<int(wxZipOutputStream*)>& fill,
                                     const std::function<int(const char*)>& check)
{
    if (!target || !target[0])
        return 0;
    util_replacement replacement;
    if (!util_replace_open(target, 0644, &replacement))
        return 0;
    close(replacement.fd);
    replacement.fd = -1;
    int ok = 1;
    {
        wxLogNull quiet;
        std::unique_ptr<wxFFileOutputStream> opened = util_wx_write_stream(replacement.temp_path);
        wxFFileOutputStream closed_stream(static_cast<FILE*>(nullptr));
        wxFFileOutputStream& file = opened ? *opened : closed_stream;
        wxZipOutputStream zip(file, -1, wxConvUTF8);
        ok = file.IsOk() && fill(&zip);
        if (!zip.Close())
            ok = 0;
        if (!file.Close()) {
            ok = 0;
            // A close whose last flush failed (a full disk) leaves the
            // toolkit's file handle set, and its destructor would close the
            // already freed stream again.
            file.GetFile()->Detach();
        }
    }
    if (ok && check && !check(replacement.temp_path))
        ok = 0;
    if (!util_replace_finish(&replacement, target, ok))
        return 0;
    util_sync_folder_of(target);
    return 1;
}
