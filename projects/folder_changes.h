// Deleting and renaming the files of a project folder so that a crash or a
// full disk at any moment leaves a project that opens whole: the planned
// changes are recorded beside project.xml, with the SHA-1 of the new
// project.xml they belong to, before that file and the first file are
// touched; the next open finishes them once that project.xml is in place
// and drops them when it never got there.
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

// Deletes and renames the files of `folder` (names plain): finishes a
// record an earlier call left, records the changes, writes project.xml
// from the project and its volumes (which already name the new files),
// deletes, moves one file of each cycle of names aside (so names may swap
// places), then each file to its new name, never over an existing file;
// a cycle whose files differ in size is turned by exchanging names instead.
// 1 when every change is done; 0 when a step fails: before project.xml is
// in place nothing is changed on disk and the renamed sheets get their old
// names back in `volumes`; after it the record stays, and the next save or
// open finishes it. With `sweep` 0 the folder is not searched for the
// stale temporaries of killed writers: the caller reads it afterwards
// (volume_zad__delete_old_reduced_and_stale).
int volume_zad__change_folder_files(const char* folder, const std::vector<folder_change>& changes,
                                    const project_record* project, int volume_count,
                                    volume_record* volumes, int sweep = 1);

// Finishes the changes recorded in `folder` by an interrupted
// volume_zad__change_folder_files and removes the record. 1 when there was
// none or all are done; a record naming files that are not plain, or one
// whose project.xml was never put in place, is removed without touching a
// file.
int volume_zad__finish_folder_changes(const char* folder, const char* log_path);
