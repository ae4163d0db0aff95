// Folder helpers: emptying, separators, the working folder, disk use.
#include "core/wx/util_wx_folders.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

// Empties folders, completes paths with a separator, changes the working folder and works out disk
// use. Emptying relies on util_wx_add_separator, since file names are joined straight onto the
// path; the disk query leaves its arithmetic to util_wx_disk_used_percent_of.
int util_wx_empty_folder(const char* folder)
{
    // An empty path plus a separator would name the root folder.
    if (!folder || !*folder)
        return 0;
    // Silences the toolkit's log messages until return, so failures show only in the result.
    wxLogNull quiet;
    wxString path = wxString::FromUTF8(folder);
    util_wx_add_separator(path);
    wxDir dir(path);
    if (!dir.IsOpened())
        return 0;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more;
         more = dir.GetNext(&name))
        if (!wxRemoveFile(path + name))
            return 0;
    return 1;
}

void util_wx_add_separator(wxString& path)
{
    if (!path.empty() && !path.EndsWith(wxFileName::GetPathSeparator()))
        path += wxFileName::GetPathSeparator();
}

void util_wx_set_cwd(const wxString& folder)
{
    if (!folder.empty() && wxDirExists(folder))
        wxSetWorkingDirectory(folder);
}

int util_wx_disk_used_percent_of(long long total_bytes, long long free_bytes)
{
    // Both sizes are cut to whole gigabytes before dividing: 3.9 and 1.2 billion bytes count as 3
    // and 1, giving 66 percent.
    long long total = total_bytes / 1000000000LL;
    long long free_gb = free_bytes / 1000000000LL;
    // Also keeps the division below from dividing by zero.
    if (total <= 0)
        return 0;
    return (int)((1.0 - (double)free_gb / (double)total) * 100.0);
}

int util_wx_disk_used_percent(const char* path)
{
    wxLongLong total = 0;
    wxLongLong free_bytes = 0;
    wxLogNull quiet;
    if (!path || !wxGetDiskSpace(wxString::FromUTF8(path), &total, &free_bytes))
        return 0;
    return util_wx_disk_used_percent_of(total.GetValue(), free_bytes.GetValue());
}
