// Archives assembled from plain-form members by range (zip_splice.h).
#include "projects/zip_splice.h"

#include "core/util_file_range.h"
#include "projects/file_range.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

const size_t DIRECTORY_BYTES = 46;
// Byte positions inside a raw directory entry, counted from its signature.
const size_t NAME_LENGTH_AT = 28;
const size_t LOCAL_OFFSET_AT = 42;
const uint16_t STORED = 0;
const long long WRITE_BEHIND_BYTES = 32LL << 20;

// Low byte first; bits above the low 16 are dropped, so callers keep values in range. Through
// put32, 0x06054b50 comes out as the bytes 50 4b 05 06.
void put16(std::string* out, uint32_t value)
{
    out->push_back((char)(value & 0xff));
    out->push_back((char)(value >> 8 & 0xff));
}

void put32(std::string* out, uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

std::string zip_end_record(size_t count, size_t size, long long offset)
{
    std::string out;
    put32(&out, 0x06054b50);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, (uint32_t)count);
    put16(&out, (uint32_t)count);
    put32(&out, (uint32_t)size);
    put32(&out, (uint32_t)offset);
    put16(&out, 0);
    return out;
}

// Overwrites four bytes in place, so the entry keeps its length; it must already hold the whole
// 46-byte fixed part.
void zip_entry_set_local_offset(std::string* entry, uint32_t offset)
{
    for (size_t i = 0; i < 4; i++)
        (*entry)[LOCAL_OFFSET_AT + i] = (char)(offset >> (8 * i) & 0xff);
}

int zip_splice_open(const char* path, zip_splice_source* source, bool writable)
{
    // Releases whatever the source still holds, so a source can be reused, but its fd must be -1
    // or a descriptor it owns.
    zip_splice_close(source);
    source->fd = path ? open(path, (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC) : -1;
    std::string raw;
    // The order matters: the directory must be read before raw can be sized from it, and an
    // archive with no members skips the read.
    if (source->fd < 0 || zip_directory_read(source->fd, &source->directory) != ZIP_PLAIN_OK ||
        !(raw.assign(source->directory.directory_size, 0), raw.empty() ||
          util_read_at(source->fd, &raw[0], raw.size(), source->directory.directory_offset) == 1)) {
        zip_splice_close(source);
        return ZIP_PLAIN_OTHER;
    }
    // The plain form's entries are a fixed part and the name: no extra
    // field and no comment (zip_directory_read checked each).
    size_t at = 0;
    for (size_t i = 0; i < source->directory.members.size(); i++) {
        const unsigned char* e = reinterpret_cast<const unsigned char*>(raw.data()) + at;
        // An 11-byte name, for example, gives an entry of 46 + 11 = 57 bytes, and the next one
        // starts right there.
        const size_t bytes = DIRECTORY_BYTES + (e[NAME_LENGTH_AT] | e[NAME_LENGTH_AT + 1] << 8);
        source->entries.push_back(raw.substr(at, bytes));
        // emplace keeps the first position when a name repeats, so zip_splice_find returns the
        // earliest such member.
        source->index.emplace(source->directory.members[i].name, i);
        at += bytes;
    }
    return ZIP_PLAIN_OK;
}

void zip_splice_close(zip_splice_source* source)
{
    // The reset below puts fd back to -1, so closing twice does no harm.
    if (source->fd >= 0)
        close(source->fd);
    *source = zip_splice_source();
}

long long zip_splice_find(const zip_splice_source& source, const std::string& name)
{
    auto found = source.index.find(name);
    return found == source.index.end() ? -1 : (long long)found->second;
}

bool zip_splice_member(zip_splice_writer* writer, const zip_splice_source& source, size_t position,
                       long long max_bytes)
{
    if (position >= source.directory.members.size())
        return false;
    const zip_listed_member& m = source.directory.members[position];
    // The local header with its name: 30 + 11 = 41 bytes for an 11-byte name.
    const long long header = (long long)m.data_offset - m.local_offset;
    const long long total = header + m.compressed;
    // At most 65534 members get in: 0xFFFF and 0xFFFFFFFF in these fields are zip64's markers,
    // which the plain form cannot carry.
    if (writer->count + 1 >= 0xFFFF || writer->at + total >= 0xFFFFFFFFLL || (long long)m.size > max_bytes)
        return false;
    if (!file_copy_range(source.fd, m.local_offset, writer->fd, writer->at, header))
        return false;
    // Stored data is checksummed as it is copied; deflated data is copied
    // in the kernel and then inflated from the source for its check.
    if (m.method == STORED) {
        unsigned long crc = crc32(0L, Z_NULL, 0);
        if (!file_copy_range(source.fd, m.data_offset, writer->fd, writer->at + header, m.compressed, &crc) ||
            crc != m.crc)
            return false;
    } else if (!file_copy_range(source.fd, m.data_offset, writer->fd, writer->at + header, m.compressed) ||
               zip_directory_check_member(source.fd, m, max_bytes) != ZIP_PLAIN_OK) {
        return false;
    }
    // The writer's fields change only from here on, after every copy and check has passed, so a
    // refused member is never listed.
    std::string entry = source.entries[position];
    // Must come before `at` advances: the entry needs the offset where this member's header was
    // copied.
    zip_entry_set_local_offset(&entry, (uint32_t)writer->at);
    writer->directory += entry;
    writer->count++;
    writer->at += total;
    writer->names.push_back(m.name);
    // The disk starts writing what is copied while the copy goes on, so
    // that the flush at the end has little left to wait for.
    if (writer->at - writer->written_back >= WRITE_BEHIND_BYTES) {
        // This only starts the writing and does not make the data durable; its result is ignored
        // because the copy does not depend on it.
        sync_file_range(writer->fd, writer->written_back, writer->at - writer->written_back,
                        SYNC_FILE_RANGE_WRITE);
        writer->written_back = writer->at;
    }
    return true;
}

bool zip_splice_finish(zip_splice_writer* writer)
{
    // The directory goes right after the last member, so `at` serves both as its stated offset and
    // as the place the tail is written.
    const std::string tail = writer->directory + zip_end_record(writer->count, writer->directory.size(), writer->at);
    return writer->at + (long long)tail.size() < 0xFFFFFFFFLL &&
           util_write_at(writer->fd, tail.data(), tail.size(), writer->at) == 1;
}
