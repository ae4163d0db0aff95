// One project as the project list, the current project and the internet
// project know it, and the project kinds. A fixed-size plain record: texts
// are terminated UTF-8 byte strings inside buffers of the stated size; a
// fresh record is all zero.
#pragma once

#include "core/records/phase_name.h"

#include <cstdint>

// Where a project lives; 0 means no project is open.
enum project_kind : uint32_t {
    project_kind_none = 0,
    project_kind_server = 1,       // the project server, checked out for editing
    project_kind_old_local = 2,    // an old-format local project (listed only)
    project_kind_local = 3,        // a folder or .zad archive in local_projects
    project_kind_file_server = 4,  // a folder or .zad archive under the file-server path
    project_kind_internet = 5,     // described by a project XML reached through a link
    project_kind_document = 6      // one PDF or image file opened alone
};

struct project_record {
    uint32_t kind;             // a project_kind
    int32_t project_id;        // server id; -1 for an archive described by the info cache
    int32_t user_id;           // owning user on the server; -1 for old-format local projects
    int32_t proj_status_id;    // index in the account's project-status list
    int32_t created_by;        // user id of the creator
    int32_t volume_count;
    int32_t shared;            // as the server sends it
    uint8_t zipped;            // stored as one .zad archive
    uint8_t priv_url;          // has a private viewer link
    uint8_t review;            // has a review link
    char name[604];
    char status[84];           // check-out state shown in the list; empty when free
    char owner_name[244];      // display name of the owning user
    char bid_date[11];
    char bid_time[9];
    char bid_zone[6];
    char path[1024];           // local folder or archive (kinds 2 to 4)
    char note[324];
    char publisher_url[484];
    char publisher_id[124];
    char proj_status[124];     // status text of a local project ("New" when none stored)
    uint64_t created;          // seconds since 1970
    uint64_t worked_on;        // seconds since 1970 of the last work
    int32_t sent_from;         // user id of the account that sent the project
    uint32_t sort_mode;        // the list's sort mode (0..5), stamped on every record
    int32_t phase_count;       // at most 12
    phase_name phases[12];

    // a project link
    int32_t location;          // 5 for a project built from a project link
};

// A project named by where it lives: what the project list selects when it
// next fills (kind 0 = none).
struct project_ref {
    int32_t project_id;        // server id; -1 for a local project
    int32_t kind;              // a project_kind
    char path[1024];           // local folder or archive (kinds 2 to 4), UTF-8
};
