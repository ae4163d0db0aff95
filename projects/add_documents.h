// Adding documents to the open local project: PDFs as new specification
// volumes, prepared images as new sheets of a plan volume, and replacing a
// sheet's image. A folder receives plain files and its project.xml at
// once; an archive receives nothing while the session runs: the files go
// into A.newfiles (newfiles_batch.h) and the next full save copies them
// into A.
#pragma once

#include "volume/zad_store.h"

#include <string>
#include <vector>

struct new_document_entry;
struct session_info;
struct volume_record;
class wxZipOutputStream;

// volume_zad__add_files (declared in volume/zad_store.h) adds the
// entries: `volume_index` -1 makes each a new specification volume, another
// index appends them as sheets of that plan volume. Every file is checked
// on its way in; the entries' temporary files (`remove_after`) are deleted
// only once the addition is committed. On failure none of the call's
// entries stays in the store and no file changes, and the user is told
// once ("Error adding documents to the project. Nothing was added.", or
// the store's own message of a project past its limit). 1 when all were
// added.

// The work of volume_zad__add_files on the given volume array: files go to
// the folder at `project_path`, or (archive) into `zip` under names not in
// `names` (extended with each). Appends the volumes or sheets; deletes no
// source. 1 when every entry was added; 0 at the first failure, with what
// was appended before left for the caller to drop.
int volume_zad__add_file_to_volume(session_info* session, const char* project_path, int archive,
                                   int* volume_count, int* volume_capacity, volume_record** volumes,
                                   int volume_index, std::vector<std::string>* names,
                                   wxZipOutputStream* zip, const char* cache_folder, int user_id,
                                   const new_document_entry* entries, int count, int dpi_limit);

// After the session's first change: a writer on a new A.newfiles_tmp that
// already holds every member of A.newfiles (raw copies), their names in
// *names. Null when A.newfiles cannot be read or copied.
wxZipOutputStream* volume_zad__open_newfiles(session_info* session, std::vector<std::string>* names);

// Replaces the image of sheet `sheet_index` of the plan volume at
// `volume_index` by the file at `path`, named "<file base>_<position>.<ext>".
// A folder drops the old image (and its reduced copies) only after the new
// one is in and project.xml written; an archive keeps the old one in
// A.editing. 1 when replaced; 0 with the sheet as it was.
int volume_zad__replace_sheet_file(session_info* session, int volume_index, int sheet_index,
                                   const char* path);
