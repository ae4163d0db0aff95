// Unpacking an archive picked for import (see volume_import.h).
#include "ui/documents/volume_import.h"

#include "core/util_file.h"
#include "core/wx/util_wx_file_stream.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

// Unpacks the top-level files of a zip archive into one folder and adds their paths to the
// caller's list. Entries are read in sequence; one that cannot be taken sets a flag and is passed
// over, so a true result can still come with files left out. The byte limit covers all entries
// together and counts bytes as they are unpacked.
bool volume_import_unzip(const char* zip_path, const char* folder, long long max_bytes,
                         std::vector<std::string>* paths, import_zip_flags* flags)
{
    // A damaged archive is told in the caller's words, never in a log window.
    wxLogNull quiet;
    std::unique_ptr<wxFFileInputStream> opened = util_wx_read_stream(zip_path);
    if (!opened || !opened->IsOk())
        return false;
    wxFFileInputStream& file = *opened;
    wxZipInputStream zip(file);
    if (!zip.IsOk())
        return false;
    long long written = 0;
    std::unique_ptr<wxZipEntry> entry;
    bool any = false;
    // GetNextEntry hands over ownership, so reset frees the previous entry; the null after the
    // last one ends the loop.
    while (entry.reset(zip.GetNextEntry()), entry) {
        any = true;
        std::string name = entry->GetInternalName().utf8_string();
        if (entry->IsDir() || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos) {
            flags->directory_ignored = true;
            continue;
        }
        if (name.size() > 10 && name.compare(0, 10, "NoSection_") == 0)
            name = name.substr(10);
        if (name.empty() || name[0] == '.') {
            flags->name_not_reproduced = true;
            continue;
        }
        // Once the limit is hit nothing more is written, but the loop runs on so that later
        // folders and unusable names are still flagged.
        if (flags->too_large)
            continue;
        std::string path = std::string(folder) + name;
        FILE* out = fopen(path.c_str(), "wb");
        if (!out) {
            flags->name_not_reproduced = true;
            continue;
        }
        char buffer[65536];
        bool over = false, failed = false;
        while (true) {
            zip.Read(buffer, sizeof buffer);
            size_t got = zip.LastRead();
            if (got == 0)
                break;
            // Tested before the write, so the files never hold more than max_bytes in total.
            if (written + (long long)got > max_bytes) {
                over = true;
                break;
            }
            if (fwrite(buffer, 1, got, out) != got) {
                failed = true;
                break;
            }
            written += (long long)got;
        }
        // fclose stands first so that it runs even after a failed write; buffered data may fail
        // only at this point.
        failed = fclose(out) != 0 || failed;
        if (over || failed) {
            util_unlink(path.c_str());
            flags->too_large = flags->too_large || over;
            flags->name_not_reproduced = flags->name_not_reproduced || failed;
            continue;
        }
        // A repeated name overwrites the earlier file, so its path is listed once.
        if (std::find(paths->begin(), paths->end(), path) == paths->end())
            paths->push_back(path);
    }
    // A file that is no archive at all yields no entry and an error state.
    return any || zip.GetLastError() == wxSTREAM_EOF;
}
