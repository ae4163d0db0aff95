// The server verbs of whole projects (see kds_project.h).
#include "volume/kds_project.h"

#include "core/util_number.h"
#include "core/util_string.h"
#include "volume/kds_project_xml.h"
#include "volume/kds_verb.h"

#include <cstdlib>

namespace {

// Lists, creates, changes and deletes whole projects on the server, and reports a few facts about
// them. Reads carry the user id in the query, while the writes that create, change or delete a
// project carry it in a body. Creating and changing share one body builder, told apart by verb and
// project id. The session is dereferenced unchecked, so it must not be null.
const int TEXT_LIMIT = 1000;

} // namespace

char* kds_project_list(session_info* session, int* length, wxWindow* parent)
{
    std::string query = kds_query("read=project_list", session->user_id);
    return kds_send(session, query, nullptr, length, 0, session->basic_mode ? 1 : 0, parent);
}

int kds_new_project(session_info* session, const char* bid_date, const char* bid_time,
                    const char* bid_zone, const char* title, const char* note, int status_id,
                    const char* publisher_url, const char* publisher_id, wxWindow* parent)
{
    std::string body;
    // Project id 0 stands for a project that has no id yet. The publisher fields are appended
    // afterwards because the shared builder does not take them.
    kds_project_xml(&body, session->user_id, 0, bid_date, bid_time, bid_zone, title, note,
                    status_id);
    kds_add_text(&body, "publisher_url", publisher_url, TEXT_LIMIT);
    kds_add_text(&body, "publisher_id", publisher_id, TEXT_LIMIT);
    kds_reply reply;
    if (!reply.send(session, "write=new_project", &body, parent))
        return 0;
    char value[101];
    int project_id = 0;
    // A missing element, a text that is no number and an id of 0 or less all end as 0. Without the
    // reset, a reply of "-5" would be returned as -5.
    if (!reply.read("project_id", value, sizeof value) || !util_to_int(value, &project_id) ||
        project_id <= 0)
        project_id = 0;
    // A failed send has already returned, so this box means that a reply came without a usable id.
    if (!project_id)
        kds_parse_failed(parent, "Kendavor New Document");
    return project_id;
}

int kds_set_project_info(session_info* session, int project_id, const char* bid_date,
                         const char* bid_time, const char* bid_zone, const char* title,
                         const char* note, int status_id, wxWindow* parent)
{
    std::string body;
    kds_project_xml(&body, session->user_id, project_id, bid_date, bid_time, bid_zone, title,
                    note, status_id);
    return kds_expect_success(session, "write=project_info", &body, parent, nullptr);
}

int kds_delete_project(session_info* session, int project_id, wxWindow* parent)
{
    std::string body;
    kds_body_start(&body, session->user_id);
    kds_add_number(&body, "project_id", project_id);
    return kds_expect_success(session, "write=delete_project", &body, parent, nullptr);
}

char* kds_project_status_list(session_info* session, int* length)
{
    std::string query = kds_query("read=project_status_list", session->user_id);
    // Null is passed for the window, as this call has no parent to offer.
    return kds_send(session, query, nullptr, length, 0, 0, nullptr, 1);
}

int kds_get_project_sender(session_info* session, int project_id, char* text, int size)
{
    // In basic mode nothing is asked. The size must leave room for at least the terminator.
    if (session->basic_mode || !text || size < 1)
        return 0;
    std::string query = kds_query("read=project_sender", session->user_id);
    kds_add_param_number(&query, "project_id", project_id);
    kds_reply reply;
    char value[1001];
    if (!reply.send(session, query, nullptr, nullptr) ||
        !reply.read("project_sender", value, sizeof value))
        return 0;
    // Earlier failures leave the caller's text untouched, so read it only when the result is 1. An
    // empty sender is copied but still gives 0.
    util_strncpy(text, value, size);
    return text[0] != 0;
}

void kds_kdv_success(session_info* session, const char* url)
{
    std::string query = kds_query("write=kdv_success", session->user_id);
    // If the address cannot be added the report is dropped, and the caller is not told.
    if (!kds_add_param(&query, "url", url))
        return;
    kds_any_reply(session, query, nullptr, nullptr);
}
