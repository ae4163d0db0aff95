// One project: an entry of the project list and the description of the open
// project. A fixed-size plain record; a fresh record is all zero. Texts are
// UTF-8, always terminated within their fields.
#pragma once

#include "core/records/phase_name.h"

#include <cstdint>

struct project_record {
    int32_t kind;              // 1 server, 2 old local, 3 local, 4 file server, 5 internet, 6 document; 0 none
    int32_t project_id;        // server id; -1 for local and file-server projects
    int32_t user_id;           // owning user; -1 for local projects
    int32_t proj_status_id;    // index in the account's status list; -1 when not listed
    int32_t created_by;        // user id of the creator
    int32_t volume_count;
    int32_t shared;            // non-zero when shared
    uint8_t zipped;            // 1 one .zad archive, 0 a project folder
    uint8_t priv_url;
    uint8_t review;
    char name[604];
    char status[84];           // check-out state; "Online" for a local project whose lock is live
    char owner_name[244];
    char bid_date[11];
    char bid_time[9];
    char bid_zone[6];
    char path[1024];           // local folder or archive (kinds 2 to 4), kept whole
    char note[324];
    char publisher_url[484];
    char publisher_id[124];
    char proj_status[124];     // status name of a local or file-server project
    int64_t created;           // seconds since 1970
    int64_t worked_on;         // seconds since 1970
    int32_t sent_from;
    int32_t sort_mode;         // the list's sort choice 0..5
    int32_t phase_count;       // 0..12
    phase_name phases[12];
};
