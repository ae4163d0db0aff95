// Closing again a plain-form archive whose end record a power cut lost
// (zip_tail_repair.h).
#include "projects/zip_tail_repair.h"

#include "core/util_file_range.h"
#include "projects/zip_directory.h"
#include "projects/zip_layout.h"
#include "projects/zip_splice.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const long long LONGEST_COMMENT = 0xFFFF;

// True when the last bytes of the file are an end record, with or without
// a comment: the toolkit's reader finds the archive's end, so the file is
// whole or in a form that is not mended here.
bool ends_in_end_record(int fd, long long file_size)
{
    const long long span = file_size < ZIP_END_BYTES + LONGEST_COMMENT ? file_size : ZIP_END_BYTES + LONGEST_COMMENT;
    if (span < ZIP_END_BYTES)
        return false;
    std::string tail((size_t)span, 0);
    if (util_read_at(fd, &tail[0], tail.size(), file_size - span) != 1)
        return true; // unreadable: nothing is changed
    const unsigned char* t = reinterpret_cast<const unsigned char*>(tail.data());
    for (long long at = span - ZIP_END_BYTES; at >= 0; at--)
        if (zip_u32(t + at) == ZIP_END_SIGNATURE && at + ZIP_END_BYTES + zip_u16(t + at + 20) == span)
            return true;
    return false;
}

// Where the run of local headers back to back from the start of the file
// ends: each header's name and stated data lie inside the file.
long long end_of_local_headers(int fd, long long file_size)
{
    long long at = 0;
    unsigned char h[ZIP_LOCAL_BYTES];
    while (at + ZIP_LOCAL_BYTES <= file_size && util_read_at(fd, h, sizeof h, at) == 1 &&
           zip_u32(h) == ZIP_LOCAL_SIGNATURE) {
        const long long next = at + ZIP_LOCAL_BYTES + zip_u16(h + 26) + zip_u16(h + 28) + (long long)zip_u32(h + 18);
        if (next > file_size)
            break;
        at = next;
    }
    return at;
}

// The whole directory entries found from `directory_at` on.
struct entry_run {
    size_t count = 0;
    long long end = 0; // where the last whole entry ends
};

// Reads directory entries from `directory_at` (where the members end) for
// as long as each is whole, lists the next member in file order and
// matches its local header.
entry_run read_entry_run(int fd, long long directory_at, long long file_size)
{
    entry_run run;
    run.end = directory_at;
    uint32_t next_local = 0;
    unsigned char fixed[ZIP_DIRECTORY_BYTES];
    while (run.end + ZIP_DIRECTORY_BYTES <= file_size && util_read_at(fd, fixed, sizeof fixed, run.end) == 1 &&
           zip_u32(fixed) == ZIP_DIRECTORY_SIGNATURE) {
        // The plain form has no extra field or comment: the name ends it.
        std::string entry(ZIP_DIRECTORY_BYTES + (size_t)zip_u16(fixed + 28), 0);
        if (run.end + (long long)entry.size() > file_size ||
            util_read_at(fd, &entry[0], entry.size(), run.end) != 1)
            break;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(entry.data());
        zip_listed_member m;
        if (!zip_directory_parse_entry(&p, p + entry.size(), &m) || m.local_offset != next_local ||
            !zip_directory_local_matches(fd, &m) || (long long)m.data_offset + m.compressed > directory_at)
            break;
        next_local = m.data_offset + m.compressed;
        run.count++;
        run.end += (long long)entry.size();
    }
    return run;
}

} // namespace

int zip_tail_repair(const char* path)
{
    const int fd = path ? open(path, O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0)
        return ZIP_TAIL_UNTOUCHED;
    struct stat facts;
    int result = ZIP_TAIL_UNTOUCHED;
    if (fstat(fd, &facts) == 0 && facts.st_size < 0xFFFFFFFFLL && !ends_in_end_record(fd, facts.st_size)) {
        const long long directory_at = end_of_local_headers(fd, facts.st_size);
        const entry_run run = read_entry_run(fd, directory_at, facts.st_size);
        if (run.count > 0 && run.count < 0xFFFF) {
            // The record first, the cut after: stopped between the two, the
            // file still has the whole entries and mends the same way.
            const std::string end = zip_end_record(run.count, (size_t)(run.end - directory_at), directory_at);
            const bool mended = util_write_at(fd, end.data(), end.size(), run.end) == 1 &&
                                ftruncate(fd, (off_t)(run.end + ZIP_END_BYTES)) == 0 && fdatasync(fd) == 0;
            result = mended ? ZIP_TAIL_MENDED : ZIP_TAIL_FAILED;
        }
    }
    close(fd);
    return result;
}
