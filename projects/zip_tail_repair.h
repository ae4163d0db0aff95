// Mending a plain-form archive (zip_directory.h) whose tail a power cut
// left without an end record. An append in place (zip_append.h) writes a
// directory after the members, then its end record, the members flushed
// first: a cut inside that write can leave the entries unfinished or the
// end record missing, but the members, their local headers and the entries
// written before stay as they were. From those, the archive is closed
// again after the last entry that is whole.
#pragma once

// What zip_tail_repair did.
enum zip_tail_result {
    ZIP_TAIL_UNTOUCHED = 0, // the file ends in an end record, or is no plain archive: left as it is
    ZIP_TAIL_MENDED = 1,    // a new end record closes the members whose entries are whole
    ZIP_TAIL_FAILED = -1,   // it needed mending and the write or flush failed
};

// Mends the archive at `path` when it does not end in an end record (nor
// in one with a comment reaching the end of the file), but holds members
// back to back from its start followed by their whole directory entries,
// in order, each matching its member's local header. The entries found are
// kept where they are, an end record for them is written right after them
// and the file is cut there, then flushed. The members whose entries are
// incomplete (an unfinished append's) are dropped; when there are such
// members, the mended archive lists fewer members than it holds and is read
// by the toolkit's reader rather than in the plain form. Any other file,
// missing or not, is left untouched.
int zip_tail_repair(const char* path);
