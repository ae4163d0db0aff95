// Project archives in the toolkit writer's plain form, read straight from
// the file: one read of the central directory, then the members' data in
// file order, each inflated and checked against its CRC.
#include "projects/zip_directory.h"

#include "core/util_file_range.h"
#include "projects/zip_layout.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

const uint16_t UTF8_NAME_FLAG = 0x0800;
const uint32_t DOS_DIRECTORY = 0x10;

// A name the toolkit reads back as it is stored: printable ASCII without
// "\", not starting with "/" or "./".
bool plain_name(const std::string& name)
{
    // A folder's name such as "plans/" passes here, since only the start and the characters are
    // judged; zip_listed_is_folder sorts those out later.
    if (name.empty() || name[0] == '/' || name.compare(0, 2, "./") == 0)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7e || c == '\\')
            return false;
    return true;
}

} // namespace

// Moves *p past the entry only when it is accepted, so a caller can walk the directory by calling
// again with the same pointer. On refusal *p stays where it was, while *m may already hold some of
// the entry's fields.
bool zip_directory_parse_entry(const unsigned char** p, const unsigned char* end, zip_listed_member* m)
{
    const unsigned char* e = *p;
    // The length is tested first because the signature and the fields below are read straight from
    // memory.
    if (end - e < ZIP_DIRECTORY_BYTES || zip_u32(e) != ZIP_DIRECTORY_SIGNATURE)
        return false;
    const uint16_t name_bytes = zip_u16(e + 28), extra_bytes = zip_u16(e + 30), comment_bytes = zip_u16(e + 32);
    // With no extra field and no comment an entry is just its fixed part and its name:
    // "project.xml" takes 46 + 11 = 57 bytes. The length is tested again here, before the name is
    // copied.
    if (extra_bytes || comment_bytes || zip_u16(e + 34) != 0 || end - e < ZIP_DIRECTORY_BYTES + name_bytes)
        return false;
    m->version_made = zip_u16(e + 4);
    m->version_needed = zip_u16(e + 6);
    m->flags = zip_u16(e + 8);
    m->method = zip_u16(e + 10);
    m->dos_time = zip_u16(e + 12);
    m->dos_date = zip_u16(e + 14);
    m->crc = zip_u32(e + 16);
    m->compressed = zip_u32(e + 20);
    m->size = zip_u32(e + 24);
    m->external = zip_u32(e + 38);
    m->local_offset = zip_u32(e + 42);
    m->name.assign(reinterpret_cast<const char*>(e + ZIP_DIRECTORY_BYTES), name_bytes);
    // Apart from the name flag no flag bit may be set, which rules out encrypted members and those
    // whose sizes and CRC follow the data. Only stored (0) and deflated (8) data is taken, and a
    // stored member must have equal sizes. 0xFFFFFFFF is the ZIP64 mark for a value kept in an
    // extra field, which this form doesn't have.
    if ((m->flags & ~UTF8_NAME_FLAG) != 0 || (m->method != 0 && m->method != 8) ||
        (m->method == 0 && m->compressed != m->size) || m->compressed == 0xFFFFFFFFu ||
        m->size == 0xFFFFFFFFu || m->local_offset == 0xFFFFFFFFu || zip_u16(e + 36) != 0 ||
        !plain_name(m->name))
        return false;
    *p = e + ZIP_DIRECTORY_BYTES + name_bytes;
    return true;
}

// Compares the member's local header with its directory entry field by field and, when they agree,
// sets data_offset. Parsing the directory doesn't set it, so this must succeed before the member's
// data can be read.
bool zip_directory_local_matches(int fd, zip_listed_member* m)
{
    // The fixed part and the name in one read.
    std::string header(ZIP_LOCAL_BYTES + m->name.size(), 0);
    const unsigned char* h = reinterpret_cast<const unsigned char*>(header.data());
    if (util_read_at(fd, &header[0], header.size(), m->local_offset) != 1 || zip_u32(h) != ZIP_LOCAL_SIGNATURE ||
        zip_u16(h + 4) != m->version_needed || zip_u16(h + 6) != m->flags || zip_u16(h + 8) != m->method ||
        zip_u16(h + 10) != m->dos_time || zip_u16(h + 12) != m->dos_date || zip_u32(h + 14) != m->crc ||
        zip_u32(h + 18) != m->compressed || zip_u32(h + 22) != m->size || zip_u16(h + 26) != m->name.size() ||
        zip_u16(h + 28) != 0)
        return false;
    if (header.compare(ZIP_LOCAL_BYTES, std::string::npos, m->name) != 0)
        return false;
    // The local extra length was found to be 0, so the data follows the name directly: a header at
    // 0 with an 11-byte name puts it at 30 + 11 = 41.
    m->data_offset = m->local_offset + ZIP_LOCAL_BYTES + (uint32_t)m->name.size();
    return true;
}

// Reads the end record and the directory but no local header, so the members come back without a
// data_offset. When the result isn't ZIP_PLAIN_OK, *out may be partly filled.
int zip_directory_read_listing(int fd, zip_directory* out)
{
    *out = zip_directory();
    struct stat facts;
    if (fd < 0 || fstat(fd, &facts) != 0 || facts.st_size < ZIP_END_BYTES || facts.st_size > 0xFFFFFFFFLL)
        return ZIP_PLAIN_OTHER;
    out->file_size = facts.st_size;
    // The plain form ends with the end record and no comment.
    unsigned char end[ZIP_END_BYTES];
    if (util_read_at(fd, end, sizeof end, facts.st_size - ZIP_END_BYTES) != 1 || zip_u32(end) != ZIP_END_SIGNATURE ||
        zip_u16(end + 4) != 0 || zip_u16(end + 6) != 0 || zip_u16(end + 8) != zip_u16(end + 10) || zip_u16(end + 20) != 0)
        return ZIP_PLAIN_OTHER;
    const uint16_t count = zip_u16(end + 10);
    out->directory_size = zip_u32(end + 12);
    out->directory_offset = zip_u32(end + 16);
    // The directory must end exactly where the end record starts: in a file of 1000 bytes, one at
    // 900 must be 78 long. This also keeps directory_size within the file before a buffer of that
    // size is made, and the sum is taken in 64 bits so that it can't wrap.
    if (count == 0xFFFF || (long long)out->directory_offset + out->directory_size !=
                               facts.st_size - ZIP_END_BYTES)
        return ZIP_PLAIN_OTHER;
    std::string directory(out->directory_size, 0);
    if (util_read_at(fd, &directory[0], directory.size(), out->directory_offset) != 1)
        return ZIP_PLAIN_OTHER;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(directory.data());
    const unsigned char* stop = p + directory.size();
    out->members.resize(count);
    for (zip_listed_member& m : out->members)
        if (!zip_directory_parse_entry(&p, stop, &m))
            return ZIP_PLAIN_OTHER;
    // Bytes left over after the counted entries mean that the count and the directory disagree.
    return p == stop ? ZIP_PLAIN_OK : ZIP_PLAIN_OTHER;
}

// Beyond the listing, this demands that the members lie back to back from offset 0 up to the
// directory, in directory order, with no gap or overlap. A first member with an 11-byte name and
// 100 compressed bytes has its data at 41, so the second header must be at 141.
int zip_directory_read(int fd, zip_directory* out)
{
    if (zip_directory_read_listing(fd, out) != ZIP_PLAIN_OK)
        return ZIP_PLAIN_OTHER;
    uint32_t next_local = 0;
    for (zip_listed_member& m : out->members) {
        // The order matters: zip_directory_local_matches sets the data_offset that the last test
        // uses. That test also ensures that the 32-bit sum for next_local fits.
        if (m.local_offset != next_local || !zip_directory_local_matches(fd, &m) ||
            (long long)m.data_offset + m.compressed > out->directory_offset)
            return ZIP_PLAIN_OTHER;
        next_local = m.data_offset + m.compressed;
    }
    return next_local == out->directory_offset ? ZIP_PLAIN_OK : ZIP_PLAIN_OTHER;
}

namespace {

// Reads `m`'s data through as zip_directory_check_member says; with `keep`
// set, the data is appended to *keep as it is made.
int read_member(int fd, const zip_listed_member& m, long long max_bytes, std::string* keep)
{
    if ((long long)m.size > max_bytes)
        return ZIP_PLAIN_DAMAGED;
    enum { CHUNK = 256 * 1024 };
    const bool deflated = m.method == 8;
    // Buffers no larger than the member needs: most members are small, and
    // an archive of thousands is checked member by member. The output has
    // room for one byte past the stated size, so that data inflating past
    // it shows at once.
    const size_t in_size = m.compressed < CHUNK ? (size_t)m.compressed + 1 : CHUNK;
    const size_t out_size = m.size < CHUNK ? (size_t)m.size + 1 : CHUNK;
    std::string in(in_size, 0), out(deflated ? out_size : 0, 0);
    uLong crc = crc32(0L, Z_NULL, 0);
    unsigned long long produced = 0;
    z_stream z;
    memset(&z, 0, sizeof z);
    // Negative window bits select raw deflate data, as ZIP members carry no zlib header.
    if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return ZIP_PLAIN_DAMAGED;
    int result = ZIP_PLAIN_OK;
    // Stored data has no end mark, so it counts as ended from the start and the loop runs on the
    // bytes left instead.
    bool ended = !deflated;
    long long at = m.data_offset, left = m.compressed;
    while (result == ZIP_PLAIN_OK && (deflated ? !ended : left > 0)) {
        // Input is refilled only once used up; a full output buffer can leave some of it for the
        // next pass.
        if (z.avail_in == 0 && left > 0) {
            const size_t take = (size_t)(left < (long long)in_size ? left : (long long)in_size);
            if (util_read_at(fd, &in[0], take, at) != 1) {
                result = ZIP_PLAIN_DAMAGED;
                break;
            }
            at += (long long)take;
            left -= (long long)take;
            if (!deflated) {
                crc = crc32(crc, reinterpret_cast<const Bytef*>(in.data()), (uInt)take);
                produced += take;
                if (keep)
                    keep->append(in.data(), take);
                continue;
            }
            z.next_in = reinterpret_cast<Bytef*>(&in[0]);
            z.avail_in = (uInt)take;
        }
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = (uInt)out_size;
        // Z_BUF_ERROR only says that no progress was possible this time, so it isn't fatal below
        // unless nothing was made and no input remains.
        const int status = inflate(&z, Z_NO_FLUSH);
        const size_t made = out_size - z.avail_out;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data()), (uInt)made);
        produced += made;
        if (keep && produced <= m.size)
            keep->append(out.data(), made);
        // Data that inflates past the member's stated size is refused as
        // soon as it does, not read on.
        if (produced > (unsigned long long)max_bytes || produced > m.size)
            result = ZIP_PLAIN_DAMAGED;
        else if (status == Z_STREAM_END)
            ended = true;
        else if ((status != Z_OK && status != Z_BUF_ERROR) ||
                 (made == 0 && z.avail_in == 0 && left == 0))
            result = ZIP_PLAIN_DAMAGED; // corrupt, or cut before its end
        if (ended && (z.avail_in > 0 || left > 0))
            result = ZIP_PLAIN_OTHER; // the deflated data ends before its stated size
    }
    // Read failures break out of the loop rather than return, so that the inflate state is
    // released here.
    if (deflated)
        inflateEnd(&z);
    if (result != ZIP_PLAIN_OK)
        return result;
    return ended && produced == m.size && crc == m.crc ? ZIP_PLAIN_OK : ZIP_PLAIN_DAMAGED;
}

} // namespace

int zip_directory_check_member(int fd, const zip_listed_member& m, long long max_bytes)
{
    return read_member(fd, m, max_bytes, nullptr);
}

int zip_directory_read_member(int fd, const zip_listed_member& m, long long max_bytes, std::string* bytes)
{
    bytes->clear();
    // The stated size comes from the file, so memory is reserved only when it is within the limit.
    if ((long long)m.size <= max_bytes)
        bytes->reserve(m.size);
    const int result = read_member(fd, m, max_bytes, bytes);
    if (result != ZIP_PLAIN_OK) {
        bytes->clear();
        bytes->shrink_to_fit();
    }
    return result;
}

// Either sign is enough: a trailing slash, or the DOS directory bit for a folder named without
// one.
bool zip_listed_is_folder(const zip_listed_member& m)
{
    return (!m.name.empty() && m.name.back() == '/') || (m.external & DOS_DIRECTORY);
}

// Stops at the first member that fails. An archive without members gives ZIP_PLAIN_OTHER; a folder
// or a name that name_ok refuses gives ZIP_PLAIN_DAMAGED.
int zip_directory_check_whole(const char* path, long long max_bytes, int (*name_ok)(const char*),
                              std::vector<std::string>* names)
{
    if (names)
        names->clear();
    int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return ZIP_PLAIN_OTHER;
    zip_directory directory;
    int result = zip_directory_read(fd, &directory);
    if (result == ZIP_PLAIN_OK && directory.members.empty())
        result = ZIP_PLAIN_OTHER;
    for (size_t i = 0; result == ZIP_PLAIN_OK && i < directory.members.size(); i++) {
        const zip_listed_member& m = directory.members[i];
        if (zip_listed_is_folder(m) || !name_ok(m.name.c_str()))
            result = ZIP_PLAIN_DAMAGED;
        else
            result = zip_directory_check_member(fd, m, max_bytes);
        if (result == ZIP_PLAIN_OK && names)
            names->push_back(m.name);
    }
    close(fd);
    // Names gathered before a failure are dropped, so a caller gets the full list or an empty one.
    if (result != ZIP_PLAIN_OK && names)
        names->clear();
    return result;
}
