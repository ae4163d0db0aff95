// Zip archives on the toolkit's zip reader: the extraction of a whole
// archive into a folder, which refuses entries that would land outside it.
// The entry test lives in util_zip_entry_wx.cpp.
#include "core/util_zip.h"

#include "core/util_file.h"
#include "core/wx/util_wx_file_stream.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// A link's target is read whole into memory; longer texts are no link.
const size_t MAX_LINK_TEXT = 4096;

std::string utf8_of(const wxString& text)
{
    return std::string(text.utf8_str());
}

// True when `name` is relative and none of its parts is "..", so that
// folder + name stays below the folder. Backslashes count as separators
// too, so that names made on other systems cannot climb either.
bool name_stays_inside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// True when the existing folder holding `path` resolves (symbolic links
// followed) to `root` or a folder below it. `root` is already resolved and
// ends with "/".
bool parent_resolves_inside(const std::string& path, const std::string& root)
{
    std::string parent = path.substr(0, path.find_last_of('/') + 1);
    char resolved[PATH_MAX];
    if (!realpath(parent.c_str(), resolved))
        return false;
    std::string folder = std::string(resolved) + "/";
    return folder.compare(0, root.size(), root) == 0;
}

bool is_symbolic_link(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

uint32_t little_endian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; i--)
        value = value << 8 | bytes[i];
    return value;
}

// The names of the archive's symbolic-link entries: made on a Unix-like
// system with the link file type in the top four bits of the external
// attributes. The toolkit's reader rewrites those bits as it reads, so the
// central directory is read here directly. An archive whose directory
// cannot be found (or a zip64 one) has no links.
std::set<std::string> link_entry_names(const char* archive_path)
{
    std::set<std::string> names;
    FILE* file = fopen(archive_path, "rb");
    if (!file)
        return names;
    std::vector<unsigned char> tail;
    long end_offset = -1;
    if (fseek(file, 0, SEEK_END) == 0) {
        long size = ftell(file);
        long start = size > 65557 ? size - 65557 : 0;
        tail.resize((size_t)(size - start));
        if (size > 0 && fseek(file, start, SEEK_SET) == 0 &&
            fread(tail.data(), 1, tail.size(), file) == tail.size()) {
            for (long i = (long)tail.size() - 22; i >= 0; i--)
                if (little_endian(&tail[(size_t)i], 4) == 0x06054b50) {
                    end_offset = i;
                    break;
                }
        }
    }
    if (end_offset >= 0) {
        const unsigned char* end = &tail[(size_t)end_offset];
        uint32_t count = little_endian(end + 10, 2);
        uint32_t directory = little_endian(end + 16, 4);
        if (directory != 0xFFFFFFFFu && fseek(file, (long)directory, SEEK_SET) == 0) {
            for (uint32_t n = 0; n < count; n++) {
                unsigned char header[46];
                if (fread(header, 1, sizeof header, file) != sizeof header ||
                    little_endian(header, 4) != 0x02014b50)
                    break;
                unsigned system = header[5];
                uint32_t name_length = little_endian(header + 28, 2);
                uint32_t skip = little_endian(header + 30, 2) + little_endian(header + 32, 2);
                uint32_t attributes = little_endian(header + 38, 4);
                std::string name(name_length, '\0');
                if (name_length && fread(&name[0], 1, name_length, file) != name_length)
                    break;
                if (fseek(file, (long)skip, SEEK_CUR) != 0)
                    break;
                if (system == wxZIP_SYSTEM_UNIX && (attributes >> 28) == 0xA)
                    names.insert(name);
            }
        }
    }
    fclose(file);
    return names;
}

// Copies the current entry's data from `zip` to `target`, adding what it
// writes to *total. Returns false when the cap was reached (the target is
// removed then); a target that cannot be opened writes nothing and is no
// failure.
bool write_entry(wxZipInputStream& zip, const std::string& target, long long* total,
                 long long cap)
{
    std::unique_ptr<wxFFileOutputStream> opened = util_wx_write_stream(target.c_str());
    if (!opened || !opened->IsOk())
        return true;
    wxFFileOutputStream& out = *opened;
    char block[65536];
    for (;;) {
        zip.Read(block, sizeof block);
        size_t count = zip.LastRead();
        if (count == 0)
            break;
        if (*total + (long long)count > cap) {
            out.Close();
            remove(target.c_str());
            return false;
        }
        *total += (long long)count;
        out.Write(block, count);
        if (out.LastWrite() != count)
            break;
    }
    out.Close();
    return true;
}

// Handles a symbolic-link entry: its data is a path relative to the
// extraction folder. A link that would leave the folder writes nothing; a
// link to a file already there becomes a copy of it; otherwise the target
// holds the link text. Returns false when the cap was reached.
bool write_link_entry(wxZipInputStream& zip, const std::string& folder, const std::string& root,
                      const std::string& target, long long* total, long long cap)
{
    std::string text;
    char block[1024];
    for (;;) {
        zip.Read(block, sizeof block);
        size_t count = zip.LastRead();
        if (count == 0)
            break;
        text.append(block, count);
        if (text.size() > MAX_LINK_TEXT)
            return true;
    }
    if (text.empty() || text.find('\0') != std::string::npos || !name_stays_inside(text))
        return true;
    std::string linked = folder + text;
    struct stat info;
    bool linked_is_file = lstat(linked.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                          parent_resolves_inside(linked, root);
    long long size = (long long)text.size() + (linked_is_file ? (long long)info.st_size : 0);
    if (*total + size > cap)
        return false;
    *total += size;
    {
        std::unique_ptr<wxFFileOutputStream> out = util_wx_write_stream(target.c_str());
        if (!out || !out->IsOk())
            return true;
        out->Write(text.data(), text.size());
    }
    if (linked_is_file)
        util_copy_file(target.c_str(), linked.c_str());
    return true;
}

} // namespace

int util_wx_unzip(const char* archive_path, const char* folder_path)
{
    return util_wx_unzip_capped(archive_path, folder_path, UTIL_ZIP_MAX_EXTRACTED_BYTES);
}

int util_wx_unzip_capped(const char* archive_path, const char* folder_path, long long max_bytes)
{
    if (!archive_path || !folder_path || !*folder_path)
        return 1;
    wxLogNull quiet; // entries that cannot be written are passed over silently
    std::string folder = folder_path;
    if (folder.back() != '/')
        folder += '/';
    char resolved[PATH_MAX];
    if (!realpath(folder.c_str(), resolved))
        return 1;
    std::string root = std::string(resolved);
    if (root.back() != '/')
        root += '/';

    std::unique_ptr<wxFFileInputStream> opened = util_wx_read_stream(archive_path);
    if (!opened || !opened->IsOk())
        return 1;
    wxFFileInputStream& file = *opened;
    wxZipInputStream zip(file, wxConvUTF8);
    if (!zip.IsOk())
        return 1;
    std::set<std::string> links = link_entry_names(archive_path);
    long long total = 0;
    for (;;) {
        wxZipEntry* entry = zip.GetNextEntry();
        if (!entry)
            break;
        std::string name = utf8_of(entry->GetName(wxPATH_NATIVE));
        bool is_dir = entry->IsDir();
        bool is_link = links.count(std::string(entry->GetInternalName().utf8_str())) > 0;
        delete entry;
        if (is_dir || !name_stays_inside(name))
            continue;
        std::string target = folder + name;
        // An existing link in the folder would carry the write elsewhere.
        if (is_symbolic_link(target) || !parent_resolves_inside(target, root))
            continue;
        bool within_cap = is_link ? write_link_entry(zip, folder, root, target, &total, max_bytes)
                                  : write_entry(zip, target, &total, max_bytes);
        if (!within_cap)
            break;
    }
    return 1;
}

int util_zip_has_link_entries(const char* archive_path)
{
    return archive_path && !link_entry_names(archive_path).empty() ? 1 : 0;
}
