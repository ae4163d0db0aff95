// One user of the account's user list, filled by the login from the
// server's user-list reply (longer values of the reply are cut to these
// sizes, at a character boundary).
#pragma once

#include <cstdint>

struct user_list_entry {
    int32_t user_id;
    char status[84];           // "Idle", a number, or another text; selectable: "Idle" or >= 1
    char name[124];            // display name
    char expires[11];          // the account's expiry text for the user
};
