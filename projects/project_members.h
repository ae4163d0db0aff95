// Member files of a local project as files on disk: documents of an
// archive through the disk cache of sheet files, measurement members as
// working copies, and the times and sizes of an archive's document members.
#pragma once

#include "volume/zad_store.h"

struct session_info;
struct volume_record;

// Puts into `path` (`size` bytes) a file holding the member `name` of the
// open project (old name `old_name` while it keeps it in its archive;
// `new_file`: the member is in A.newfiles). A folder's member is its file;
// an archive's is extracted once into the sheet-file cache, keyed by
// archive and name and stamped with the member's time. Names that are not
// plain are refused. 1 when `path` names the file.
int volume_zad__get_file(session_info* session, int new_file, const char* name,
                         const char* old_name, char* path, int size);

// The same for the member `name` of the archive at `archive`.
int volume_zad__get_file_from_zad(session_info* session, const char* archive, const char* name,
                                  char* path, int size);

// volume_zad__get_meas_file (declared in volume/zad_store.h): the
// measurement file of (volume, phase) named from `file_base`: for a folder
// (`archive` clear) its path in the folder; for an archive the working copy
// (volume_aux__meas_copy_name with `folder` and `word`), written whole from
// the member with the member's time, or deleted when the archive lacks the
// member. A new path the caller frees, or null when the archive cannot be
// read or the copy cannot be written.

// Reads the time and uncompressed size of every document member of the
// archive into the matching volume (`file_base` of a specification volume)
// or sheet (`file_name`). 1 when the archive could be read.
int volume_zad__read_member_stamps(const char* archive, int volume_count, volume_record* volumes);
