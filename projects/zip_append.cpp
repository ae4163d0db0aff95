// Members appended to a plain-form archive in place (zip_append.h).
//
// The archive's central directory sits right after its last member, where
// the new members go. So that the archive reads whole at every moment, the
// directory is first copied past the room the new members take (with an
// end record pointing at the copy) and flushed; only then are the new
// members written over the old directory, flushed, and the complete new
// directory written over the copy, each write in one call. A power cut
// inside a directory write can leave the file cut before its new end
// record; the next open closes such an archive again after its whole
// entries (zip_tail_repair.h). Where the new members are smaller than the
// old directory, the copy would overlap it: the archive is then written
// whole beside the target and renamed over it.
#include "projects/zip_append.h"

#include "core/util_file_range.h"
#include "core/util_file_replace.h"
#include "projects/file_range.h"
#include "projects/zip_layout.h"
#include "projects/zip_splice.h"

#include <unistd.h>

namespace {

std::string joined(const std::vector<std::string>& entries)
{
    std::string out;
    for (const std::string& entry : entries)
        out += entry;
    return out;
}

// The archive written whole beside `target` and renamed over it: the
// target's members, then the batch's, then `tail` (directory and end).
bool write_beside(const char* target, const zip_splice_source& old_archive, const zip_splice_source& batch,
                  const std::string& tail)
{
    const long long members_end = old_archive.directory.directory_offset;
    const long long batch_members = batch.directory.directory_offset;
    util_replacement replacement;
    if (!util_replace_open(target, 0644, &replacement))
        return false;
    bool ok = file_copy_range(old_archive.fd, 0, replacement.fd, 0, members_end) &&
              file_copy_range(batch.fd, 0, replacement.fd, members_end, batch_members) &&
              util_write_at(replacement.fd, tail.data(), tail.size(), members_end + batch_members) == 1;
    if (!util_replace_finish(&replacement, target, ok ? 1 : 0))
        return false;
    util_sync_folder_of(target);
    return true;
}

struct both_archives {
    zip_splice_source old_archive, batch;
    ~both_archives()
    {
        zip_splice_close(&old_archive);
        zip_splice_close(&batch);
    }
};

} // namespace

int zip_append_archive(const char* target, const char* batch_path, long long max_bytes)
{
    both_archives a;
    if (!target || !batch_path || zip_splice_open(target, &a.old_archive, true) != ZIP_PLAIN_OK ||
        zip_splice_open(batch_path, &a.batch) != ZIP_PLAIN_OK)
        return ZIP_PLAIN_OTHER;
    const zip_directory& old_directory = a.old_archive.directory;
    const zip_directory& added = a.batch.directory;
    const size_t count = old_directory.members.size() + added.members.size();
    const long long members_end = old_directory.directory_offset;
    const long long directory_at = members_end + added.directory_offset;
    const long long directory_size = (long long)old_directory.directory_size + added.directory_size;
    if (count >= 0xFFFF || directory_at + directory_size + ZIP_END_BYTES >= 0xFFFFFFFFLL)
        return ZIP_PLAIN_OTHER;
    // The new members read back before the archive changes.
    for (const zip_listed_member& m : added.members) {
        int checked = zip_directory_check_member(a.batch.fd, m, max_bytes);
        if (checked != ZIP_PLAIN_OK)
            return checked;
    }
    std::vector<std::string> new_entries = a.batch.entries;
    for (size_t i = 0; i < new_entries.size(); i++)
        zip_entry_set_local_offset(&new_entries[i], (uint32_t)(members_end + added.members[i].local_offset));
    const std::string old_entries = joined(a.old_archive.entries);
    const std::string tail = old_entries + joined(new_entries) + zip_end_record(count, directory_size, directory_at);

    const int fd = a.old_archive.fd;
    const long long old_end = members_end + old_directory.directory_size + ZIP_END_BYTES;
    if (directory_at < old_end)
        return write_beside(target, a.old_archive, a.batch, tail) ? ZIP_PLAIN_OK : ZIP_PLAIN_DAMAGED;
    // The old directory moved past the new members' room, whole on disk
    // before the new members overwrite it where it was.
    const std::string moved_end = zip_end_record(old_directory.members.size(), old_entries.size(), directory_at);
    const std::string moved = old_entries + moved_end;
    if (util_write_at(fd, moved.data(), moved.size(), directory_at) != 1 || fdatasync(fd) != 0)
        return ZIP_PLAIN_DAMAGED;
    if (!file_copy_range(a.batch.fd, 0, fd, members_end, added.directory_offset) || fdatasync(fd) != 0)
        return ZIP_PLAIN_DAMAGED;
    if (util_write_at(fd, tail.data(), tail.size(), directory_at) != 1 || fdatasync(fd) != 0) {
        // A write stopped partway may have overwritten the moved directory's
        // end record: it is put back, so that this session reads the
        // archive on; where even that fails, the next open mends it.
        const long long moved_at = directory_at + (long long)old_entries.size();
        if (ftruncate(fd, (off_t)(moved_at + ZIP_END_BYTES)) == 0 &&
            util_write_at(fd, moved_end.data(), moved_end.size(), moved_at) == 1)
            fdatasync(fd);
        return ZIP_PLAIN_DAMAGED;
    }
    return ZIP_PLAIN_OK;
}
