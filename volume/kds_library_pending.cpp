// Least stand-ins of the item library's server verbs (see the header).
#include "volume/kds_library_pending.h"

#include "core/bridge_message_box.h"
#include "core/util_file.h"
#include "core/util_number.h"
#include "core/util_reply_tags.h"
#include "core/util_sha.h"
#include "imaging/url_encode.h"
#include "volume/kendavor_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// A file request: the reply stored at `path`. 1 ok.
static int fetch_file(session_info* session, const std::string& query, const char* path,
                      wxWindow* parent)
{
    // Tested here so that callers may hand over a null path, or a null session, and get 0 with no
    // request.
    if (!session || !path)
        return 0;
    int length = 0;
    char* reply = kendavor_script(session, query.c_str(), nullptr, 0, &length, path, 0, 0, 0,
                                  parent, 0);
    if (!reply)
        return 0;
    // kendavor_script_success is a shared marker and not heap memory, so it must not be freed. Any
    // other non-null reply is heap text that is dropped here, and both cases count as success.
    if (reply != kendavor_script_success)
        free(reply);
    return 1;
}

static std::string user_query(const char* verb, session_info* session)
{
    // A null session gives user id 0. kds_pull_library builds its query before fetch_file tests
    // the session, so this must not dereference null.
    return std::string(verb) + "&user_id=" + std::to_string(session ? session->user_id : 0);
}

// The first element of a tag reply into tag and value; false when none.
static bool first_tag(const char* reply, int length, char* tag, int tag_size, char* value,
                      int value_size)
{
    // Scanning starts at position 0, so this reads the first element. A null reply gives false,
    // which lets callers pass the result of kendavor_script without testing it.
    int position = 0;
    return reply && util_next_tag_value(reply, &position, length, tag, tag_size, value, value_size);
}

char* kds_get_libusing(session_info* session, int* length, wxWindow* parent)
{
    // Set before the session test, so a null result for want of a session comes with a length of
    // 0.
    if (length)
        *length = 0;
    if (!session)
        return nullptr;
    // The size is collected locally because the caller may pass a null length.
    int size = 0;
    char* reply = kendavor_script(session, user_query("read=lib_uses", session).c_str(), nullptr,
                                  0, &size, nullptr, 0, 0, 0, parent, 0);
    if (length)
        *length = size;
    return reply;
}

int kds_pull_library(session_info* session, int library_user_id, const char* path,
                     wxWindow* parent)
{
    std::string query = user_query("read=user_gz_library", session) +
                        "&library_user_id=" + std::to_string(library_user_id);
    return fetch_file(session, query, path, parent);
}

int kds_push_library(session_info* session, const char* path, wxWindow* parent)
{
    int size = 0;
    char* body = util_read_file(path, &size);
    if (!session || !body)
        return 0;
    char sha1[41];
    // Digest and body come from the same buffer, so the announced SHA-1 matches the bytes sent
    // even if the file changes meanwhile.
    util_sha1_hex(body, size, sha1);
    std::string query = user_query("write=user_gz_library", session) + "&sha1=" + sha1;
    int length = 0;
    char* reply = kendavor_script(session, query.c_str(), body, size, &length, nullptr, 0, 0, 0,
                                  parent, 0);
    // The request reads this buffer, so it can be released only after the call has returned.
    free(body);
    char tag[32], value[256];
    // tag is uninitialised unless first_tag succeeds, so that test must come first. A success
    // element later in the reply does not count.
    bool ok = first_tag(reply, length, tag, sizeof tag, value, sizeof value) &&
              strcmp(tag, "success") == 0;
    free(reply);
    return ok ? 1 : 0;
}

bool kds_get_lib_subst(session_info* session, const char* path, wxWindow* parent)
{
    return session && fetch_file(session, user_query("write=get_lib_subst", session), path, parent);
}

int kds_get_account_labor(session_info* session, const char* path, wxWindow* parent)
{
    return session ? fetch_file(session, user_query("read=account_labor", session), path, parent) : 0;
}

int kds_get_account_hides(session_info* session, const char* path, wxWindow* parent)
{
    return session ? fetch_file(session, user_query("read=account_hides", session), path, parent) : 0;
}

// "&code=" and the percent-encoded item number.
static std::string code_param(const char* item_num)
{
    // Encoding keeps a character such as an ampersand in the item number from starting a new
    // parameter. A null item number is sent as an empty code.
    char* encoded = url_encode(item_num ? item_num : "");
    std::string param = std::string("&code=") + (encoded ? encoded : "");
    free(encoded);
    return param;
}

bool kds_get_labor_unit(session_info* session, const char* item_num, double* value,
                        wxWindow* parent)
{
    // Cleared first, so each later failure leaves 0. Without a place for the value nothing is
    // sent.
    if (value)
        *value = 0;
    if (!session || !value)
        return false;
    std::string query = user_query("read=labor_unit", session) + code_param(item_num);
    int length = 0;
    char* reply = kendavor_script(session, query.c_str(), nullptr, 0, &length, nullptr, 0, 0, 0,
                                  parent, 0);
    char tag[32], text[256];
    double number = 0;
    // Each test relies on the one before it: text is filled only when an element was found, and
    // number counts only when parsing returns 1. A success text of "1.25" gives true, while "0"
    // gives false and leaves *value at 0.
    bool ok = first_tag(reply, length, tag, sizeof tag, text, sizeof text) &&
              strcmp(tag, "success") == 0 && util_parse_number(text, &number) == 1 && text[0] &&
              number > 0;
    // The element was copied into local buffers, so the reply can go before the result is used.
    free(reply);
    if (ok)
        *value = number;
    return ok;
}

bool kds_set_labor_unit(session_info* session, const char* item_num, double labor_unit,
                        wxWindow* parent)
{
    if (!session)
        return false;
    char number[64];
    util_format_number(labor_unit, number, sizeof number);
    // Only the item number goes through the encoder; the rate is appended as formatted.
    std::string query = user_query("write=labor_unit", session) + code_param(item_num) +
                        "&labor_unit=" + number;
    int length = 0;
    char* reply = kendavor_script(session, query.c_str(), nullptr, 0, &length, nullptr, 0, 0, 0,
                                  parent, 0);
    char tag[32], text[1024];
    bool ok = first_tag(reply, length, tag, sizeof tag, text, sizeof text) &&
              strcmp(tag, "success") == 0;
    free(reply);
    // Shown from the local copy, since the reply is already freed. A failure shows no box from
    // here, so callers must look at the result.
    if (ok)
        MessageBox_replace(text, "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
    return ok;
}
