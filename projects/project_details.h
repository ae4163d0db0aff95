// Changing a local project's details (name, bid date, time and zone, note,
// status) in its project.xml, under the project's lock; a file-server
// archive named after its details is renamed with them.
#pragma once

struct session_info;

// Rewrites the project at `path` (`size` bytes; an archive when `archive`,
// on the file server when `file_server`) with the new texts. An archive is
// written beside itself with every other member copied unchanged and
// renamed over the old one once it reads back whole; the day's first change
// keeps the previous archive as its ".backup". A renamed file-server
// archive (and its update copy) never replaces another file; the new path
// is written into `path`, which keeps the old one when the rename fails.
// 0 when the project is locked by another, cannot be read or written.
int volume_zad__change_project_info(session_info* session, char* path, int size, int archive,
                                    int file_server, const char* bid_date, const char* bid_time,
                                    const char* bid_zone, const char* name, const char* note,
                                    const char* status);
