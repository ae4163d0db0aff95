// Opening a local project: reading its volume list, and for editing taking
// its lock and putting an archive's side files in order first.
#pragma once

#include "volume/zad_store.h"

#include <string>
#include <vector>

struct session_info;
struct volume_record;

// volume_zad__open_project (declared in volume/zad_store.h) opens the
// project folder or archive (`archive`) at `path` into the three outputs
// (set to 0, 0, null on entry; the caller frees the array, sheet arrays
// first, also after a failure). `with_lock`: take the lock (refused while
// another holds it live), rebuild an interrupted save (`kind` 4 tells the
// rebuild the project lies on the file server) and, once the archive is
// verified whole and full, delete its leftover side files. An archive
// still marked as a partial save is refused and every copy kept, and so is
// an archive file this user may not write (its saves would all fail). 1 on
// success.

// volume_zad__open_project (declared in ui/session/project_store_calls.h
// too), and on failure *why (may be null) gets the reason as a sentence for
// the user, untranslated. Either way an open with the lock that fails gives
// the lock back.
int volume_zad__open_project_why(session_info* session, int* volume_count, int* volume_capacity,
                                 volume_record** volumes, int with_lock, const char* path,
                                 int archive, int kind, const char** why);

// 1 when this user may not write the archive at `path` (its mode, or a
// read-only file system): every save into it would fail, so it is not
// opened for editing. 0 when it may be written or does not exist.
int volume_zad__archive_is_read_only(const char* path);

// An archive A missing beside its A.editing (a session on a file system
// without links kept A as A.editing, then crashed or met a full disk
// before the partial save was written): puts A.editing back as A, when no
// live lock holds the project and A.editing is a whole full save. 1 when
// A was restored.
int volume_zad__restore_from_editing(const char* path, const char* log_path);

// 1 when the archive is a complete full save: it reads whole (every CRC),
// its "project.xml" has no PartialSave mark and its volume list reads, and
// every member that list names is present.
int volume_zad__archive_is_full_save(const char* path);

// The checks of volume_zad__archive_is_full_save but the reading through:
// `names` are the archive's members (read whole, or written and checked on
// the way).
int volume_zad__archive_lists_a_full_save(const char* path, std::vector<std::string> names);

// A volume list opened with volume_zad__open_project, freed (sheets first)
// when it goes out of scope.
struct opened_volumes {
    int count = 0;
    int capacity = 0;
    volume_record* volumes = nullptr;
    opened_volumes() = default;
    opened_volumes(const opened_volumes&) = delete;
    opened_volumes& operator=(const opened_volumes&) = delete;
    ~opened_volumes();
};
