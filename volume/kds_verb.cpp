// What every server verb shares (see kds_verb.h).
#include "volume/kds_verb.h"

#include "core/bridge_message_box.h"
#include "core/util_escape.h"
#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "core/url_encode.h"
#include "volume/kendavor_script.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Carries a verb from its query and body to a checked reply. Queries grow from kds_query and
// bodies from kds_body_start; kds_send passes both to kendavor_script and returns the reply text.
// A kds_reply owns that text, while its reader only points into it and moves forward with each
// kds_read, so elements must be asked for in the order in which they stand. kds_expect_success and
// kds_any_reply wrap these steps for verbs that need only a yes or no.
void kds_reader_start(kds_reply_reader* reader, const char* text, int length)
{
    reader->text = text;
    reader->length = text ? length : 0;
    reader->position = 0;
    reader->tag[0] = 0;
}

int kds_read(kds_reply_reader* reader, const char* tag, char* value, int value_size)
{
    if (!util_next_tag_value(reader->text, &reader->position, reader->length, reader->tag,
                             sizeof reader->tag, value, value_size))
        return 0;
    // A null `tag` accepts the next element whatever its name, which is then found in reader->tag.
    // An element with another name has been read past all the same, so it cannot be tried again
    // under a second name.
    return !tag || strcmp(reader->tag, tag) == 0;
}

kds_reply::~kds_reply()
{
    free(text);
}

bool kds_reply::send(const request_context* context, const std::string& query,
                     const std::string* body, wxWindow* parent, int return_errors,
                     int short_timeout, int verbose)
{
    // Lets one object send several times: the former text goes first, and the reader is started
    // anew below because it still points into that text.
    free(text);
    length = 0;
    text = kds_send(context, query, body, &length, return_errors, short_timeout, parent, verbose);
    kds_reader_start(&reader, text, length);
    return text != nullptr;
}

int kds_reply::read(const char* tag, char* value, int value_size)
{
    return kds_read(&reader, tag, value, value_size);
}

char* kds_reply::release()
{
    char* out = text;
    // The caller now owns the text and frees it. Cleared here so that the destructor does not free
    // it as well, with the reader reset for the same reason.
    text = nullptr;
    length = 0;
    kds_reader_start(&reader, nullptr, 0);
    return out;
}

void kds_body_start(std::string* body, int user_id)
{
    // Assigns, so it has to come before anything else is put into the body.
    body->assign("<user_id>");
    body->append(std::to_string(user_id));
    body->append("</user_id>");
}

void kds_append_escaped(std::string* body, const char* text, int max_bytes)
{
    if (!text || max_bytes <= 0)
        return;
    // Cut before escaping, so that the limit applies to the typed bytes and cannot fall inside an
    // entity.
    int length = util_utf8_prefix_length(text, max_bytes);
    // Each byte becomes at most six ("&quot;"), plus the terminator and the
    // byte util_xml_escape keeps spare.
    std::vector<char> buffer((size_t)length * 6 + 2);
    memcpy(buffer.data(), text, (size_t)length);
    buffer[(size_t)length] = 0;
    util_xml_escape(buffer.data(), (int)buffer.size());
    body->append(buffer.data());
}

void kds_add_text(std::string* body, const char* tag, const char* text, int max_bytes)
{
    body->append("<").append(tag).append(">");
    // A null text adds nothing here, which leaves an empty element, not a missing one.
    kds_append_escaped(body, text, max_bytes);
    body->append("</").append(tag).append(">");
}

void kds_add_number(std::string* body, const char* tag, long long number)
{
    body->append("<").append(tag).append(">");
    body->append(std::to_string(number));
    body->append("</").append(tag).append(">");
}

void kds_add_bool(std::string* body, const char* tag, int value)
{
    body->append("<").append(tag).append(">");
    body->append(value ? "true" : "false");
    body->append("</").append(tag).append(">");
}

int kds_add_param(std::string* query, const char* key, const char* text)
{
    char* encoded = url_encode(text ? text : "");
    // The query is still unchanged at this point; the caller has to give up the request, or it
    // would go out without this parameter.
    if (!encoded)
        return 0;
    query->append("&").append(key).append("=").append(encoded);
    free(encoded);
    return 1;
}

void kds_add_param_number(std::string* query, const char* key, long long number)
{
    query->append("&").append(key).append("=").append(std::to_string(number));
}

std::string kds_query(const char* verb, int user_id)
{
    // The verb brings its own "read=" or "write=" and stands first without "&": "read=details" for
    // user 7 gives "read=details&user_id=7".
    std::string query(verb);
    kds_add_param_number(&query, "user_id", user_id);
    return query;
}

char* kds_send(const request_context* context, const std::string& query, const std::string* body,
               int* length, int return_errors, int short_timeout, wxWindow* parent, int verbose)
{
    return kendavor_script(context, query.c_str(), body ? body->data() : nullptr,
                           body ? (int)body->size() : 0, length, nullptr, 0, return_errors,
                           short_timeout, parent, verbose);
}

int kds_send_file(const request_context* context, const std::string& query, const char* path,
                  wxWindow* parent)
{
    if (!path || !*path)
        return 0;
    int length = 0;
    char* reply =
        kendavor_script(context, query.c_str(), nullptr, 0, &length, path, 0, 0, 0, parent, 0);
    if (!reply)
        return 0;
    // The success reply is recognised by its address, not its text, and must not be freed; another
    // reply belongs to this function.
    if (reply != kendavor_script_success)
        free(reply);
    return 1;
}

void kds_parse_failed(wxWindow* parent, const char* caption)
{
    if (parent && caption)
        MessageBox_replace("Error parsing server reply", caption, MB_OK | MB_ICON_INFORMATION,
                           parent);
}

int kds_expect_success(const request_context* context, const std::string& query,
                       const std::string* body, wxWindow* parent, const char* caption,
                       char* value, int value_size)
{
    kds_reply reply;
    if (!reply.send(context, query, body, parent))
        return 0;
    char scratch[1001];
    // Read into a local buffer so that the element is checked even when the caller wants no value.
    // Only its name decides, not what it holds.
    int ok = reply.read("success", scratch, sizeof scratch);
    if (ok && value && value_size > 0)
        util_strncpy(value, scratch, value_size);
    if (!ok)
        kds_parse_failed(parent, caption);
    return ok;
}

int kds_any_reply(const request_context* context, const std::string& query,
                  const std::string* body, wxWindow* parent, int short_timeout)
{
    int length = 0;
    char* reply = kds_send(context, query, body, &length, 0, short_timeout, parent);
    free(reply);
    return reply != nullptr;
}
