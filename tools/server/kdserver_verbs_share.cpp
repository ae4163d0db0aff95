// The stand-in server's verbs of sharing, publishing and the item library
// beyond its files (kdserver_library_verbs.h): share codes and lists,
// review/scope/tour codes, publish settings, details, contact and password,
// library sharing, use and terms, and hiding entries and changing
// substitutions, whose lists ("account_hides/%d" as the program's JSON
// hides file, "lib_subst/%d") come back as file replies.
#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_text.h"
#include "tools/server/kdserver_verbs.h"

#include <cctype>
#include <cstdio>

namespace {

// Adds `line` (ending in "\n") to the stored line list `lines` or removes
// it; only a whole line matches.
void set_line_present(std::string* lines, const std::string& line, bool add)
{
    // A match counts only at the start of the text or right after a line feed; the line's own "\n"
    // takes care of its end. Looking for "b\n" in "ab\n" finds position 1, sees the "a" before it
    // and searches on.
    size_t at = lines->find(line);
    while (at != std::string::npos && at > 0 && (*lines)[at - 1] != '\n')
        at = lines->find(line, at + 1);
    // Adding a line that is present and removing one that is absent both change nothing. As an add
    // never makes a second copy, erasing one match is enough.
    if (add && at == std::string::npos)
        *lines += line;
    if (!add && at != std::string::npos)
        lines->erase(at, line.size());
}

// Ordered name and value pairs, used both for the decoded elements of a body and for the settings
// that store_all writes.
typedef std::vector<std::pair<std::string, std::string>> elements;


// Takes the project from the query. The scope's text is also what the link codes are made from.
std::string project_scope(const kdserver_call& call)
{
    return kdserver_project_scope(kdserver_to_int(kdserver_param(call, "project_id")));
}

// Whether the request is answered with an error by a fault switch: a
// refused change leaves the store as it was.
bool refused(const kdserver_call& call)
{
    return call.fault.kind == kdserver_fault_kind::error_reply;
}

// Stores each pair, then answers success with `value`.
void store_all(kdserver_store* store, const std::string& scope, const elements& pairs,
               kdserver_reply* reply, const std::string& value = std::string())
{
    // Pairs are stored in order and the first failure ends the loop with an error; pairs before it
    // stay stored.
    for (const auto& p : pairs) {
        if (!kdserver_store_set_value(store, scope, p.first, p.second)) {
            kdserver_error_reply(reply, "Store failed");
            return;
        }
    }
    kdserver_success_reply(reply, value);
}

// Adds "<tag>value</tag>" for each key, the stored values escaped.
void add_stored(kdserver_store* store, const std::string& scope,
                std::initializer_list<std::pair<const char*, const char*>> keys, std::string* reply)
{
    // Each key is both the setting's name and the reply's tag, and the second string of the pair
    // is the fallback when nothing is stored.
    for (const auto& k : keys)
        kdserver_add_tag(reply, k.first, kdserver_xml_escape(kdserver_stored_value(store, scope, k.first, k.second)));
}

// The account's share code: 8 upper-case hexadecimal digits, made from its
// id until it is changed. Each code issued is kept in the scope
// "share_codes" under the code itself, naming its account, so that a code
// another account adds finds its owner.
std::string own_share_code(kdserver_store* store, int user, bool change)
{
    std::string scope = kdserver_user_scope(user);
    std::string code = kdserver_stored_value(store, scope, "share_code", "");
    if (code.empty() || change) {
        // A first code comes from the account id, for example from "share:7", and a changed one
        // from the hash of the code before it, so the sequence of codes is the same in every run.
        // Asking for a change before any code exists issues the first code.
        std::string seed = code.empty() ? "share:" + std::to_string(user) : code;
        code = kdserver_sha1_hex(seed).substr(0, 8);
        for (char& c : code) c = (char)toupper((unsigned char)c);
        kdserver_store_set_value(store, scope, "share_code", code);
        // The entry of the former code is not removed, so that code still leads to this account
        // after a change.
        kdserver_store_set_value(store, "share_codes", code, std::to_string(user));
    }
    return code;
}

void verb_read_share_code(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    int user = kdserver_acting_user(call, nullptr);
    // A change is made before the reply is built, so the client receives the new code. Reading is
    // also what registers an account's code: until then no other account can add it.
    std::string code = own_share_code(store, user, kdserver_param(call, "change") == "1");
    kdserver_add_tag(&reply->body, "share_code", code);
    add_stored(store, kdserver_acting_scope(call), {{"publish", "false"}}, &reply->body);
}

// The account ids of an account's share links, "," after each.
std::string share_links(kdserver_store* store, int user)
{
    return kdserver_stored_value(store, kdserver_user_scope(user), "share_links", "");
}

bool has_link(const std::string& links, int account)
{
    // The comma put in front lets the first id match like the others, and the commas on both sides
    // keep part of an id from matching: in "12,3," account 2 is not found.
    return ("," + links).find("," + std::to_string(account) + ",") != std::string::npos;
}

// A share code links the two accounts both ways; the success text names the
// other account's company.
void verb_write_share_code(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    int user = kdserver_acting_user(call, nullptr);
    int other = kdserver_to_int(
        kdserver_stored_value(store, "share_codes", kdserver_param(call, "share_code"), "0"));
    // An unknown code reads as "0" and ends here, as does the account's own code.
    if (other <= 0 || other == user) {
        kdserver_error_reply(reply, "No account has that Share Code.");
        return;
    }
    // Each direction is checked for itself, so adding a code again makes no double entry. When
    // account 7 adds the code of account 9, the links of 7 gain "9," and those of 9 gain "7,".
    for (auto pair : {std::make_pair(user, other), std::make_pair(other, user)}) {
        std::string links = share_links(store, pair.first);
        if (!has_link(links, pair.second))
            kdserver_store_set_value(store, kdserver_user_scope(pair.first), "share_links",
                                     links + std::to_string(pair.second) + ",");
    }
    kdserver_success_reply(reply, kdserver_stored_value(store, kdserver_user_scope(other), "company",
                                                        "Account " + std::to_string(other)));
}

// share_count, then account_id, company and users of each linked account.
void verb_share_list(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string links = share_links(store, kdserver_acting_user(call, nullptr));
    std::vector<int> ids;
    // Each id ends at its comma, so "3,12," gives 3 and 12; text after the last comma is ignored.
    // The ids are gathered first because the count goes out ahead of the accounts.
    for (size_t start = 0; start < links.size();) {
        size_t end = links.find(',', start);
        if (end == std::string::npos) break;
        ids.push_back(kdserver_to_int(links.substr(start, end - start)));
        start = end + 1;
    }
    kdserver_add_tag(&reply->body, "share_count", (long long)ids.size());
    for (int id : ids) {
        std::string scope = kdserver_user_scope(id);
        kdserver_add_tag(&reply->body, "account_id", (long long)id);
        // The pointer from c_str() belongs to a temporary string that lives until the end of this
        // statement, which is long enough because add_stored reads it before returning.
        add_stored(store, scope, {{"company", ("Account " + std::to_string(id)).c_str()}, {"users", ""}},
                   &reply->body);
    }
}

// Keeps the decoded body of the request, so tests see what arrived.
void keep_body(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply,
               const char* key)
{
    elements body = kdserver_body_elements(call.body);
    std::string kept;
    // Writes one "name=value" line per element, in order and including the user_id. Values are
    // kept decoded, not escaped again.
    for (const auto& e : body) kept += e.first + "=" + e.second + "\n";
    store_all(store, kdserver_acting_scope(call, &body), {{key, kept}}, reply);
}

// Keeps the body, and removes the links of the listed accounts.
void verb_remove_share_links(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    elements body = kdserver_body_elements(c.body);
    int user = kdserver_acting_user(c, &body);
    std::string links = share_links(s, user);
    for (const auto& e : body) {
        if (e.first != "account_id") continue;
        std::string one = e.second + ",";
        // The search text has one comma more in front than the links, so the position of the
        // matching comma is the position of the id in the links themselves. For "3,12," and
        // account 12 the match is at 2, and erasing three characters there leaves "3,".
        size_t at = ("," + links).find("," + one);
        if (at != std::string::npos) links.erase(at, one.size());
    }
    kdserver_store_set_value(s, kdserver_user_scope(user), "share_links", links);
    // Comes last because it also writes the reply; the links are already stored by then.
    keep_body(s, c, r, "removed_links");
}

// The body is only recorded under "k2k"; no other account's settings change.
void verb_share_k2k(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    keep_body(s, c, r, "k2k");
}

// A 40-character code of a project's link.
std::string link_code(const kdserver_call& call, const char* kind)
{
    // The code is the SHA-1 of the project's scope followed by the kind. It needs no storage: the
    // same project and kind give the same code every time, and another kind gives another code.
    return kdserver_sha1_hex(project_scope(call) + kind);
}

// Needs no store, since the token follows from the project id in the query.
void verb_price_token(kdserver_store*, const kdserver_call& call, kdserver_reply* reply)
{
    kdserver_add_tag(&reply->body, "price_token", link_code(call, "price"));
}

void verb_read_review(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string scope = project_scope(call);
    for (const char* kind : {"review", "scope", "tour"}) {
        // Only a stored "1" switches a link on. Anything else is answered as "0" with an empty
        // code, so a client gets a code only for a link that is on.
        bool on = kdserver_stored_value(store, scope, kind, "0") == "1";
        kdserver_add_tag(&reply->body, kind, on ? "1" : "0");
        kdserver_add_tag(&reply->body, (std::string(kind) + "_code").c_str(),
                         on ? link_code(call, kind) : "");
    }
}

void set_link(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply,
              const char* kind)
{
    // Returns with the reply untouched and nothing stored.
    if (refused(call)) return;
    // The kind names both the query parameter and the setting, so writing "tour" takes the
    // parameter "tour". The value is kept as sent.
    store_all(store, project_scope(call), {{kind, kdserver_param(call, kind)}}, reply);
}

// These three verbs differ only in the kind, which must be spelled as in the list of
// verb_read_review, where all three are read back together.
void verb_write_review(kdserver_store* s, const kdserver_call& c, kdserver_reply* r) { set_link(s, c, r, "review"); }
void verb_write_scope(kdserver_store* s, const kdserver_call& c, kdserver_reply* r) { set_link(s, c, r, "scope"); }
void verb_write_tour(kdserver_store* s, const kdserver_call& c, kdserver_reply* r) { set_link(s, c, r, "tour"); }

void verb_read_publish(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string scope = kdserver_acting_scope(call);
    // The setting is kept as "1" or otherwise but answered as "true" or "false", so the value read
    // differs in form from the value written.
    bool private_url = kdserver_stored_value(store, scope, "priv_url", "0") == "1";
    // The account's publishing switch is "publish"; the Document Room
    // choice is kept apart as "publish_state".
    kdserver_add_tag(&reply->body, "publish",
                     kdserver_xml_escape(kdserver_stored_value(store, scope, "publish_state", "not")));
    kdserver_add_tag(&reply->body, "priv_url", private_url ? "true" : "false");
    // The private code is sent only while the private address is on; the access code below it is
    // sent in either case.
    kdserver_add_tag(&reply->body, "priv_code", private_url ? link_code(call, "private") : "");
    kdserver_add_tag(&reply->body, "toc_access_code", link_code(call, "toc"));
}

void verb_write_publish(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    if (refused(call)) return;
    // The parameter "publish" goes to "publish_state". Storing it under its own name would
    // overwrite the account's switch that verb_read_share_code reports.
    store_all(store, kdserver_acting_scope(call),
              {{"publish_state", kdserver_param(call, "publish")}, {"priv_url", kdserver_param(call, "priv_url")}},
              reply);
}

void verb_publish_categories(kdserver_store*, const kdserver_call&, kdserver_reply* reply)
{
    // The text goes out without passing through the escape, so the ampersand is written escaped
    // here, and the count has to match the categories that follow.
    reply->body = "<category_count>2</category_count><category>Commercial</category><category>Civil &amp; Site</category>";
}

void verb_read_details(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string scope = kdserver_acting_scope(call);
    std::string text = kdserver_stored_value(store, scope, "details", "");
    kdserver_add_tag(&reply->body, "success", "");
    // The length counts the bytes of the stored text, which follows unescaped after the last tag.
    // The text therefore has to stay the final part of the reply.
    kdserver_add_tag(&reply->body, "length", (long long)text.size());
    add_stored(store, scope, {{"country", ""}, {"state", ""}, {"category", ""}}, &reply->body);
    reply->body += text;
}

void verb_write_details(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    // The length from the query has to equal the size of the body in bytes. The check comes before
    // any write, so a body cut short leaves the old details in place.
    if ((size_t)kdserver_to_int(kdserver_param(call, "length")) != call.body.size()) {
        kdserver_error_reply(reply, "Length mismatch");
        return;
    }
    store_all(store, kdserver_acting_scope(call),
              {{"details", call.body},
               {"country", kdserver_param(call, "country")},
               {"state", kdserver_param(call, "state")},
               {"category", kdserver_param(call, "category")}},
              reply);
}

// Reading and writing both run over this list, so a field added here is stored and sent back
// without further change.
const char* const contact_tags[] = {"name", "title", "phone", "ext", "email", "site"};

void verb_read_contact(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string scope = kdserver_acting_scope(call);
    for (const char* tag : contact_tags)
        kdserver_add_tag(&reply->body, tag, kdserver_xml_escape(kdserver_stored_value(store, scope, tag, "")));
}

// Stores the elements of the body named in `tags`.
template <size_t N>
void store_elements(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply,
                    const char* const (&tags)[N])
{
    if (refused(call)) return;
    elements body = kdserver_body_elements(call.body);
    elements pairs;
    // Each tag of the list gets a pair, whether or not the body holds it, so a write sets the
    // whole group. The number of tags comes from the array's type, which lets lists of different
    // lengths share this function.
    for (const char* tag : tags) pairs.emplace_back(tag, kdserver_element(body, tag));
    store_all(store, kdserver_acting_scope(call, &body), pairs, reply);
}

void verb_write_contact(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    store_elements(s, c, r, contact_tags);
}

// These names are keys in the same account scope as the contact fields, the details and the
// publish settings, so a new one must not repeat a name used there.
const char* const password_tags[] = {"username", "password", "list_title", "show_bid_date"};

void verb_read_password(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    std::string scope = kdserver_acting_scope(call);
    // An empty success tag goes first, as in the details reply, and the fields follow in the order
    // of the list.
    kdserver_add_tag(&reply->body, "success", "");
    for (const char* tag : password_tags)
        kdserver_add_tag(&reply->body, tag, kdserver_xml_escape(kdserver_stored_value(store, scope, tag, "")));
}

void verb_write_password(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    store_elements(s, c, r, password_tags);
}

// Builds a store key such as "lib_subst/7" for user 7.
std::string user_file(const char* kind, int user_id)
{
    return std::string(kind) + "/" + std::to_string(user_id);
}

void verb_share_lib(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    // The value is kept as sent and comes back through verb_lib_status, which answers "false"
    // until something is stored.
    store_all(store, kdserver_acting_scope(call, &body), {{"share_lib", kdserver_element(body, "share_lib")}},
              reply);
}

// The libraries used: "Changed" when the list differs from the one kept.
void verb_use_libs(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    elements body = kdserver_body_elements(call.body);
    std::string list;
    // The ids are joined in the order sent, for example "4,9,". The same ids in another order
    // therefore count as a different list.
    for (const auto& e : body)
        if (e.first == "use_user_id") list += e.second + ",";
    std::string scope = kdserver_acting_scope(call, &body);
    // Compared before storing, as the write below replaces the old list. An empty list sent by an
    // account that has none stored is no change.
    bool changed = kdserver_stored_value(store, scope, "use_libs", "") != list;
    store_all(store, scope, {{"use_libs", list}}, reply, changed ? "Changed" : "");
}

void verb_lib_status(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    add_stored(store, kdserver_acting_scope(call), {{"share_lib", "false"}}, &reply->body);
    // The count is fixed at 0, whatever libraries the account has chosen.
    kdserver_add_tag(&reply->body, "lib_count", 0);
}

void verb_lib_terms(kdserver_store*, const kdserver_call& call, kdserver_reply* reply)
{
    int user_id = kdserver_to_int(kdserver_param(call, "lib_user_id"));
    // The account id is made from the user id by adding 1000, so library user 5 belongs to account
    // 1005.
    kdserver_add_tag(&reply->body, "lib_account_id", user_id + 1000);
    kdserver_add_tag(&reply->body, "terms", "Use at your own risk &amp; be nice.");
}

void verb_log_agreement(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    keep_body(s, c, r, "agreement");
}

void verb_track_lib(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply)
{
    // One setting holds the library, so only the one tracked last is remembered.
    store_all(store, kdserver_acting_scope(call), {{"tracked", kdserver_param(call, "lib_id")}}, reply);
}

// A JSON string literal of `text`.
std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20) {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += (char)c;
        }
    }
    return out + "\"";
}

// The account's hides are kept as lines of lib_id, item number and
// description ("account_hides_lines/%d"); what the account reads, and what
// a hide or un-hide answers, is the hides file the program loads: one JSON
// object with "count" and one member per hide ("account_hides/%d").
void change_hides(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply,
                  bool add)
{
    const int user = kdserver_acting_user(call, nullptr);
    // This text identifies the hide: an un-hide has to send the same library, number and
    // description, since the whole line is compared.
    const std::string line = kdserver_param(call, "lib_id") + "\t" +
                             kdserver_param(call, "item_num") + "\t" +
                             kdserver_param(call, "item_desc") + "\n";
    std::string lines;
    kdserver_store_get_file(store, user_file("account_hides_lines", user), &lines);
    set_line_present(&lines, line, add);
    std::string json;
    int count = 0;
    for (size_t start = 0; start < lines.size();) {
        // A last line without a line feed is still read: substr stops at the end of the text, and
        // the start then moves to the end to finish the loop.
        size_t end = lines.find('\n', start);
        std::string one = lines.substr(start, end - start);
        start = end == std::string::npos ? lines.size() : end + 1;
        size_t tab_1 = one.find('\t');
        // The first two tabs part the three fields, and further tabs stay in the description. A
        // line with fewer than two tabs is skipped before the counter moves, so "count" always
        // equals the number of members.
        size_t tab_2 = tab_1 == std::string::npos ? tab_1 : one.find('\t', tab_1 + 1);
        if (tab_2 == std::string::npos)
            continue;
        // Each member begins with its comma because "count" is put in front afterwards. Members
        // are numbered anew on each change, so removing the first hide makes the second one "0".
        // The library id is written as a number, the other two fields as strings.
        json += ", " + json_string(std::to_string(count++)) + ": {\"lib_id\": " +
                std::to_string(kdserver_to_int(one.substr(0, tab_1))) + ", \"item_num\": " +
                json_string(one.substr(tab_1 + 1, tab_2 - tab_1 - 1)) + ", \"item_desc\": " +
                json_string(one.substr(tab_2 + 1)) + "}";
    }
    json = "{\"count\": " + std::to_string(count) + json + "}";
    // The lines are the source for the next change and the JSON is derived from them, so both are
    // stored together. The JSON is written only if the lines were.
    if (!kdserver_store_put_file(store, user_file("account_hides_lines", user), lines) ||
        !kdserver_store_put_file(store, user_file("account_hides", user), json)) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    kdserver_file_reply(call, json, reply);
}

void verb_hide_entry(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    change_hides(s, c, r, true);
}

void verb_unhide_entry(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    change_hides(s, c, r, false);
}

// The account's phrase replacements are kept as lines of search and
// replace ("lib_subst_lines/%d"); what get_lib_subst serves, and what an
// add or delete answers, is the file the program reads: one JSON object
// with "count" and members "0", "1", ... holding "search" and "replace"
// ("lib_subst/%d").
void change_substs(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply,
                   bool add)
{
    const int user = kdserver_acting_user(call, nullptr);
    // Search and replace together identify an entry. The same search text with another replacement
    // is a second line, and both are kept.
    const std::string line =
        kdserver_param(call, "search") + "\t" + kdserver_param(call, "replace") + "\n";
    std::string lines;
    kdserver_store_get_file(store, user_file("lib_subst_lines", user), &lines);
    set_line_present(&lines, line, add);
    std::string json;
    int count = 0;
    for (size_t start = 0; start < lines.size();) {
        size_t end = lines.find('\n', start);
        std::string one = lines.substr(start, end - start);
        start = end == std::string::npos ? lines.size() : end + 1;
        // The first tab parts search from replace, so later tabs belong to the replacement. A line
        // without a tab is skipped and not counted.
        size_t tab = one.find('\t');
        if (tab == std::string::npos)
            continue;
        // Numbers the members from "0" in the order of the lines. A first entry with search "pvc"
        // and replace "pipe" becomes member "0" with those two strings, and "count" is 1.
        json += ", " + json_string(std::to_string(count++)) + ": {\"search\": " +
                json_string(one.substr(0, tab)) + ", \"replace\": " +
                json_string(one.substr(tab + 1)) + "}";
    }
    json = "{\"count\": " + std::to_string(count) + json + "}";
    if (!kdserver_store_put_file(store, user_file("lib_subst_lines", user), lines) ||
        !kdserver_store_put_file(store, user_file("lib_subst", user), json)) {
        kdserver_error_reply(reply, "Store failed");
        return;
    }
    // The reply is made from the JSON just stored, so the client gets the list as it stands after
    // the change without another request.
    kdserver_file_reply(call, json, reply);
}

void verb_add_lib_subst(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    change_substs(s, c, r, true);
}

// The request has to carry the replacement as well as the search text; with another replacement no
// line matches and the list is answered unchanged.
void verb_del_lib_subst(kdserver_store* s, const kdserver_call& c, kdserver_reply* r)
{
    change_substs(s, c, r, false);
}

} // namespace

// "review", "scope" and "tour" have a write entry each but share the single read entry "review".
// Where a name stands in both directions, as "share_code" does, the two entries lead to different
// functions.
const kdserver_verb kdserver_share_verbs[] = {
    {"read", "share_code", verb_read_share_code},
    {"write", "share_code", verb_write_share_code},
    {"read", "share_list", verb_share_list},
    {"write", "remove_share_links", verb_remove_share_links},
    {"write", "share_k2k", verb_share_k2k},
    {"read", "price_token", verb_price_token},
    {"read", "review", verb_read_review},
    {"write", "review", verb_write_review},
    {"write", "scope", verb_write_scope},
    {"write", "tour", verb_write_tour},
    {"read", "publish", verb_read_publish},
    {"write", "publish", verb_write_publish},
    {"read", "publish_categories", verb_publish_categories},
    {"read", "details", verb_read_details},
    {"write", "details", verb_write_details},
    {"read", "publish_contact", verb_read_contact},
    {"write", "publish_contact", verb_write_contact},
    {"read", "publish_password", verb_read_password},
    {"write", "publish_password", verb_write_password},
    {"write", "share_lib", verb_share_lib},
    {"write", "use_libs", verb_use_libs},
    {"read", "lib_status", verb_lib_status},
    {"read", "lib_terms", verb_lib_terms},
    {"write", "lib_log_agreement", verb_log_agreement},
    {"write", "track_lib", verb_track_lib},
    {"write", "hide_entry", verb_hide_entry},
    {"write", "unhide_entry", verb_unhide_entry},
    {"write", "add_lib_subst", verb_add_lib_subst},
    {"write", "del_lib_subst", verb_del_lib_subst},
    {nullptr, nullptr, nullptr},
};
