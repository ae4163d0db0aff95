// The server verbs of sharing and publishing (see kds_share.h).
#include "volume/kds_share.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "volume/kds_verb.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Turns sharing and publishing actions into requests and checks what comes back. List verbs hand
// the raw reply to the caller; reading verbs pass a lambda to read_reply, which owns the reply
// while it is read and decides whether the parse box is shown. Writing verbs end in
// kds_expect_success, which wants a success element, or in kds_any_reply, which is content with a
// reply of whatever kind. Elements are read in a fixed order, since each read moves the same
// reader forward. The share link list and the contact body come from builder functions that the
// caller runs before the verb that posts them.
const char* const SHARING = "Kendavor Sharing";
const int TEXT_LIMIT = 1000;
const int CODE_LENGTH = 40;

// Reads the next element, which must be `tag`, into `value`, and copies it
// into `out` (when given) when it holds at most `max_bytes` bytes, or, with
// `code` set, is empty or exactly 40 characters.
int read_field(kds_reply_reader* reader, const char* tag, char* out, int out_size, int max_bytes,
               bool code = false)
{
    char value[1001];
    if (!kds_read(reader, tag, value, sizeof value))
        return 0;
    int length = (int)strlen(value);
    // With `code` set, max_bytes plays no part, so callers pass 0 for it. Otherwise the limit
    // counts bytes: with 4, "true" passes and a five-byte value is refused. A refused value leaves
    // `out` as it was.
    if (code ? (length != 0 && length != CODE_LENGTH) : length > max_bytes)
        return 0;
    if (out && out_size > 0)
        util_strncpy(out, value, out_size);
    return 1;
}

// Plain ASCII ranges, so the result does not depend on the locale and UTF-8 bytes are refused. An
// empty text gives true, so the caller has to check the length itself.
bool letters_and_digits(const char* text)
{
    for (; *text; text++)
        if (!((*text >= '0' && *text <= '9') || (*text >= 'A' && *text <= 'Z') ||
              (*text >= 'a' && *text <= 'z')))
            return false;
    return true;
}

// Reads a flag element: `flag` set when its value is exactly `on`.
int read_flag(kds_reply_reader* reader, const char* tag, const char* on, int* flag)
{
    char value[1001];
    if (!kds_read(reader, tag, value, sizeof value))
        return 0;
    // Another value, even an empty one, clears the flag and still counts as read; only a missing
    // or different element makes the call fail.
    if (flag)
        *flag = strcmp(value, on) == 0;
    return 1;
}

std::string project_query(session_info* session, const char* verb)
{
    // The project is the session's current one at the time of the call. With user 7 and project
    // 12, "read=review" becomes "read=review&user_id=7&project_id=12".
    std::string query = kds_query(verb, session->user_id);
    kds_add_param_number(&query, "project_id", session->project.project_id);
    return query;
}

// Sends a GET, then reads its reply with `read`, which returns 1 (read),
// 0 (refused: the box `caption` is shown) or -1 (refused, told already).
template <typename Read>
int read_reply(session_info* session, const std::string& query, wxWindow* parent,
               const char* caption, Read read)
{
    kds_reply reply;
    // No reply at all ends here without the parse box, which is kept for replies that came but
    // could not be read.
    if (!reply.send(session, query, nullptr, parent))
        return 0;
    // The reader points into the text that `reply` frees on return, so `read` must copy out what
    // it wants to keep.
    int ok = read(&reply.reader);
    if (ok == 0)
        kds_parse_failed(parent, caption);
    // Turns -1 into 0 for the caller: the difference between the two refusals matters only for the
    // box above.
    return ok > 0;
}

int set_switch(session_info* session, const char* verb, const char* key, int on, int quiet,
               const char* caption, wxWindow* parent)
{
    std::string query = project_query(session, verb);
    kds_add_param_number(&query, key, on ? 1 : 0);
    // Quiet works through the null caption, for which kds_parse_failed shows nothing. The parent
    // is still passed on with the request, so quiet covers the parse box alone.
    return kds_expect_success(session, query, nullptr, parent, quiet ? nullptr : caption);
}

// The first `max_chars` characters of `text` (UTF-8).
std::string first_characters(const char* text, int max_chars)
{
    // The length that comes back is in bytes, while the limit is in characters: five characters of
    // which one takes two bytes give a string of six bytes. A null text gives an empty string.
    return text ? std::string(text, (size_t)util_utf8_chars_length(text, max_chars)) : std::string();
}

// Reads the next element, which must be `tag`, as text that stands
// XML-escaped between its tags, and copies it unescaped into `out` (when
// given) when it holds at most `max_chars` characters (any number when
// max_chars < 0): texts come back as they were written, whatever they
// hold.
int read_text(kds_reply_reader* reader, const char* tag, char* out, int out_size, int max_chars)
{
    char value[1001];
    if (!kds_read(reader, tag, value, sizeof value))
        return 0;
    // Unescaped before the limit is tested, so that an "&amp;" in the reply counts as the one
    // character that was typed and not as five.
    util_wx_xml_unescape_c(value, sizeof value);
    // The value is within the limit exactly when its first max_chars characters are all of it.
    // With a limit of 5, "12345" equals its own prefix, while "123456" has a prefix of 5 bytes
    // against 6 and is refused.
    if (max_chars >= 0 && first_characters(value, max_chars).size() != strlen(value))
        return 0;
    if (out && out_size > 0)
        util_strncpy(out, value, out_size);
    return 1;
}

} // namespace

int kds_get_share_code(session_info* session, int change, char* code, int code_size,
                       int* publish, wxWindow* parent)
{
    // Cleared before the request, so the caller finds 0 here also when sending or reading fails.
    if (publish)
        *publish = 0;
    std::string query = kds_query("read=share_code", session->user_id);
    kds_add_param_number(&query, "change", change ? 1 : 0);
    return read_reply(session, query, parent, SHARING, [&](kds_reply_reader* reader) {
        char value[1001];
        if (!kds_read(reader, "share_code", value, sizeof value) || strlen(value) != 8)
            return 0;
        if (code && code_size > 0)
            util_strncpy(code, value, code_size);
        // A missing publish element does not fail the call: the code is already accepted and
        // stored, and the flag just stays 0.
        if (kds_read(reader, "publish", value, sizeof value) && publish)
            *publish = strcmp(value, "true") == 0;
        return 1;
    });
}

int kds_set_share_code(session_info* session, const char* share_code, char* message,
                       int message_size, wxWindow* parent)
{
    std::string query = kds_query("write=share_code", session->user_id);
    // A code that cannot be encoded stops here, before a request is made.
    if (!kds_add_param(&query, "share_code", share_code))
        return 0;
    return kds_expect_success(session, query, nullptr, parent, SHARING, message, message_size);
}

char* kds_get_share_list(session_info* session, int* length, wxWindow* parent)
{
    // The two zeros are return_errors and short_timeout. The reply is passed on unread, and its
    // ownership with it.
    return kds_send(session, kds_query("read=share_list", session->user_id), nullptr, length, 0,
                    0, parent);
}

std::string kds_share_links_list(const int* account_ids, int count)
{
    std::string list;
    // A null array or a count of 0 or less gives an empty list.
    for (int i = 0; account_ids && i < count; i++) {
        kds_add_number(&list, "account_id", account_ids[i]);
        list.append("\n");
    }
    return list;
}

int kds_remove_share_links(session_info* session, int count, const char* list,
                           wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    // The count is sent as given and is not compared with the list, so the caller has to pass the
    // same count that it gave to kds_share_links_list.
    kds_add_number(&body, "remove_count", count);
    body.append("\n");
    // Appended without escaping because the list is already made of elements; escaping would turn
    // its tags into text.
    if (list)
        body.append(list);
    return kds_any_reply(session, "write=remove_share_links", &body, parent);
}

int kds_share_k2k(session_info* session, const char* recipients, const char* bid_date,
                  const char* bid_time, const char* bid_zone, const char* title,
                  const char* note, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    // INT32_MAX means that the text is not cut in practice; it is still escaped. Only the title
    // and the note have a real limit here.
    kds_add_text(&body, "recipients", recipients, INT32_MAX);
    kds_add_text(&body, "bid_date", bid_date, INT32_MAX);
    kds_add_text(&body, "bid_time", bid_time, INT32_MAX);
    kds_add_text(&body, "bid_zone", bid_zone, INT32_MAX);
    kds_add_text(&body, "project_title", title, TEXT_LIMIT);
    kds_add_text(&body, "note", note, TEXT_LIMIT);
    // The reply is not looked into, so 1 tells that the server answered, not that it accepted the
    // recipients.
    return kds_any_reply(session, "write=share_k2k", &body, parent);
}

int kds_get_price_token(session_info* session, char* token, int token_size, wxWindow* parent)
{
    return read_reply(session, project_query(session, "read=price_token"), parent, "Kendavor",
                      [&](kds_reply_reader* reader) {
                          char value[1001];
                          // The token goes into a web address: only the
                          // 40 letters and digits a token is made of.
                          if (!kds_read(reader, "price_token", value, sizeof value) ||
                              strlen(value) != CODE_LENGTH || !letters_and_digits(value))
                              return 0;
                          // Copied only after all the checks, so a refused token never reaches the
                          // caller's buffer. A whole token takes 41 bytes with its terminator.
                          if (token && token_size > 0)
                              util_strncpy(token, value, token_size);
                          return 1;
                      });
}

int kds_get_review(session_info* session, int* review, char* review_code, int review_code_size,
                   int* scope, char* scope_code, int scope_code_size, int* tour,
                   char* tour_code, int tour_code_size, wxWindow* parent)
{
    return read_reply(session, project_query(session, "read=review"), parent, SHARING,
                      [&](kds_reply_reader* reader) {
                          // The chain follows the order of the elements in the reply and stops at
                          // the first mismatch. Outs read before that keep their new values and
                          // later ones are untouched, so the caller must not use them after a 0.
                          return read_flag(reader, "review", "1", review) &&
                                 read_field(reader, "review_code", review_code, review_code_size,
                                            0, true) &&
                                 read_flag(reader, "scope", "1", scope) &&
                                 read_field(reader, "scope_code", scope_code, scope_code_size, 0,
                                            true) &&
                                 read_flag(reader, "tour", "1", tour) &&
                                 read_field(reader, "tour_code", tour_code, tour_code_size, 0,
                                            true);
                      });
}

int kds_set_review(session_info* session, int on, int quiet, wxWindow* parent)
{
    return set_switch(session, "write=review", "review", on, quiet, "Kendavor Review", parent);
}

int kds_set_scope(session_info* session, int on, int quiet, wxWindow* parent)
{
    return set_switch(session, "write=scope", "scope", on, quiet, "Kendavor Scope", parent);
}

int kds_set_tour(session_info* session, int on, int quiet, wxWindow* parent)
{
    return set_switch(session, "write=tour", "tour", on, quiet, "Kendavor Tour", parent);
}

int kds_get_publish(session_info* session, int* private_url, char* private_code,
                    int private_code_size, char* publish, int publish_size, char* access_code,
                    int access_code_size, wxWindow* parent)
{
    return read_reply(session, project_query(session, "read=publish"), parent, SHARING,
                      [&](kds_reply_reader* reader) {
                          // The order of the chain is again the order of the reply. The flag is
                          // the word "true" here, not the "1" that kds_get_review expects.
                          return read_field(reader, "publish", publish, publish_size, 4) &&
                                 read_flag(reader, "priv_url", "true", private_url) &&
                                 read_field(reader, "priv_code", private_code, private_code_size,
                                            0, true) &&
                                 read_field(reader, "toc_access_code", access_code,
                                            access_code_size, 0, true);
                      });
}

int kds_set_publish(session_info* session, int private_url, const char* publish,
                    wxWindow* parent)
{
    std::string query = kds_query("write=publish", session->user_id);
    if (!kds_add_param(&query, "publish", publish))
        return 0;
    // Whatever is not zero goes out as 1, although kds_get_publish reads the same flag back as
    // "true".
    kds_add_param_number(&query, "priv_url", private_url ? 1 : 0);
    return kds_expect_success(session, query, nullptr, parent, SHARING);
}

char* kds_get_publish_categories(session_info* session, int* length, wxWindow* parent)
{
    return kds_send(session, kds_query("read=publish_categories", session->user_id), nullptr,
                    length, 0, 0, parent);
}

int kds_get_details(session_info* session, char* text, int text_size, char* country,
                    int country_size, char* state, int state_size, char* category,
                    int category_size, wxWindow* parent)
{
    return read_reply(
        session, kds_query("read=details", session->user_id), parent, SHARING,
        [&](kds_reply_reader* reader) {
            char value[1001];
            // Starts at a value that the check below refuses, so only a length that was really
            // converted can pass.
            long long announced = -1;
            // The success element only has to be there; its value is overwritten by the length. An
            // empty length is refused before the conversion is tried.
            if (!kds_read(reader, "success", value, sizeof value) ||
                !kds_read(reader, "length", value, sizeof value) || !value[0] ||
                !util_to_int64(value, &announced) || announced < 0 ||
                !read_text(reader, "country", country, country_size, -1) ||
                !read_text(reader, "state", state, state_size, -1) ||
                !read_text(reader, "category", category, category_size, -1))
                return 0;
            // What follows the category element is the details text. It is taken as raw bytes,
            // neither searched for tags nor unescaped, so markup inside it stays as it is.
            const char* rest = reader->text + reader->position;
            int rest_length = reader->length - reader->position;
            // Without a buffer the whole rest counts as copied, so the length can still be
            // checked.
            long long copied = rest_length;
            if (text && text_size > 0) {
                // One byte is kept for the terminator. With 150 bytes left and a buffer of 100, 99
                // are copied, which does not match an announced 150: a buffer that is too small
                // ends in the same message as a reply that is too short.
                copied = rest_length < text_size - 1 ? rest_length : text_size - 1;
                memcpy(text, rest, (size_t)copied);
                text[copied] = 0;
            }
            if (copied == announced)
                return 1;
            if (parent)
                MessageBox_replace("Less bytes recieved than expected", SHARING,
                                   MB_OK | MB_ICON_INFORMATION, parent);
            // Not 0, because read_reply would then add the parse box to the message above. The
            // buffer already holds the part that was copied.
            return -1;
        });
}

int kds_set_details(session_info* session, const char* text, const char* country,
                    const char* state, const char* category, wxWindow* parent)
{
    std::string body = text ? text : "";
    std::string query = kds_query("write=details", session->user_id);
    // The length counts bytes and is taken from the very string that is posted, as kds_get_details
    // compares bytes on the way back.
    kds_add_param_number(&query, "length", (long long)body.size());
    // Either all three values are encoded or nothing is sent.
    if (!kds_add_param(&query, "country", country) || !kds_add_param(&query, "state", state) ||
        !kds_add_param(&query, "category", category))
        return 0;
    return kds_any_reply(session, query, &body, parent);
}

int kds_get_publish_contact(session_info* session, char* name, int name_size, char* title,
                            int title_size, char* phone, int phone_size, char* ext,
                            int ext_size, char* email, int email_size, char* site,
                            int site_size, wxWindow* parent)
{
    return read_reply(session, kds_query("read=publish_contact", session->user_id), parent,
                      SHARING, [&](kds_reply_reader* reader) {
                          // What kds_publish_contact_body writes: each
                          // value cut by characters, the site perhaps
                          // with "https://" before its 60.
                          return read_text(reader, "name", name, name_size, 60) &&
                                 read_text(reader, "title", title, title_size, 40) &&
                                 read_text(reader, "phone", phone, phone_size, 20) &&
                                 read_text(reader, "ext", ext, ext_size, 5) &&
                                 read_text(reader, "email", email, email_size, 60) &&
                                 read_text(reader, "site", site, site_size,
                                           KDS_CONTACT_SITE_CHARS);
                      });
}

std::string kds_publish_contact_body(int user_id, const char* name, const char* title,
                                     const char* phone, const char* ext, const char* email,
                                     const char* site)
{
    std::string body;
    kds_body_start(&body, user_id);
    const struct {
        const char* tag;
        const char* text;
        int limit;
    } fields[] = {{"name", name, 60},   {"title", title, 40}, {"phone", phone, 20},
                  {"ext", ext, 5},      {"email", email, 60}, {"site", site, 60}};
    const char* const secure = "https://";
    for (const auto& f : fields) {
        std::string value = first_characters(f.text, f.limit);
        if (strcmp(f.tag, "site") == 0) {
            // The "https://" put in front of a site is not counted: a site
            // saved with it is saved again unchanged.
            if (f.text && strncmp(f.text, secure, strlen(secure)) == 0)
                value = secure + first_characters(f.text + strlen(secure), f.limit);
            else if (!value.empty() && value.compare(0, 4, "http") != 0)
                value = secure + value;
        }
        // The value is already cut by characters, so no byte limit is set here; one could shorten
        // a text of multi-byte characters a second time.
        kds_add_text(&body, f.tag, value.c_str(), INT32_MAX);
    }
    return body;
}

int kds_set_publish_contact(session_info* session, const char* body, wxWindow* parent)
{
    // A null body becomes an empty string, so a body is still passed on; a null pointer is what
    // the GET verbs pass.
    std::string text = body ? body : "";
    return kds_any_reply(session, "write=publish_contact", &text, parent);
}

int kds_get_publish_password(session_info* session, char* user_name, int user_name_size,
                             char* password, int password_size, char* list_title,
                             int list_title_size, int* show_bid_date, wxWindow* parent)
{
    return read_reply(session, kds_query("read=publish_password", session->user_id), parent,
                      SHARING, [&](kds_reply_reader* reader) {
                          char value[1001];
                          // The success element must come first, but its value is not used. A
                          // mismatch further on leaves the texts already copied in the caller's
                          // buffers and show_bid_date unchanged.
                          if (!kds_read(reader, "success", value, sizeof value) ||
                              !read_text(reader, "username", user_name, user_name_size,
                                         -1) ||
                              !read_text(reader, "password", password, password_size, -1) ||
                              !read_text(reader, "list_title", list_title, list_title_size,
                                         -1) ||
                              !kds_read(reader, "show_bid_date", value, sizeof value))
                              return 0;
                          // Only the first character is tested: "0" clears the flag, while "1" and
                          // also an empty value set it.
                          if (show_bid_date)
                              *show_bid_date = value[0] != '0';
                          return 1;
                      });
}

int kds_set_publish_password(session_info* session, const char* user_name, const char* password,
                             const char* list_title, int show_bid_date, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_text(&body, "username", user_name, INT32_MAX);
    kds_add_text(&body, "password", password, INT32_MAX);
    kds_add_text(&body, "list_title", list_title, INT32_MAX);
    // Written as 1 or 0 and not with kds_add_bool: kds_get_publish_password looks for a leading
    // '0' and would take the word "false" for set.
    body.append(show_bid_date ? "<show_bid_date>1</show_bid_date>"
                              : "<show_bid_date>0</show_bid_date>");
    return kds_any_reply(session, "write=publish_password", &body, parent);
}
