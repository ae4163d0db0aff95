// A project as the project list, a project link and a download know it.
// Texts are UTF-8, always terminated. Fields are added by the modules that
// own them, each at the end of its group.
#pragma once

#include <cstdint>

struct project_record {
    char name[604];
    char publisher_url[484];   // the publisher's address
    char publisher_id[124];    // the publisher's identifier of the project
    int32_t location;          // 5 for a project built from a project link
    int32_t project_id;        // -1 for a project link's project
};
