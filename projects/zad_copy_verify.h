// Checking a server project's copy before it counts as done: every
// document against the server's file, every measurement file and
// "project.xml" present, not empty and readable, and (for an archive)
// every member's CRC. A copy that fails is never taken for archived.
#pragma once

struct session_info;
struct volume_record;
struct zad_copy_pace;
class wxWindow;

// What the copy leaves for the check.
struct zad_copy_written {
    const char* destination;               // the archive written, or the project folder
    int archive;                           // 1 archive, 0 folder
    int volume_count;
    const volume_record* server_volumes;   // the server's list, in server order
    const volume_record* target;           // the copy's volumes: file bases, sheets with
                                           // their member names and written sizes
    int phases;                            // at least 1
    int quiet;                             // downloads run quietly (several projects)
    wxWindow* parent;                      // message owner for the sheet listing; may be null
    zad_copy_pace* pace;                   // keep-alive or yield before each item
};

// 1 when every member passes; 0 at the first that fails, with one trace
// line saying which check failed. A second sheet listing of another
// length than the copied one fails.
int volume_zad_copy__verify(session_info* session, const zad_copy_written* written);
