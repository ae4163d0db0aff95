// Deleting and renaming the files of a project folder so that a crash at
// any moment leaves a project that opens whole: the planned changes are
// recorded beside project.xml before the first file is touched, and the
// next open finishes them.
#pragma once

#include <string>
#include <vector>

struct project_record;
struct volume_record;

// One planned change of a folder file: `to` empty deletes `from`, else
// `from` is renamed to `to`.
struct folder_change {
    std::string from;
    std::string to;
};

// The record of planned changes inside a project folder.
extern const char* const FOLDER_CHANGES_FILE;  // "project.renames"

// Deletes and renames the files of `folder` (names plain): records the
// changes, writes project.xml from the project and its volumes (which
// already name the new files), deletes, renames every file aside (so names
// may swap places), then to its new name, never over an existing file.
// 1 when every change is done; 0 when a step fails (the record stays, and
// the next open finishes what can be finished).
int volume_zad__change_folder_files(const char* folder, const std::vector<folder_change>& changes,
                                    const project_record* project, int volume_count,
                                    volume_record* volumes);

// Finishes the changes recorded in `folder` by an interrupted
// volume_zad__change_folder_files and removes the record. 1 when there was
// none or all are done; a record naming files that are not plain is
// ignored and removed.
int volume_zad__finish_folder_changes(const char* folder, const char* log_path);
