// One user of the account's user list, filled at login.
#pragma once

#include <cstdint>

struct user_list_entry {
    int32_t user_id;
    char name[244];            // display name
};
