// The account's user list: the request that asks the account server for
// it (with the account's name and password), the reply read in its strict
// element order, and the rule of which users may be chosen. Plain
// functions; the login flow and the Select User dialog call them.
#pragma once

#include "core/records/user_list_entry.h"

#include <cstdint>

struct request_context;
struct session_info;

// Seconds the user-list request may take.
enum { USER_LIST_TIMEOUT = 15 };
// The longest company name a reply may carry, in characters.
enum { USER_LIST_COMPANY_MAX = 60 };

// A user-list reply read whole and not yet stored anywhere.
struct user_list_reply {
    int32_t count;              // users in `users`
    user_list_entry* users;     // owned (user_list_reply_free); null when count is 0
    char company[240];
    int32_t account_id;
    int32_t time_diff;          // the server's clock difference, seconds
};

// The user-list address for the server `origin` ("https://host[:port]"),
// the program `version` and the local time `now` (seconds since 1970,
// sent as "%Y-%m-%d %H:%M") into `buffer` of `size` bytes.
void user_list_url(const char* origin, const char* version, long long now, char* buffer,
                   int size);

// Sends the user-list request `url` on the connection's handle with Basic
// authentication as `user_name`/`password` (15 s). Returns the reply (heap,
// NUL-terminated, freed by the caller) with its length and HTTP status, or
// null: *status then tells a refusal (401, 403, 500, ...) from no answer
// at all (0). *body_bytes gets the bytes of body the answer carried,
// whatever its status (0 when none came).
char* user_list_request(const request_context* connection, const char* url,
                        const char* user_name, const char* password, int* length, int* status,
                        int* body_bytes);

// Reads a whole user-list reply of `length` bytes into *out: count,
// company (at most 60 characters), account_id, time_diff, then `count`
// groups of user_id, status, expires and name, each element exactly so
// named; longer status, expiry and name texts are cut to their fields.
// Elements after the last group are not read. A count below 0 or beyond
// what the reply's bytes could hold fails like any other deviation.
// 1 with *out filled (free it with user_list_reply_free), 0 with *out
// empty.
int user_list_read(const char* reply, int length, user_list_reply* out);

// Frees the users of a reply read by user_list_read and empties it.
void user_list_reply_free(user_list_reply* reply);

// Makes a reply read by user_list_read the session's: its users replace
// the session's list (the reply gives them up), the company and account id
// are stored and the clock difference goes to *time_diff.
void user_list_take(session_info* session, int32_t* time_diff, user_list_reply* reply);

// Replaces the session's user list from the reply: the old list is freed
// first, even when the reply then fails to read. 1 on success with the
// clock difference in *time_diff; 0 when the reply deviates from its form
// (the session then holds no users; company and account id stay).
int parse_user_list(session_info* session, int32_t* time_diff, const char* reply, int length);

// True when a user of this status may be chosen: exactly "Idle", or a text
// that reads as a decimal number of at least 1.
bool user_list_selectable(const char* status);

// The index of the first user with `user_id` in the session's list, -1
// when none (also for an empty list).
int user_list_find(const session_info* session, int user_id);
