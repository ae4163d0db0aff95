// The verbs of the stand-in server and its problem-report endpoints.
#include "tools/server/kdserver_verbs.h"

#include "tools/server/kdserver.h"
#include "tools/server/kdserver_library_verbs.h"
#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_text.h"

#include <cstring>

namespace {

// Answers with a small description of the request itself; serves the
// generic request paths (GET and POST alike).
void verb_echo(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    kdserver_add_tag(&reply->body, "success", 1);
    kdserver_add_tag(&reply->body, "method", call.method);
    kdserver_add_tag(&reply->body, "body_size", (long long)call.body.size());
}

void verb_project_list(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::vector<kdserver_project> projects;
    // No body is handed over, so the user comes from the call's account or else from the query.
    if (!kdserver_store_projects(store, kdserver_acting_user(call, nullptr), &projects)) {
        kdserver_error_reply(reply, "Unable to read the project list");
        return;
    }
    // This count is a fixed 0, as are shared, priv_url, review and sent_from further down.
    kdserver_add_tag(&reply->body, "archived_count", 0);
    kdserver_add_tag(&reply->body, "count", (long long)projects.size());
    for (const kdserver_project& p : projects) {
        std::string& r = reply->body;
        // The projects are not wrapped in an element of their own; a line break and the project_id
        // tag start each one.
        r += '\n';
        kdserver_add_tag(&r, "project_id", p.project_id);
        // Text fields are escaped before they are added, because kdserver_add_tag writes them as
        // given; the numeric ones need no escaping.
        kdserver_add_tag(&r, "status", kdserver_xml_escape(p.status));
        kdserver_add_tag(&r, "user_id", p.user_id);
        kdserver_add_tag(&r, "bid_date", kdserver_xml_escape(p.bid_date));
        kdserver_add_tag(&r, "bid_time", kdserver_xml_escape(p.bid_time));
        kdserver_add_tag(&r, "bid_zone", kdserver_xml_escape(p.bid_zone));
        kdserver_add_tag(&r, "project", kdserver_xml_escape(p.title));
        kdserver_add_tag(&r, "note", kdserver_xml_escape(p.note));
        kdserver_add_tag(&r, "proj_status_id", p.proj_status_id);
        kdserver_add_tag(&r, "created_by", p.created_by);
        kdserver_add_tag(&r, "volume_count", p.volume_count);
        kdserver_add_tag(&r, "shared", 0);
        kdserver_add_tag(&r, "priv_url", 0);
        kdserver_add_tag(&r, "review", 0);
        kdserver_add_tag(&r, "publisher_url", kdserver_xml_escape(p.publisher_url));
        kdserver_add_tag(&r, "publisher_id", kdserver_xml_escape(p.publisher_id));
        kdserver_add_tag(&r, "created", p.created);
        kdserver_add_tag(&r, "worked_on", p.worked_on);
        kdserver_add_tag(&r, "sent_from", 0);
    }
}

// The project fields of a new-project or project-information body.
kdserver_project project_from_body(const std::vector<std::pair<std::string, std::string>>& body)
{
    // A field that the body lacks comes out as an empty text, or 0 for proj_status_id. The project
    // and user ids are left for the caller to fill in.
    kdserver_project p;
    p.bid_date = kdserver_element(body, "bid_date");
    p.bid_time = kdserver_element(body, "bid_time");
    p.bid_zone = kdserver_element(body, "bid_zone");
    // The title is posted as "project_title" but listed by verb_project_list as "project".
    p.title = kdserver_element(body, "project_title");
    p.note = kdserver_element(body, "note");
    p.proj_status_id = kdserver_to_int(kdserver_element(body, "proj_status_id"));
    p.publisher_url = kdserver_element(body, "publisher_url");
    p.publisher_id = kdserver_element(body, "publisher_id");
    return p;
}

void verb_new_project(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    auto body = kdserver_body_elements(call.body);
    kdserver_project p = project_from_body(body);
    // Set after project_from_body, which does not read the user. Owner and creator start out as
    // the same user.
    p.user_id = kdserver_acting_user(call, &body);
    p.created_by = p.user_id;
    // kdserver_acting_user gives 0 or less when neither the account nor the request names a valid
    // user, and no project is stored then.
    if (p.user_id <= 0) {
        kdserver_error_reply(reply, "Unknown user");
        return;
    }
    int id = kdserver_store_new_project(store, p);
    if (id <= 0) {
        kdserver_error_reply(reply, "Unable to create the project");
        return;
    }
    kdserver_add_tag(&reply->body, "project_id", id);
}

void verb_project_info(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    // The whole record is rebuilt from the body and handed to the store, so a field left out of
    // the request reaches it as empty, not as "unchanged".
    auto body = kdserver_body_elements(call.body);
    kdserver_project p = project_from_body(body);
    p.user_id = kdserver_acting_user(call, &body);
    p.project_id = kdserver_to_int(kdserver_element(body, "project_id"));
    int rc = kdserver_store_set_project(store, p);
    // The store's result has three cases: negative for an unknown project, 0 for a failure,
    // positive for success.
    if (rc < 0) {
        kdserver_error_reply(reply, "Project not found");
    } else if (rc == 0) {
        kdserver_error_reply(reply, "Unable to change the project");
    } else {
        kdserver_add_tag(&reply->body, "success", 1);
    }
}

// A phase of a known volume that was never saved is answered as a file
// holding the word "empty", which the program reads as an empty
// measurement file (an empty file reply would be a bare header, which
// clients take for a failed transfer). A volume the server does not hold
// is an error.
void verb_volume_measurements(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    // kdserver_answer_script has already refused malformed numbers, so a 0 here stands for a
    // missing or empty parameter, or a literal zero.
    int volume_id = kdserver_to_int(kdserver_param(call, "volume_id"));
    std::string key =
        kdserver_measurement_key(volume_id, kdserver_to_int(kdserver_param(call, "phase_num")));
    std::string bytes;
    int rc = kdserver_store_get_file(store, key, &bytes);
    if (rc == 1) {
        kdserver_file_reply(call, bytes, reply);
        return;
    }
    kdserver_volume volume;
    // The volume is looked up only when the file is absent (rc < 0). With rc == 0 the store itself
    // failed, and answering "empty" would pass that off as a volume without measurements.
    if (rc < 0 && kdserver_store_volume(store, volume_id, &volume) == 1) {
        // Sent through kdserver_file_reply like a real file, so it carries a digest and a client
        // that already holds it gets the 304 text.
        kdserver_file_reply(call, "empty\n", reply);
        return;
    }
    kdserver_error_reply(reply, rc < 0 ? "No measurement file" : "Store failed");
}

// The direction is part of the key: "labor_unit" stands here twice, with one function for reading
// and another for writing. The entry with a null name must stay last, since the search in
// kdserver_answer_script has no other end.
const kdserver_verb base_verbs[] = {
    {"read", "echo", verb_echo},
    {"write", "echo", verb_echo},
    {"read", "project_list", verb_project_list},
    {"write", "new_project", verb_new_project},
    {"write", "project_info", verb_project_info},
    {"read", "volume_measurements", verb_volume_measurements},
    {"read", "lib_uses", kdserver_verb_lib_uses},
    {"read", "user_gz_library", kdserver_verb_pull_library},
    {"write", "user_gz_library", kdserver_verb_push_library},
    {"write", "get_lib_subst", kdserver_verb_lib_subst},
    {"read", "account_labor", kdserver_verb_account_labor},
    {"read", "account_hides", kdserver_verb_account_hides},
    {"read", "labor_unit", kdserver_verb_get_labor_unit},
    {"write", "labor_unit", kdserver_verb_set_labor_unit},
    {nullptr, nullptr, nullptr},
};

// The lists are searched in this order and the first match answers, so an entry in an earlier list
// hides one with the same direction and name in a later list. Each list needs a closing entry with
// a null name.
const kdserver_verb* const verb_lists[] = {base_verbs, kdserver_project_verbs,
                                           kdserver_volume_verbs, kdserver_share_verbs,
                                           kdserver_upload_verbs};

} // namespace

// The first of several equal keys counts. An absent key and an empty value both give an empty
// text; kdserver_has_param tells them apart.
std::string kdserver_param(const kdserver_call& call, const char* key)
{
    for (const auto& p : call.params) {
        if (p.first == key) return p.second;
    }
    return std::string();
}

bool kdserver_has_param(const kdserver_call& call, const char* key)
{
    for (const auto& p : call.params) {
        if (p.first == key) return true;
    }
    return false;
}

// Drops whatever the reply held, so a verb may call it after it has begun writing its answer. The
// status is left alone: the failure is told by the error tag.
void kdserver_error_reply(kdserver_reply* reply, const char* message)
{
    reply->form = kdserver_reply_form::tags;
    reply->body.clear();
    kdserver_add_tag(&reply->body, "error", kdserver_xml_escape(message));
}

// Replaces the body like kdserver_error_reply; tags that go along with the success must be added
// after this call.
void kdserver_success_reply(kdserver_reply* reply, const std::string& value)
{
    reply->form = kdserver_reply_form::tags;
    reply->body.clear();
    kdserver_add_tag(&reply->body, "success", kdserver_xml_escape(value));
}

// A positive account id wins, and a user_id in the request is then ignored. Otherwise the query is
// asked first and the body second: with account 0, no user_id in the query and 7 in the body, the
// user is 7. The result can be 0 or negative, which the caller has to check.
int kdserver_acting_user(const kdserver_call& call,
                         const std::vector<std::pair<std::string, std::string>>* body)
{
    if (call.account_id > 0) return call.account_id;
    int user_id = kdserver_to_int(kdserver_param(call, "user_id"));
    if (user_id <= 0 && body) user_id = kdserver_to_int(kdserver_element(*body, "user_id"));
    return user_id;
}

// Takes the same choice of user as kdserver_acting_user, so a verb that uses both must pass the
// same `body` to each.
std::string kdserver_acting_scope(const kdserver_call& call,
                                  const std::vector<std::pair<std::string, std::string>>* body)
{
    return kdserver_user_scope(kdserver_acting_user(call, body));
}

void kdserver_file_reply(const kdserver_call& call, const std::string& bytes, kdserver_reply* reply)
{
    std::string sha1 = kdserver_sha1_hex(bytes);
    // The digests are compared as text, so the client has to send the 40 digits in lower case to
    // get the short answer.
    if (kdserver_has_param(call, "existing_sha1") && kdserver_param(call, "existing_sha1") == sha1) {
        reply->form = kdserver_reply_form::text;
        reply->body = "304 Not Modified\n";
        return;
    }
    reply->form = kdserver_reply_form::file;
    // The digest line comes first and the bytes follow unescaped. They may hold line breaks
    // themselves, so a reader must split at the first one only.
    reply->body = sha1 + "\n" + bytes;
}

std::string kdserver_stored_value(kdserver_store* store, const std::string& scope,
                                  const std::string& key, const std::string& fallback)
{
    std::string value;
    // The fallback also stands in when the store fails; a caller cannot tell that from a value
    // that was not set.
    return kdserver_store_get_value(store, scope, key, &value) == 1 ? value : fallback;
}

void kdserver_file_reply(kdserver_store* store, const kdserver_call& call, const std::string& key,
                         const char* missing, kdserver_reply* reply)
{
    std::string bytes;
    int rc = kdserver_store_get_file(store, key, &bytes);
    // As elsewhere, 1 is success, a negative result means there is no such file, and 0 is a
    // failure of the store. `missing` is used for the second case alone.
    if (rc != 1) {
        kdserver_error_reply(reply, rc < 0 ? missing : "Store failed");
        return;
    }
    // The overload without a store adds the digest and handles existing_sha1.
    kdserver_file_reply(call, bytes, reply);
}

// Picks the same parameter as kdserver_answer_script, the first "read" or "write", but does not
// check that such a verb exists.
std::string kdserver_verb_name(const kdserver_call& call)
{
    for (const auto& p : call.params) {
        if (p.first == "read" || p.first == "write") return p.second;
    }
    return std::string();
}

namespace {
// The numbers a request may carry, in its query or its body.
const char* const number_keys[] = {"user_id", "project_id", "proj_status_id", "volume_id",
                                   "phase_num", "crash_id", "library_user_id"};

// The first number of the request that is given (not empty) but is not a
// whole decimal integer; empty when there is none.
std::string bad_number(const kdserver_call& call,
                       const std::vector<std::pair<std::string, std::string>>& body)
{
    // Checks repeated keys too, not just the first: "user_id=5&user_id=x" is refused although
    // kdserver_param would read 5. With several bad numbers, the order of number_keys decides
    // which is named.
    for (const char* key : number_keys) {
        for (const auto* list : {&call.params, &body}) {
            for (const auto& p : *list)
                if (p.first == key && !p.second.empty() && !kdserver_read_int(p.second, nullptr))
                    return key;
        }
    }
    return std::string();
}
} // namespace

void kdserver_answer_script(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    *reply = kdserver_reply();
    // Done before any verb runs, because the verbs read numbers with kdserver_to_int, which turns
    // a malformed one into 0. A body that is not flat XML gives no elements and passes.
    std::string bad = bad_number(call, kdserver_body_elements(call.body));
    if (!bad.empty()) {
        kdserver_error_reply(reply, ("Not a whole number: " + bad).c_str());
        return;
    }
    for (const auto& p : call.params) {
        if (p.first != "read" && p.first != "write") continue;
        for (const kdserver_verb* list : verb_lists) {
            // The null name of the last entry ends the list.
            for (const kdserver_verb* verb = list; verb->name; verb++) {
                if (p.first == verb->direction && p.second == verb->name) {
                    // The verb gets a freshly reset reply and fills it in itself; nothing is added
                    // after it returns.
                    verb->answer(store, call, reply);
                    return;
                }
            }
        }
        // The first "read" or "write" decides alone: in "read=nothing&write=echo" the second is
        // not tried, and the answer is "Unknown request".
        break;
    }
    kdserver_error_reply(reply, "Unknown request");
}

void kdserver_answer_trouble(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    *reply = kdserver_reply();
    // These answers are plain text rather than tags, so errors are written out here instead of
    // through kdserver_error_reply, which would switch the form back.
    reply->form = kdserver_reply_form::text;
    std::string version = kdserver_param(call, "kd_version");
    std::string platform = kdserver_param(call, "kendavor-platform");
    // The flags are tried in the order crash, crash_upload, issue, and the first one equal to "1"
    // decides.
    if (kdserver_param(call, "crash") == "1") {
        int id = kdserver_store_new_crash(store, version, platform);
        if (id > 0) {
            // The id on the second line, as in "reported\n17", is what a later crash_upload
            // request passes as crash_id.
            reply->body = "reported\n" + std::to_string(id);
        } else {
            reply->status = 500;
            reply->body = "error\n";
        }
    } else if (kdserver_param(call, "crash_upload") == "1") {
        // The number check of kdserver_answer_script does not run on this path. This one is
        // stricter, since an empty or missing id is refused as well, and it lets the conversion
        // below rely on a valid number.
        if (!kdserver_read_int(kdserver_param(call, "crash_id"), nullptr)) {
            reply->status = 400;
            reply->body = "bad crash id\n";
            return;
        }
        // The request body is handed over as it came, without being parsed; upload_what goes along
        // with it.
        int rc = kdserver_store_add_crash_upload(store, kdserver_to_int(kdserver_param(call, "crash_id")),
                                                 kdserver_param(call, "upload_what"), call.body);
        // Here a negative result means that the store does not know the crash id, and 0 that
        // storing failed.
        reply->body = rc > 0 ? "received\n" : rc < 0 ? "unknown crash\n" : "error\n";
    } else if (kdserver_param(call, "issue") == "1") {
        int rc = kdserver_store_add_issue(store, version, platform, kdserver_param(call, "message"));
        reply->body = rc > 0 ? "received\n" : "error\n";
    } else {
        reply->status = 400;
        reply->body = "unknown request\n";
    }
}
