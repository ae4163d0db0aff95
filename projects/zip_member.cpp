// Project archive members on the toolkit's zip streams. Every read is
// bounded: a member's data is read in pieces and refused once it passes
// the cap, whatever size the archive states.
#include "projects/zip_member.h"

#include "core/util_file.h"
#include "core/wx/util_wx_file_stream.h"
#include "projects/member_name.h"
#include "projects/zip_directory.h"

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

std::string utf8_name(const wxZipEntry* entry)
{
    return std::string(entry->GetInternalName().utf8_str());
}

// Reads the current member's data to its end into `bytes` (or discards it
// when `bytes` is null). 1 when it ended cleanly within `max_bytes` and its
// CRC matched.
int read_through(wxZipInputStream* zip, long long max_bytes, std::string* bytes)
{
    char buffer[65536];
    long long total = 0;
    while (!zip->Eof()) {
        zip->Read(buffer, sizeof buffer);
        size_t count = zip->LastRead();
        total += (long long)count;
        if (total > max_bytes)
            return 0;
        if (bytes && count)
            bytes->append(buffer, count);
        if (zip->GetLastError() == wxSTREAM_READ_ERROR)
            return 0;
        if (count == 0 && zip->GetLastError() != wxSTREAM_EOF)
            return 0;
    }
    return zip->GetLastError() == wxSTREAM_EOF || zip->GetLastError() == wxSTREAM_NO_ERROR;
}

// The seconds since 1970 of a DOS date and time, as the toolkit's reader
// gives them for a member (see zip_entry_time).
long long dos_seconds(uint16_t date, uint16_t time)
{
    wxDateTime when;
    when.SetFromDOS(((unsigned long)date << 16) | time);
    if (!when.IsValid())
        return -1;
    const long long seconds = (long long)when.GetTicks();
    return seconds > 0 ? seconds : -1;
}

// zip_read_member on an archive in the plain form: its directory read in
// one piece instead of entry by entry through the toolkit's reader, which
// seeks and reads again for every entry before the one wanted, so that
// finding a member (or its absence) costs the same few reads whatever the
// number of sheets. As with the toolkit's reader, only the local header of
// the member found is read. True with zip_read_member's result in
// *result; false, nothing decided, when the archive is not in that form
// (or lists nothing): the toolkit's reader then decides.
bool read_plain_member(const char* path, const char* name, long long max_bytes, std::string* bytes,
                       long long* time, int* result)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    zip_directory directory;
    bool plain = zip_directory_read_listing(fd, &directory) == ZIP_PLAIN_OK && !directory.members.empty();
    *result = -1;
    for (size_t i = 0; plain && i < directory.members.size(); i++) {
        zip_listed_member& m = directory.members[i];
        if (m.name != name)
            continue;
        // A local header that does not repeat its entry is a form of its
        // own: the toolkit's reader judges it.
        if (!zip_directory_local_matches(fd, &m) ||
            (long long)m.data_offset + m.compressed > directory.directory_offset) {
            plain = false;
            break;
        }
        if (time)
            *time = dos_seconds(m.dos_date, m.dos_time);
        *result = !zip_listed_is_folder(m) && zip_directory_read_member(fd, m, max_bytes, bytes) == ZIP_PLAIN_OK
                      ? 1
                      : 0;
        break;
    }
    close(fd);
    return plain;
}

} // namespace

wxZipInputStream* zip_open_reader(const char* path)
{
    if (!path || !path[0])
        return nullptr;
    wxLogNull quiet;
    wxFFileInputStream* file = util_wx_read_stream(path).release();
    if (!file || !file->IsOk()) {
        delete file;
        return nullptr;
    }
    auto* zip = new wxZipInputStream(file);
    if (!zip->IsOk()) {
        delete zip;
        return nullptr;
    }
    return zip;
}

long long zip_entry_time(const wxZipEntry* entry)
{
    wxDateTime time = entry->GetDateTime();
    if (!time.IsValid())
        return -1;
    long long seconds = (long long)time.GetTicks();
    return seconds > 0 ? seconds : -1;
}

wxZipEntry* volume_zad__find_zip_entry(wxZipInputStream** zip, const char* path, const char* name)
{
    if (!zip || !name)
        return nullptr;
    wxLogNull quiet;
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1 || !*zip) {
            delete *zip;
            *zip = zip_open_reader(path);
        }
        if (!*zip)
            return nullptr;
        while (wxZipEntry* entry = (*zip)->GetNextEntry()) {
            if (utf8_name(entry) == name)
                return entry;
            delete entry;
        }
    }
    return nullptr;
}

int volume_zad__copy_zip_entry(wxZipInputStream** zip, const char* path, wxZipOutputStream* out,
                               const char* name, int missing_result)
{
    if (!out)
        return 0;
    wxZipEntry* entry = volume_zad__find_zip_entry(zip, path, name);
    if (!entry)
        return missing_result;
    wxLogNull quiet;
    // CopyEntry takes the entry over.
    return out->CopyEntry(entry, **zip) && out->IsOk() ? 1 : 0;
}

int zip_read_entry_data(wxZipInputStream* zip, const wxZipEntry* entry, long long max_bytes,
                        std::string* bytes)
{
    bytes->clear();
    wxLogNull quiet;
    if (!zip || !entry || entry->IsDir())
        return 0;
    if (entry->GetSize() > max_bytes || entry->GetSize() < 0)
        return 0;
    bytes->reserve((size_t)entry->GetSize());
    // Data that inflates past the member's stated size is refused there.
    if (!read_through(zip, entry->GetSize(), bytes) || (long long)bytes->size() != entry->GetSize()) {
        bytes->clear();
        bytes->shrink_to_fit();
        return 0;
    }
    return 1;
}

int zip_read_member(const char* path, const char* name, long long max_bytes, std::string* bytes,
                    long long* time)
{
    bytes->clear();
    if (time)
        *time = -1;
    if (!path || !name)
        return 0;
    int plain = 0;
    if (read_plain_member(path, name, max_bytes, bytes, time, &plain))
        return plain;
    wxZipInputStream* zip = zip_open_reader(path);
    if (!zip)
        return 0;
    std::unique_ptr<wxZipInputStream> owner(zip);
    wxLogNull quiet;
    wxZipEntry* found = nullptr;
    while (wxZipEntry* entry = zip->GetNextEntry()) {
        if (utf8_name(entry) == name) {
            found = entry;
            break;
        }
        delete entry;
    }
    if (!found)
        return zip->GetLastError() == wxSTREAM_READ_ERROR ? 0 : -1;
    std::unique_ptr<wxZipEntry> entry_owner(found);
    if (time)
        *time = zip_entry_time(found);
    return zip_read_entry_data(zip, found, max_bytes, bytes);
}

int zip_archive_is_whole(const char* path, std::vector<std::string>* names)
{
    // The plain form the program writes is read straight from the file;
    // any other form goes through the toolkit's reader below.
    const int plain = zip_directory_check_whole(path, PROJECT_MEMBER_MAX_BYTES,
                                                volume_zad__member_path_safe, names);
    if (plain != ZIP_PLAIN_OTHER)
        return plain == ZIP_PLAIN_OK ? 1 : 0;
    if (names)
        names->clear();
    wxZipInputStream* zip = zip_open_reader(path);
    if (!zip)
        return 0;
    std::unique_ptr<wxZipInputStream> owner(zip);
    wxLogNull quiet;
    int members = 0;
    while (wxZipEntry* entry = zip->GetNextEntry()) {
        std::unique_ptr<wxZipEntry> entry_owner(entry);
        std::string name = utf8_name(entry);
        if (entry->IsDir() || !volume_zad__member_path_safe(name.c_str()))
            return 0;
        if (entry->GetSize() > PROJECT_MEMBER_MAX_BYTES || entry->GetSize() < 0)
            return 0;
        if (!read_through(zip, entry->GetSize(), nullptr))
            return 0;
        if (names)
            names->push_back(name);
        members++;
    }
    if (zip->GetLastError() == wxSTREAM_READ_ERROR)
        return 0;
    // A file that is no zip at all lists nothing and fails here too.
    return members > 0 && (int)zip->GetTotalEntries() == members ? 1 : 0;
}

int zip_add_file_member(wxZipOutputStream* zip, const char* path, const char* name, long long time)
{
    long long size = util_file_size(path);
    if (!zip || size < 0 || size > PROJECT_MEMBER_MAX_BYTES)
        return 0;
    wxLogNull quiet;
    std::unique_ptr<wxFFileInputStream> opened = util_wx_read_stream(path);
    if (!opened || !opened->IsOk())
        return 0;
    wxFFileInputStream& input = *opened;
    if (time == -1)
        time = util_file_mtime(path);
    if (!zip->PutNextEntry(wxString::FromUTF8(name), wxDateTime((time_t)time)))
        return 0;
    char buffer[65536];
    long long total = 0;
    while (!input.Eof()) {
        input.Read(buffer, sizeof buffer);
        size_t count = input.LastRead();
        if (count == 0)
            break;
        total += (long long)count;
        if (!zip->WriteAll(buffer, count))
            return 0;
    }
    return total == size && zip->CloseEntry() ? 1 : 0;
}
