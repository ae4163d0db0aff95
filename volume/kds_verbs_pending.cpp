// Least stand-ins of the server verbs (see kds_verbs_pending.h).
#include "volume/kds_verbs_pending.h"

#include "core/records/volume_records.h"
#include "core/util_reply_tags.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "volume/kendavor_script.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// `text` cut to 1000 bytes and XML-escaped.
std::string escaped(const char* text)
{
    // Room for 1000 bytes and the terminator. The array is local, but the return type is
    // std::string, so the caller gets its own copy of the text.
    char field[1001];
    // A null text becomes an empty string here, so callers can pass an optional name straight on
    // and still get a valid, empty element.
    util_strncpy(field, text ? text : "", sizeof field);
    util_wx_xml_escape_c(field, sizeof field);
    return field;
}

std::string user_element(const session_info* session)
{
    return "<user_id>" + std::to_string(session->user_id) + "</user_id>";
}

// Sends a POST and reads its first element: 1 when it is `tag` (and, for
// an id, *id gets its value).
int post(session_info* session, const char* verb, const std::string& body, const char* tag,
         int* id, wxWindow* parent)
{
    int length = 0;
    // The body goes out with its explicit size, and the reply comes back as a block this function
    // owns and must free before returning.
    char* reply = kendavor_script(session, verb, body.data(), (int)body.size(), &length, nullptr,
                                  0, 0, 0, parent, 0);
    if (!reply)
        return 0;
    int position = 0;
    char name[31], value[101];
    // The order of the two tests matters: name is compared only once the reader has reported an
    // element, because both buffers start uninitialised. Wrapping name in std::string compares the
    // characters, not the pointers.
    int ok = util_next_tag_value(reply, &position, length, name, sizeof name, value, sizeof value) &&
             std::string(name) == tag;
    // *id is written only on a match, so otherwise the caller's starting value stays. atoi gives 0
    // for text that is no number, which kds_new_volume then refuses.
    if (ok && id)
        *id = atoi(value);
    free(reply);
    return ok;
}

} // namespace

char* kds_project_list(session_info* session, int* length, wxWindow* parent)
{
    // A null body of size 0 makes this a GET. The elements of the reply are not looked at here;
    // parsing is left to the caller.
    return kendavor_script(session, "read=project_list", nullptr, 0, length, nullptr, 0, 0,
                           session->basic_mode, parent, 0);
}

char* kds_project_status_list(session_info* session, int* length)
{
    return kendavor_script(session, "read=project_status_list", nullptr, 0, length, nullptr, 0, 0,
                           0, nullptr, 1);
}

char* kds_volume_list(session_info* session, frame_info*, view*, vector*, int project_id,
                      int* length, wxWindow* parent)
{
    std::string query = "read=volume_list&project_id=" + std::to_string(project_id);
    // The 1 asks for error replies to be handed back as text; the check below depends on it to
    // tell an error from a list.
    char* reply = kendavor_script(session, query.c_str(), nullptr, 0, length, nullptr, 0, 1, 0,
                                  parent, 0);
    if (!reply)
        return nullptr;
    // This position is local to the check, so a good reply is returned whole and the caller parses
    // it from its first element again.
    int position = 0;
    char name[31], value[101];
    // A reply starting with "<error>" is dropped; one starting with another tag, or from which no
    // element can be read, falls through and is returned as it is.
    if (util_next_tag_value(reply, &position, *length, name, sizeof name, value, sizeof value) &&
        std::string(name) == "error") {
        // The caller receives null and has nothing to free, so the block must be released here.
        free(reply);
        *length = 0;
        return nullptr;
    }
    return reply;
}

char* kds_volume_sheets(session_info* session, int volume_id, int* length, wxWindow* parent)
{
    std::string query = "read=volume_sheets&volume_id=" + std::to_string(volume_id);
    return kendavor_script(session, query.c_str(), nullptr, 0, length, nullptr, 0, 0, 0, parent, 0);
}

int kds_move_sheets(session_info* session, int count, const int* sheet_ids, int from_volume_id,
                    int to_volume_id, int sheet_id_increment, int move, wxWindow* parent)
{
    std::string body = user_element(session) + "<from_volume_id>" +
                       std::to_string(from_volume_id) + "</from_volume_id><to_volume_id>" +
                       std::to_string(to_volume_id) + "</to_volume_id><move_count>" +
                       std::to_string(count) + "</move_count><sheet_id_increment>" +
                       std::to_string(sheet_id_increment) + "</sheet_id_increment>\n";
    // The ids follow in array order, one per line. For the ids 5 and 6 this adds
    // "<sheet_id>5</sheet_id>" and "<sheet_id>6</sheet_id>"; numbers need no escaping.
    for (int i = 0; i < count; i++)
        body += "<sheet_id>" + std::to_string(sheet_ids[i]) + "</sheet_id>\n";
    return post(session, move ? "write=move_sheets" : "write=copy_sheets", body, "success",
                nullptr, parent);
}

int kds_sheet_sort(session_info* session, int volume_id, const sheet_record* sheets,
                   int count, wxWindow* parent)
{
    std::string body = user_element(session) + "<volume_id>" + std::to_string(volume_id) +
                       "</volume_id><sheet_count>" + std::to_string(count) + "</sheet_count>\n";
    // Each sheet's sort comes from its record, not from its place in the array, so the caller must
    // have set it beforehand.
    for (int i = 0; i < count; i++)
        body += "<sheet_id>" + std::to_string(sheets[i].sheet_id) + "</sheet_id><sort>" +
                std::to_string(sheets[i].sort) + "</sort>\n";
    return post(session, "write=sheet_sort", body, "success", nullptr, parent);
}

int kds_new_volume(session_info* session, int project_id, const char* name,
                   const char* source_url, wxWindow* parent)
{
    // A null or empty source_url still sends its element, with nothing inside. The parentheses are
    // needed because + binds tighter than ?: and would otherwise join the text before the choice
    // is made.
    std::string body = user_element(session) + "<project_id>" + std::to_string(project_id) +
                       "</project_id><volume_name>" + escaped(name) +
                       "</volume_name><source_url>" +
                       (source_url && source_url[0] ? escaped(source_url) : std::string()) +
                       "</source_url>";
    int id = 0;
    // A matching tag is not enough: "<volume_id>0</volume_id>" passes post but is refused here, so
    // callers can take 0 as failure.
    if (!post(session, "write=new_volume", body, "volume_id", &id, parent) || id <= 0)
        return 0;
    return id;
}

int kds_set_volume_name(session_info* session, int volume_id, const char* name, wxWindow* parent)
{
    std::string body = user_element(session) + "<volume_id>" + std::to_string(volume_id) +
                       "</volume_id><volume_name>" + escaped(name) + "</volume_name>";
    return post(session, "write=volume_name", body, "success", nullptr, parent);
}

int kds_delete_volume(session_info* session, int volume_id, wxWindow* parent)
{
    std::string body = user_element(session) + "<volume_id>" + std::to_string(volume_id) +
                       "</volume_id>";
    return post(session, "write=delete_volume", body, "success", nullptr, parent);
}

int kds_delete_sheets(session_info* session, int volume_id, int count, const char* sheet_text,
                      wxWindow* parent)
{
    // sheet_text already consists of elements, so it is appended without escaping. The count is
    // sent as given, and the caller must keep it equal to the number of elements in the text.
    std::string body = user_element(session) + "<volume_id>" + std::to_string(volume_id) +
                       "</volume_id><delete_count>" + std::to_string(count) +
                       "</delete_count>\n" + (sheet_text ? sheet_text : "");
    return post(session, "write=delete_sheets", body, "success", nullptr, parent);
}
