// The server verbs of the item library (see kds_library.h).
#include "volume/kds_library.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_number.h"
#include "core/util_sha.h"
#include "core/util_string.h"
#include "volume/kds_verb.h"
#include "volume/kendavor_script.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Turns each item-library operation into one server request and maps the reply to a small result.
// A request starts from the verb and the session's user id, gets its parameters or body, and goes
// out by one of four routes: a list saved at a path, a write expecting success, a reply read
// element by element, or a raw reply handed back. A parameter that cannot be added ends the call
// with 0 before anything is sent. Session is dereferenced without a test, so callers must pass a
// live one.
const int TERMS_LIMIT = 25000;

// Shared by hiding and unhiding, which differ only in the verb. Both texts are sent with the id,
// and failing to add either one gives 0 with no request made.
int entry_request(session_info* session, const char* verb, int library_id,
                  const char* item_number, const char* item_description, const char* path,
                  wxWindow* parent)
{
    std::string query = kds_query(verb, session->user_id);
    kds_add_param_number(&query, "lib_id", library_id);
    if (!kds_add_param(&query, "item_num", item_number) ||
        !kds_add_param(&query, "item_desc", item_description))
        return 0;
    return kds_send_file(session, query, path, parent);
}

// Adding and deleting a pair share this request. The caller gets the list back at the path, so no
// second fetch is needed after a change.
int subst_request(session_info* session, const char* verb, const char* search,
                  const char* replace, const char* path, wxWindow* parent)
{
    std::string query = kds_query(verb, session->user_id);
    if (!kds_add_param(&query, "search", search) || !kds_add_param(&query, "replace", replace))
        return 0;
    return kds_send_file(session, query, path, parent);
}

} // namespace

int kds_get_labor_unit(session_info* session, const char* code, double* labor_unit,
                       wxWindow* parent)
{
    // A local number lets the test below work when the caller passes no labor_unit. For an answer
    // of 0 kds_read_labor_unit gives 1, but this returns 0; for 2.5 both return 1.
    double number = 0;
    int answered = kds_read_labor_unit(session, code, &number, parent);
    if (labor_unit)
        *labor_unit = number;
    return answered && number > 0;
}

int kds_read_labor_unit(session_info* session, const char* code, double* labor_unit,
                        wxWindow* parent)
{
    // Cleared before the first check, so a failure of whatever kind leaves 0 and not the caller's
    // earlier value.
    if (labor_unit)
        *labor_unit = 0;
    if (!code || !*code)
        return 0;
    std::string query = kds_query("read=labor_unit", session->user_id);
    if (!kds_add_param(&query, "code", code))
        return 0;
    kds_reply reply;
    char value[1001];
    double number = 0;
    // The order matters: value is uninitialised until the reply has been received and its success
    // element read. An empty element is refused before parsing, so it is not mistaken for a rate
    // of 0.
    if (!reply.send(session, query, nullptr, parent) || !reply.read("success", value, sizeof value) ||
        !value[0] || !util_parse_number(value, &number))
        return 0;
    // Stored only after every check has passed, so a number from a failed parse never reaches the
    // caller.
    if (labor_unit)
        *labor_unit = number;
    return 1;
}

int kds_set_labor_unit(session_info* session, const char* code, double labor_unit,
                       wxWindow* parent)
{
    std::string query = kds_query("write=labor_unit", session->user_id);
    char number[64];
    util_format_number(labor_unit, number, sizeof number);
    if (!kds_add_param(&query, "code", code) || !kds_add_param(&query, "labor_unit", number))
        return 0;
    char message[1001] = "";
    if (!kds_expect_success(session, query, nullptr, parent, nullptr, message, sizeof message))
        return 0;
    // The server's text is shown only after success, and a null parent makes the call silent.
    if (parent)
        MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION, parent);
    return 1;
}

int kds_get_account_labor(session_info* session, const char* path, wxWindow* parent)
{
    return kds_send_file(session, kds_query("read=account_labor", session->user_id), path, parent);
}

int kds_get_account_hides(session_info* session, const char* path, wxWindow* parent)
{
    return kds_send_file(session, kds_query("read=account_hides", session->user_id), path, parent);
}

int kds_pull_library(session_info* session, int library_user_id, const char* path,
                     wxWindow* parent)
{
    std::string query = kds_query("read=user_gz_library", session->user_id);
    kds_add_param_number(&query, "library_user_id", library_user_id);
    // Only a result of 1 is examined further. A 0 or -1 passes through unchanged, so -1 means "no
    // library" whether it was found by the request or by the size test below.
    int got = kendavor_script_file_if_held(session, query.c_str(), path, parent);
    // An empty file is no library either: an account that never saved one.
    if (got == 1 && util_file_size(path) == 0) {
        // Removed so that a later load does not take the empty file for a library. This also
        // covers an empty file left from before and reported as unchanged.
        util_unlink(path);
        return -1;
    }
    return got;
}

int kds_push_library(session_info* session, const char* path, wxWindow* parent)
{
    char sha1[41];
    // This digest only shows that the file can be read; its value is overwritten below by the one
    // computed from the loaded bytes.
    if (!path || util_sha1_file_hex(path, sha1) <= 0)
        return 0;
    int length = 0;
    char* bytes = util_read_file(path, &length);
    // A buffer can exist with length 0, so both are tested, and free accepts the null case.
    if (!bytes || length <= 0) {
        free(bytes);
        return 0;
    }
    // The SHA-1 is of the bytes sent, so a file that changed between the
    // two reads is never announced with another file's digest.
    util_sha1_hex(bytes, (uint32_t)length, sha1);
    std::string query = kds_query("write=user_gz_library", session->user_id);
    query.append("&sha1=").append(sha1);
    // Built with an explicit length because compressed data may contain zero bytes, which would
    // end a plain C string early. The string owns a copy, so the buffer can be freed before
    // sending.
    std::string body(bytes, (size_t)length);
    free(bytes);
    return kds_expect_success(session, query, &body, parent, nullptr);
}

int kds_set_share_lib(session_info* session, int share, wxWindow* parent)
{
    // Here the user id travels in the body, so the verb alone is the query.
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_bool(&body, "share_lib", share);
    body.append("\n");
    return kds_expect_success(session, "write=share_lib", &body, parent, nullptr);
}

std::string kds_use_libs_list(const int* user_ids, int count)
{
    std::string list;
    // A null array or a count of 0 or less gives an empty list. Ids 7 and 9 give two elements,
    // each on its own line.
    for (int i = 0; user_ids && i < count; i++) {
        kds_add_number(&list, "use_user_id", user_ids[i]);
        list.append("\n");
    }
    return list;
}

int kds_set_use_libs(session_info* session, int count, const char* list, int* changed,
                     wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    // The count is sent as given and not compared with the list, so pass the same count that was
    // used to build the list.
    kds_add_number(&body, "use_count", count);
    body.append("\n");
    if (list)
        body.append(list);
    char value[1001] = "";
    if (!kds_expect_success(session, "write=use_libs", &body, parent, nullptr, value,
                            sizeof value))
        return 0;
    // The flag is only ever raised, so the caller must set it to 0 first. The return value is 1
    // whether or not anything changed.
    if (changed && strcasecmp(value, "changed") == 0)
        *changed = 1;
    return 1;
}

char* kds_get_libusing(session_info* session, int* length, wxWindow* parent)
{
    return kds_send(session, kds_query("read=lib_uses", session->user_id), nullptr, length, 0, 0,
                    parent);
}

char* kds_get_lib_status(session_info* session, int* length, wxWindow* parent)
{
    return kds_send(session, kds_query("read=lib_status", session->user_id), nullptr, length, 0,
                    0, parent);
}

int kds_get_lib_terms(session_info* session, int library_user_id, int* account_id, char* terms,
                      int terms_size, wxWindow* parent)
{
    std::string query = kds_query("read=lib_terms", session->user_id);
    kds_add_param_number(&query, "lib_user_id", library_user_id);
    kds_reply reply;
    if (!reply.send(session, query, nullptr, parent))
        return 0;
    // One buffer serves both elements, with a byte beyond the limit for the terminator. The id is
    // converted to a number before the terms overwrite it.
    std::string value(TERMS_LIMIT + 1, '\0');
    int ok = 0;
    if (reply.read("lib_account_id", &value[0], (int)value.size())) {
        int id = 0;
        util_to_int(value.c_str(), &id);
        // Stored before the id is checked, so account_id is meaningful only when the call returns
        // 1.
        if (account_id)
            *account_id = id;
        // Terms are looked for only under a positive account id, and both must be present for
        // success. A null terms buffer still allows that check.
        if (id > 0 && reply.read("terms", &value[0], (int)value.size())) {
            if (terms && terms_size > 0)
                util_strncpy(terms, value.c_str(), terms_size);
            ok = 1;
        }
    }
    // Reached only when a reply arrived but could not be used; a failed send has already returned.
    if (!ok)
        kds_parse_failed(parent, "Kendavor");
    return ok;
}

int kds_log_lib_agreement(session_info* session, int library_account_id, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_number(&body, "lib_account_id", library_account_id);
    kds_reply reply;
    if (!reply.send(session, "write=lib_log_agreement", &body, parent))
        return 0;
    char value[1001];
    // Only the presence of the success element counts; its text is not used. A failed send returns
    // earlier, without the box below.
    int ok = reply.read("success", value, sizeof value);
    if (!ok && parent)
        MessageBox_replace("Error logging agreement", "Kendavor", MB_OK | MB_ICON_INFORMATION,
                           parent);
    return ok;
}

void kds_track_lib(session_info* session, int library_id)
{
    std::string query = kds_query("write=track_lib", session->user_id);
    kds_add_param_number(&query, "lib_id", library_id);
    // Null is passed for the window and the result is dropped, so a caller never learns whether
    // tracking worked.
    kds_any_reply(session, query, nullptr, nullptr);
}

int kds_hide_entry(session_info* session, int library_id, const char* item_number,
                   const char* item_description, const char* path, wxWindow* parent)
{
    return entry_request(session, "write=hide_entry", library_id, item_number, item_description,
                         path, parent);
}

int kds_unhide_entry(session_info* session, int library_id, const char* item_number,
                     const char* item_description, const char* path, wxWindow* parent)
{
    return entry_request(session, "write=unhide_entry", library_id, item_number,
                         item_description, path, parent);
}

int kds_get_lib_subst(session_info* session, const char* path, wxWindow* parent)
{
    // The verb begins with write although this call only asks for the current list.
    return kds_send_file(session, kds_query("write=get_lib_subst", session->user_id), path,
                         parent);
}

int kds_add_lib_subst(session_info* session, const char* search, const char* replace,
                      const char* path, wxWindow* parent)
{
    return subst_request(session, "write=add_lib_subst", search, replace, path, parent);
}

int kds_del_lib_subst(session_info* session, const char* search, const char* replace,
                      const char* path, wxWindow* parent)
{
    return subst_request(session, "write=del_lib_subst", search, replace, path, parent);
}
