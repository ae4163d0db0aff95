// The stand-in server's verbs of projects, check-outs, the account's
// settings and the phase lists, and the web server's tip of the day.
#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_text.h"
#include "tools/server/kdserver_verbs.h"

namespace {

// Answers the verbs of projects, check-outs, account settings and phase lists through functions of
// one signature, listed in a table at the end of the file. A verb takes its input from the query
// or the body elements, works out a store scope (the project's or the acting account's), then
// reads or writes string settings there and fills the reply. Options, units, item numbering and
// phases are stored as finished reply text, so reading them is sending back the stored text or a
// default. The check-out verbs work together through "checkout_user" in the project's scope. The
// tip of the day stands outside the table and builds its whole reply itself.
typedef std::vector<std::pair<std::string, std::string>> elements;

// The elements of a body as reply text, values escaped again, without the
// user_id.
std::string elements_text(const elements& list)
{
    // Order and repeated tags are kept as they came. The user_id is left out because it names the
    // account, not a setting, and would otherwise come back in every later read.
    std::string text;
    for (const auto& e : list) {
        if (e.first == "user_id") continue;
        kdserver_add_tag(&text, e.first.c_str(), kdserver_xml_escape(e.second));
    }
    return text;
}


// Used as the last step of a verb. The value is stored unchanged, so a caller whose setting is
// later sent back as raw reply text has to escape it first.
void store_or_fail(kdserver_store* store, const std::string& scope, const char* key,
                   const std::string& value, kdserver_reply* reply)
{
    if (kdserver_store_set_value(store, scope, key, value)) {
        kdserver_success_reply(reply);
    } else {
        kdserver_error_reply(reply, "Store failed");
    }
}

void verb_delete_project(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    // The store's result has three cases: above zero the project is deleted, below zero it was not
    // found, and zero means the store itself failed. The body is passed along so that its user_id
    // can name the account when the request has no authenticated one.
    int rc = kdserver_store_delete_project(store, kdserver_to_int(kdserver_element(body, "project_id")),
                                           kdserver_acting_user(call, &body));
    if (rc > 0) {
        kdserver_success_reply(reply);
    } else {
        kdserver_error_reply(reply, rc < 0 ? "Project not found" : "Store failed");
    }
}

void verb_project_status_list(kdserver_store*, const kdserver_call&, kdserver_reply* reply)
{
    const char* const statuses[] = {"Bidding", "Won & Lost", "Archived"};
    // The count is written by hand and has to match the length of the array above. The statuses go
    // through the escape because "Won & Lost" holds an ampersand.
    kdserver_add_tag(&reply->body, "count", 3);
    for (const char* status : statuses)
        kdserver_add_tag(&reply->body, "project_status", kdserver_xml_escape(status));
}

// A project without a stored sender gets an empty tag rather than an error.
void verb_project_sender(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string scope = kdserver_project_scope(kdserver_to_int(kdserver_param(call, "project_id")));
    kdserver_add_tag(&reply->body, "project_sender",
                     kdserver_xml_escape(kdserver_stored_value(store, scope, "sender", "")));
}

// Passing no body means the acting account comes from the authentication or the query only, as the
// url itself does.
void verb_kdv_success(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    store_or_fail(store, kdserver_acting_scope(call), "kdv_success", kdserver_param(call, "url"), reply);
}

// Check-out: the project's scope holds the account that has it. A stored
// "checkout_question" is sent in place of the grant (a server question);
// "checkout_extra" follows the grant.
void verb_checkout_project(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    std::string scope = kdserver_project_scope(kdserver_to_int(kdserver_element(body, "project_id")));
    // The question is looked up before anything is written, so a project that answers with a
    // question keeps its check-out settings as they were. It is sent unescaped and must therefore
    // be stored as finished reply text.
    std::string question = kdserver_stored_value(store, scope, "checkout_question", "");
    if (!question.empty()) {
        reply->body = question;
        return;
    }
    int user_id = kdserver_acting_user(call, &body);
    // The holder is kept as decimal text, for example "7" for user 7, which is the form the
    // keep-alive compares with.
    if (!kdserver_store_set_value(store, scope, "checkout_user", std::to_string(user_id)) ||
        !kdserver_store_set_value(store, scope, "checkout_location",
                                  kdserver_element(body, "location"))) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    kdserver_add_tag(&reply->body, "status", "Checked-Out");
    kdserver_add_tag(&reply->body, "success",
                     kdserver_xml_escape(kdserver_stored_value(store, scope, "checkout_success", "")));
    // Added without escaping, unlike the success text before it, so this setting may hold whole
    // tags.
    reply->body += kdserver_stored_value(store, scope, "checkout_extra", "");
}

void verb_checkout_keepalive(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    std::string scope = kdserver_project_scope(kdserver_to_int(kdserver_element(body, "project_id")));
    // A project nobody has checked out reads as an empty string here, which never equals a
    // number's text, so it gets the same error as a project held by another account. Only the
    // holder's idle time reaches the store.
    if (kdserver_stored_value(store, scope, "checkout_user", "") !=
        std::to_string(kdserver_acting_user(call, &body))) {
        kdserver_error_reply(reply, "Project not checked out");
        return;
    }
    store_or_fail(store, scope, "idle_time", kdserver_element(body, "idle_time"), reply);
}

void verb_checkin_project(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    std::string scope = kdserver_project_scope(kdserver_to_int(kdserver_element(body, "project_id")));
    // Only "checkout_user" is touched; the location and idle time stay stored. From here on a
    // keep-alive for the project fails until the next check-out.
    if (kdserver_store_set_value(store, scope, "checkout_user", "", true)) {
        kdserver_success_reply(reply);
    } else {
        kdserver_error_reply(reply, "Store failed");
    }
}

// Serves two purposes: it is the reply while nothing is stored, and its tags fix which options a
// write keeps and in which order. An option added here becomes writable, while a tag the client
// sends that is not listed here is dropped.
const char* const default_options =
    "<prod_rate>true</prod_rate><inv_rate>true</inv_rate><magnify_count>false</magnify_count>"
    "<zad_rotate>false</zad_rotate><file_server_path></file_server_path>"
    "<file_server_use_note>false</file_server_use_note>"
    "<file_server_updates>false</file_server_updates>"
    "<mixed_measurements>false</mixed_measurements><show_areas_count>false</show_areas_count>"
    "<show_var_name>false</show_var_name><show_addend>false</show_addend>"
    "<max_phases>12</max_phases><no_kdi>false</no_kdi><plan_format>images</plan_format>";

// Settings kept as the reply text they are read back as.
void read_setting(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply,
                  const char* key, const std::string& fallback)
{
    // The text is sent as stored, so the writing verbs have to store complete, escaped tags.
    reply->body = kdserver_stored_value(store, kdserver_acting_scope(call), key, fallback);
}

void verb_read_specialty_options(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    read_setting(store, call, reply, "specialty_options", default_options);
}

void verb_write_specialty_options(kdserver_store* store, const kdserver_call& call,
                                  kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    // The options are kept in the order the server replies them in,
    // whatever order the client sent them in: the client reads them back
    // one after the other. The server keeps max_phases itself (the client
    // never sends it) and an option the client leaves out keeps its value.
    const std::string scope = kdserver_acting_scope(call, &body);
    // When nothing is stored yet the defaults are parsed as the old options, so the first write
    // starts from them.
    elements old = kdserver_body_elements(
        kdserver_stored_value(store, scope, "specialty_options", default_options));
    elements defaults = kdserver_body_elements(default_options);
    std::string text;
    for (const auto& option : defaults) {
        const std::string& tag = option.first;
        // Returns the first element with the tag as a pointer into the list, so no value is
        // copied. An element sent with an empty value is still found and so overrides the old one;
        // null means that the tag is absent.
        auto find = [&tag](const elements& list) {
            for (const auto& e : list)
                if (e.first == tag) return &e.second;
            // The cast gives both returns the same pointer type, which the deduced return type of
            // the lambda requires.
            return static_cast<const std::string*>(nullptr);
        };
        const std::string* sent = tag == "max_phases" ? nullptr : find(body);
        const std::string* kept = find(old);
        // The value sent wins, then the one kept, then the default. If a client sends
        // magnify_count as true and max_phases as 20 over the defaults, the stored text has
        // magnify_count true, max_phases still 12 and the other options unchanged.
        const std::string& value = sent ? *sent : kept ? *kept : option.second;
        kdserver_add_tag(&text, tag.c_str(), kdserver_xml_escape(value));
    }
    store_or_fail(store, scope, "specialty_options", text, reply);
}

const char* const unit_tags[14] = {"feet",      "sq_feet", "each",   "sheets",    "meters",
                                   "sq_meters", "cms",     "sq_cms", "inches",    "sq_inches",
                                   "truck_yards", "cu_yards", "cu_feet", "cu_meters"};

void verb_read_units(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string fallback;
    // Until units are written, a read returns all fourteen tags empty, in the order of the array.
    for (const char* tag : unit_tags) kdserver_add_tag(&fallback, tag, "");
    read_setting(store, call, reply, "units", fallback);
}

void verb_write_units(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    // The body replaces the stored units as a whole. Unlike the specialty options nothing is
    // merged, so a tag the client leaves out is missing from later reads.
    store_or_fail(store, kdserver_acting_scope(call, &body), "units", elements_text(body), reply);
}

void verb_read_item_num_gen(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    read_setting(store, call, reply, "item_num_gen", "<prefix></prefix><number>1</number>");
}

void verb_write_item_num_gen(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string text;
    kdserver_add_tag(&text, "prefix", kdserver_xml_escape(kdserver_param(call, "prefix")));
    // The number passes through an integer, so what is stored is a number in plain decimal form
    // whatever text arrived; the prefix stays text and is escaped.
    kdserver_add_tag(&text, "number", kdserver_to_int(kdserver_param(call, "number")));
    store_or_fail(store, kdserver_acting_scope(call), "item_num_gen", text, reply);
}

void verb_read_account_phases(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string scope = kdserver_acting_scope(call);
    // The two lists are stored apart and fall back apart: an account with only custom phases still
    // gets a standard count of 0 first.
    reply->body = kdserver_stored_value(store, scope, "standard_phases", "<standard_ct>0</standard_ct>") +
                  kdserver_stored_value(store, scope, "custom_phases", "<custom_ct>0</custom_ct>");
}

// Each list sent (its count and its phases) replaces the stored one.
void verb_write_account_phases(kdserver_store* store, const kdserver_call& call,
                               kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    std::string lists[2];
    // Below zero means no count has been seen yet, and elements before the first count are
    // dropped. Each count switches the list and is itself added as that list's first tag. For
    // standard_ct 2, two phases and custom_ct 0, the first list holds three tags and the second
    // only its count.
    int current = -1;
    for (const auto& e : body) {
        if (e.first == "standard_ct") current = 0;
        if (e.first == "custom_ct") current = 1;
        if (current >= 0 && e.first != "user_id")
            kdserver_add_tag(&lists[current], e.first.c_str(), kdserver_xml_escape(e.second));
    }
    std::string scope = kdserver_acting_scope(call, &body);
    // An empty string means the list was not sent, so the stored one stays. A list sent with a
    // count of 0 is not empty and does replace the stored phases.
    if ((!lists[0].empty() && !kdserver_store_set_value(store, scope, "standard_phases", lists[0])) ||
        (!lists[1].empty() && !kdserver_store_set_value(store, scope, "custom_phases", lists[1]))) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    kdserver_success_reply(reply);
}

void verb_read_project_phases(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string scope = kdserver_project_scope(kdserver_to_int(kdserver_param(call, "project_id")));
    reply->body = kdserver_stored_value(store, scope, "phases", "<phase_ct>0</phase_ct>");
}

void verb_write_project_phases(kdserver_store* store, const kdserver_call& call,
                               kdserver_reply* reply)
{
    // The phases and their count come from the body, the project id from the query. The count
    // arrives as proj_phase_ct but is stored as phase_ct, the tag a read replies with, and is
    // taken as sent rather than counted from the phases.
    elements body = kdserver_body_elements(call.body);
    std::string phases;
    for (const auto& e : body)
        if (e.first.compare(0, 3, "ph_") == 0)
            kdserver_add_tag(&phases, e.first.c_str(), kdserver_xml_escape(e.second));
    std::string text;
    kdserver_add_tag(&text, "phase_ct", kdserver_to_int(kdserver_element(body, "proj_phase_ct")));
    std::string scope = kdserver_project_scope(kdserver_to_int(kdserver_param(call, "project_id")));
    store_or_fail(store, scope, "phases", text + phases, reply);
}

void verb_answer(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    // Question and answer are joined in one value, such as "5=yes" for q_id 5. There is a single
    // key per account, so a new answer replaces the one before.
    store_or_fail(store, kdserver_acting_scope(call), "answer",
                  kdserver_param(call, "q_id") + "=" + kdserver_param(call, "answer"), reply);
}

// The account's users: the reply stored as the account's "user_list"
// setting when a test set one, else the account itself as its only user
// (status "Idle"), under the company stored as "company" ("Test Company"
// when none).
void verb_user_list(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    int account = call.account_id;
    std::string scope = kdserver_user_scope(account), stored;
    // A result of 1 means a value was found. It is sent unescaped and replaces the whole reply, so
    // it has to contain the count and account tags too.
    if (kdserver_store_get_value(store, scope, "user_list", &stored) == 1) {
        reply->body = stored;
        return;
    }
    std::string company;
    if (kdserver_store_get_value(store, scope, "company", &company) != 1)
        company = "Test Company";
    kdserver_add_tag(&reply->body, "count", 1);
    kdserver_add_tag(&reply->body, "company", kdserver_xml_escape(company));
    kdserver_add_tag(&reply->body, "account_id", account);
    kdserver_add_tag(&reply->body, "time_diff", 0);
    // The line feed parts the tags about the account from those of its one user, whose user_id is
    // the same number as the account_id.
    reply->body += '\n';
    kdserver_add_tag(&reply->body, "user_id", account);
    kdserver_add_tag(&reply->body, "status", "Idle");
    kdserver_add_tag(&reply->body, "expires", "2099-12-31");
    kdserver_add_tag(&reply->body, "name", "Account User");
}

} // namespace

// Names such as "units" stand here twice, once for reading and once for writing, so an entry is
// identified by direction and name together.
const kdserver_verb kdserver_project_verbs[] = {
    {"read", "user_list", verb_user_list},
    {"write", "delete_project", verb_delete_project},
    {"read", "project_status_list", verb_project_status_list},
    {"read", "project_sender", verb_project_sender},
    {"write", "kdv_success", verb_kdv_success},
    {"write", "checkout_project", verb_checkout_project},
    {"write", "checkout_keepalive", verb_checkout_keepalive},
    {"write", "checkin_project", verb_checkin_project},
    {"read", "specialty_options", verb_read_specialty_options},
    {"write", "specialty_options", verb_write_specialty_options},
    {"read", "units", verb_read_units},
    {"write", "units", verb_write_units},
    {"read", "item_num_gen", verb_read_item_num_gen},
    {"write", "item_num_gen", verb_write_item_num_gen},
    {"read", "account_phases", verb_read_account_phases},
    {"write", "account_phases", verb_write_account_phases},
    {"read", "project_phases", verb_read_project_phases},
    {"write", "project_phases", verb_write_project_phases},
    {"write", "answer", verb_answer},
    {nullptr, nullptr, nullptr},
};

void kdserver_answer_tip(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    *reply = kdserver_reply();
    // The reply was reset above, so whatever the caller had put in it is gone, including the
    // status and headers.
    if (kdserver_param(call, "read") != "tipoftheday") {
        kdserver_error_reply(reply, "Unknown request");
        return;
    }
    // A test may name the tip's addresses (settings of the scope "tips").
    std::string image, list, learn = "https://learn.kendavor.test/";
    bool named = kdserver_store_get_value(store, "tips", "image_url", &image) == 1;
    // The lookup stands before "|| named" so that it runs even when an image address was found;
    // the other way round, the list would stay empty in that case.
    named = (kdserver_store_get_value(store, "tips", "tip_images", &list) == 1) || named;
    std::string stored_learn;
    if (kdserver_store_get_value(store, "tips", "learn_url", &stored_learn) == 1)
        learn = stored_learn;
    // The built-in addresses serve only when neither setting is stored. A stored address is used
    // whatever the last user is.
    if (!named) {
        if (kdserver_param(call, "last_user_id") == "0")
            list = "https://tips.kendavor.test/list.txt";
        else
            image = "https://tips.kendavor.test/tip.png";
    }
    // Only one of the two tags is sent, and a list wins over an image when both are stored.
    if (!list.empty())
        kdserver_add_tag(&reply->body, "tip_images", kdserver_xml_escape(list));
    else
        kdserver_add_tag(&reply->body, "image_url", kdserver_xml_escape(image));
    kdserver_add_tag(&reply->body, "learn_url", kdserver_xml_escape(learn));
}
