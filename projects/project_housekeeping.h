// Small operations that keep a local project's files and save state tidy:
// committing a batch of added documents, clearing the save flags, deleting
// stale reduced copies of sheet images and the once-a-day clean.
#pragma once

struct project_record;
struct session_info;
class wxZipEntry;
class wxZipOutputStream;

// Completes the archive of new documents being written to X.newfiles_tmp
// on *zip (deleting *member, if any, first; both places are cleared) and
// puts it in place as X.newfiles of the open project: flushed to disk and
// renamed over the old one, so one of the two is always whole. Sets the
// store's `changed` on success. 0 when the archive cannot be completed or
// renamed (`changed` then as it was).
int volume_zad__commit_newfiles(session_info* session, wxZipOutputStream** zip, wxZipEntry** member);

// Clears the store's `editing_copy`, `changed` and `last_save_partial` and
// sets `max_volume_id` to 0.
void volume_zad__reset_save_flags(session_info* session);

// 1 while the store's volume array exists.
int volume_zad__volumes_loaded(const session_info* session);

// In the folder of a local or file-server project folder (kind 3 or 4, not
// zipped) deletes every reduced copy (name ending ".25" or ".50") modified
// after 0 and before `cutoff`. Nothing for other projects or cutoff 0.
void volume_zad__delete_old_reduced(const project_record* project, long long cutoff);

// volume_zad__delete_old_reduced and, in the same pass over the folder of a
// project folder (of any kind), the removal of the stale temporaries killed
// writers left there: the sweep an edit owes the folder when its own file
// replacements skipped it (util_replace_open_swept).
void volume_zad__delete_old_reduced_and_stale(const project_record* project, long long cutoff);

// Once a day: deletes project information cache files older than 60 days
// (at most 40 a run), "proj_*.backup" files of the local projects folder
// and "*.backup" files of the file-server folder older than two days.
void volume_zad__daily_clean(session_info* session);
