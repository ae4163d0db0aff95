// The archive entry test that the project stores run after packing,
// unpacking or copying an archive, once for every member they expect.
// Callers that check many members read the listing once and test it in
// memory, so that checking a large archive stays linear in its size.
#include "core/util_zip.h"
#include "core/wx/util_wx_file_stream.h"

#include <string>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

bool util_wx_zip_read_listing(const char* archive_path, util_zip_listing* listing)
{
    listing->entries.clear();
    if (!archive_path)
        return false;
    wxLogNull quiet; // damaged archives are answered by the result alone
    std::unique_ptr<wxFFileInputStream> opened = util_wx_read_stream(archive_path);
    if (!opened || !opened->IsOk())
        return false;
    wxFFileInputStream& file = *opened;
    wxZipInputStream zip(file, wxConvUTF8);
    if (!zip.IsOk())
        return false;
    for (;;) {
        wxZipEntry* entry = zip.GetNextEntry();
        if (!entry)
            return true;
        listing->entries.emplace(std::string(entry->GetName(wxPATH_NATIVE).utf8_str()),
                                 (long long)entry->GetSize());
        delete entry;
    }
}

int util_zip_listing_has_entry(const util_zip_listing& listing, const char* entry_name,
                               long long expected_size)
{
    if (!entry_name)
        return 0;
    auto found = listing.entries.equal_range(entry_name);
    for (auto it = found.first; it != found.second; ++it)
        if (expected_size > 0 ? it->second == expected_size : it->second > 0)
            return 1;
    return 0;
}

int util_wx_zip_has_entry(const char* archive_path, const char* entry_name,
                          long long expected_size)
{
    util_zip_listing listing;
    if (!entry_name || !util_wx_zip_read_listing(archive_path, &listing))
        return 0;
    return util_zip_listing_has_entry(listing, entry_name, expected_size);
}
