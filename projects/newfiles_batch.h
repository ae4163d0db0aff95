// The new documents of one addition to an open archive project, on their
// way into A.newfiles. Where A.newfiles is in the plain form, the batch
// holds only the new members and they are appended to A.newfiles in place
// (zip_append.h): adding a document costs its own bytes, not the whole
// batch's again. Otherwise the batch is the whole new A.newfiles (its
// members copied in first) and is renamed over it
// (volume_zad__open_newfiles, volume_zad__commit_newfiles).
#pragma once

#include "core/util_file_replace.h"

#include <string>
#include <vector>

struct session_info;
class wxZipOutputStream;

struct newfiles_batch {
    wxZipOutputStream* zip = nullptr; // the writer the new members go to
    bool appending = false;           // only the new members, in `temp`
    util_replacement temp{};          // the appending batch's own file beside A.newfiles
};

// Opens the batch of the open project after its first change (making the
// editing copy); *names gets the names of the members A.newfiles holds.
// False when A.newfiles cannot be read or the batch cannot be written.
bool newfiles_batch_open(session_info* session, std::vector<std::string>* names, newfiles_batch* batch);

// Puts the batch's members into A.newfiles, flushed to disk, so that
// A.newfiles reads whole at every moment with or without them. Sets the
// store's `changed`. 1 on success; 0 with A.newfiles as it was.
int newfiles_batch_commit(session_info* session, newfiles_batch* batch);

// Drops an uncommitted batch; A.newfiles is untouched.
void newfiles_batch_discard(session_info* session, newfiles_batch* batch);
