// The stand-in server's storage in SQLite: accounts (passwords only as
// salted hashes), stored files, projects, and the crash reports and problem
// reports received. Every call is serialised on the store's own lock, so the
// server's threads may share one store. Values reach SQL only as bound
// parameters.
#pragma once

#include <string>
#include <vector>

struct kdserver_store;

// One project as the project list reports it.
struct kdserver_project {
    int project_id = 0;
    int user_id = 0;         // owning account
    std::string status;      // check-out state text; empty when free
    std::string bid_date, bid_time, bid_zone;
    std::string title;       // plain text (escaped only when sent)
    std::string note;        // plain text
    int proj_status_id = 0;
    int created_by = 0;
    int volume_count = 0;
    std::string publisher_url, publisher_id; // plain text
    long long created = 0;   // seconds since 1970
    long long worked_on = 0; // seconds since 1970
};

// One volume of a project.
struct kdserver_volume {
    int volume_id = 0;
    int project_id = 0;
    int created_by = 0;
    int sort = 0;
    std::string name;       // plain text
    std::string source_url; // plain text
};

// One sheet of a volume with its file.
struct kdserver_sheet {
    int volume_id = 0;
    int sheet_id = 0;
    int file_id = 0;
    int file_size = 0;
    int rotation = 0;
    int page_count = 0;
    int sort = 0;
    long long mtime = 0;
    std::string description, source_url, file_sha, mime_type; // plain text
    std::string upload_status;  // "waiting", "loading", "done", ...
};

// Opens (creating when needed) "kdserver.sqlite" in `folder`, or a private
// in-memory store when the folder is empty. Returns the store, or null when
// SQLite failed. Freed by kdserver_store_close.
kdserver_store* kdserver_store_open(const std::string& folder);

// Closes the store and frees it. Null is ignored.
void kdserver_store_close(kdserver_store* store);

// Adds the account, or sets a new password on an existing one. Returns its
// user id (> 0), or 0 on failure or an empty name.
int kdserver_store_add_account(kdserver_store* store, const std::string& user,
                               const std::string& password);

// The user id of the account when the password is right; 0 when it is
// wrong or the account is unknown.
int kdserver_store_check_account(kdserver_store* store, const std::string& user,
                                 const std::string& password);

// Stores or replaces a file. 1, or 0 on failure.
int kdserver_store_put_file(kdserver_store* store, const std::string& key, const std::string& bytes);

// Reads a file into *bytes: 1, -1 when there is none, 0 on failure.
int kdserver_store_get_file(kdserver_store* store, const std::string& key, std::string* bytes);

// Adds a project (its project_id is ignored). Returns the new id (> 0) or 0.
int kdserver_store_new_project(kdserver_store* store, const kdserver_project& project);

// Changes the descriptive fields of the project with project.project_id
// owned by project.user_id. 1, -1 when there is no such project, 0 on
// failure.
int kdserver_store_set_project(kdserver_store* store, const kdserver_project& project);

// The projects owned by `user_id`, by id, into *projects. 1, or 0.
int kdserver_store_projects(kdserver_store* store, int user_id, std::vector<kdserver_project>* projects);

// Opens a crash report. Returns its id (> 0), or 0.
int kdserver_store_new_crash(kdserver_store* store, const std::string& version,
                             const std::string& platform);

// Keeps one file sent for an open crash report. 1, -1 when the crash id is
// unknown, 0 on failure.
int kdserver_store_add_crash_upload(kdserver_store* store, int crash_id, const std::string& kind,
                                    const std::string& bytes);

// Keeps one problem report. 1, or 0.
int kdserver_store_add_issue(kdserver_store* store, const std::string& version,
                             const std::string& platform, const std::string& message);

// Sets (or, with `remove`, deletes) the value stored under `scope` and
// `key`: account and project settings of the verbs. 1, or 0 on failure.
int kdserver_store_set_value(kdserver_store* store, const std::string& scope,
                             const std::string& key, const std::string& value, bool remove = false);

// The value under `scope` and `key` into *value: 1, -1 when none, 0 on failure.
int kdserver_store_get_value(kdserver_store* store, const std::string& scope,
                             const std::string& key, std::string* value);

// Deletes the project with its volumes and sheets. 1, -1 when unknown, 0.
int kdserver_store_delete_project(kdserver_store* store, int project_id, int user_id);

// Adds a volume (its volume_id is ignored). The new id (> 0) or 0.
int kdserver_store_new_volume(kdserver_store* store, const kdserver_volume& volume);

// The volume with that id: 1, -1 when unknown, 0 on failure.
int kdserver_store_volume(kdserver_store* store, int volume_id, kdserver_volume* volume);

// Writes back name, project_id and sort of volume.volume_id. 1, -1, 0.
int kdserver_store_update_volume(kdserver_store* store, const kdserver_volume& volume);

// Deletes a volume and its sheets. 1, -1 when unknown, 0.
int kdserver_store_delete_volume(kdserver_store* store, int volume_id);

// The volumes of a project by sort number, then id. 1, or 0.
int kdserver_store_volumes(kdserver_store* store, int project_id,
                           std::vector<kdserver_volume>* volumes);

// Adds or replaces the sheet (volume_id, sheet_id). 1, or 0.
int kdserver_store_put_sheet(kdserver_store* store, const kdserver_sheet& sheet);

// The sheet: 1, -1 when unknown, 0 on failure.
int kdserver_store_sheet(kdserver_store* store, int volume_id, int sheet_id, kdserver_sheet* sheet);

// The sheet whose file has `file_id`: 1, -1 when none, 0 on failure.
int kdserver_store_sheet_by_file(kdserver_store* store, int file_id, kdserver_sheet* sheet);

// Deletes a sheet. 1, -1 when unknown, 0.
int kdserver_store_delete_sheet(kdserver_store* store, int volume_id, int sheet_id);

// The sheets of a volume by sort number, then id. 1, or 0.
int kdserver_store_sheets(kdserver_store* store, int volume_id, std::vector<kdserver_sheet>* sheets);

// A sheet of any project of account `user_id` whose file was uploaded
// whole ("done") with this SHA-1 and size: 1, -1 when none, 0 on failure.
int kdserver_store_done_file(kdserver_store* store, int user_id, const std::string& file_sha,
                             int file_size, kdserver_sheet* sheet);

// A new file id (> 0), or 0.
int kdserver_store_new_file_id(kdserver_store* store);
