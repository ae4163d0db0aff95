// Where the members of a project archive being saved go, in the order the
// save writes them: documents and kept measurement files copied from the
// project's archives, and members made afresh.
#pragma once

class wxZipOutputStream;

class member_sink {
public:
    virtual ~member_sink() = default;
    // The document `name` (stored in its source as `old_name` when that is
    // set and differs) from S, or from N when `new_file`. 1 when copied.
    virtual int copy_document(int new_file, const char* old_name, const char* name) = 0;
    // The member `name` of S unchanged: 1 when copied, -1 when S has none,
    // 0 when the copy fails.
    virtual int copy_kept(const char* name) = 0;
    // The writer for the next member made afresh: one member per call.
    virtual wxZipOutputStream* fresh() = 0;
};
