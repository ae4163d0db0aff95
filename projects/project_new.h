// Creating a new local project without volumes: a project folder holding
// only project.xml in the local projects folder, or an archive whose only
// member is project.xml in the file-server folder.
#pragma once

struct project_record;
struct volume_record;
struct session_info;

// Creates the project and writes its path into `path` (`size` bytes). The
// path comes from volume_aux__new_project_path; a name taken meanwhile by
// someone else is passed over for the next free one, and nothing existing
// is ever replaced. A file-server project needs the file-server folder.
// 1 when the project is in place.
int volume_zad__new_project(session_info* session, char* path, int size, int archive,
                            int file_server, const char* bid_date, const char* bid_time,
                            const char* bid_zone, const char* name, const char* note,
                            const char* status, const char* publisher_url,
                            const char* publisher_id);

// An archive at `target` holding only the project.xml of `project` with
// its volumes, written beside and renamed over it once it reads back as a
// whole full save. 1 when in place.
int volume_zad__write_description_archive(const char* target, const project_record* project,
                                          int volume_count, volume_record* volumes);
