// Opening a local project: reading its volume list, and for editing taking
// its lock and putting an archive's side files in order first.
#pragma once

#include "volume/zad_store.h"

struct session_info;
struct volume_record;

// volume_zad__open_project (declared in volume/zad_store.h) opens the
// project folder or archive (`archive`) at `path` into the three outputs
// (set to 0, 0, null on entry; the caller frees the array, sheet arrays
// first, also after a failure). `with_lock`: take the lock (refused while
// another holds it live), rebuild an interrupted save (`kind` 4 tells the
// rebuild the project lies on the file server) and, once the archive is
// verified whole and full, delete its leftover side files. An archive
// still marked as a partial save is refused and every copy kept. 1 on
// success.

// 1 when the archive is a complete full save: it reads whole (every CRC),
// its "project.xml" has no PartialSave mark and its volume list reads, and
// every member that list names is present.
int volume_zad__archive_is_full_save(const char* path);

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
