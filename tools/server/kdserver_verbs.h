// The answers of the stand-in server: the verbs of the account and kds
// scripts and the problem-report endpoints, each producing the reply the
// program expects before any fault switch changes it.
#pragma once

#include "tools/server/kdserver.h"

#include <string>
#include <utility>
#include <vector>

struct kdserver_store;

// What a reply holds, so that fault switches know what they may change.
enum class kdserver_reply_form {
    tags, // flat tag reply "<tag>value</tag>..."
    file, // 40 hex digits of SHA-1, a line feed, then the contents
    text, // anything else (not-modified text, problem-report answers, pages)
    raw   // a static file's bytes, sent as they are
};

// The reply to one request.
struct kdserver_reply {
    int status = 200;
    kdserver_reply_form form = kdserver_reply_form::tags;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // sent besides the usual ones
};

// One request as the answering functions see it.
struct kdserver_call {
    // The body stays the request's own: an uploaded sheet of hundreds of
    // megabytes is not copied to be read.
    explicit kdserver_call(const std::string& request_body) : body(request_body) {}
    std::string method;                                      // "GET" or "POST"
    std::vector<std::pair<std::string, std::string>> params; // decoded, in order
    const std::string& body;
    int account_id = 0; // user id of the Basic-authenticated account; 0 on /kds/
    kdserver_fault fault; // the fault switch that caught the request (kind none: none)
    std::string origin;   // the server's own origin, for addresses it hands out
};

typedef void (*kdserver_verb_function)(kdserver_store*, const kdserver_call&, kdserver_reply*);

// One verb: "read" or "write", its name and its answer.
struct kdserver_verb {
    const char* direction;
    const char* name;
    kdserver_verb_function answer;
};

// The verbs of projects, check-outs, account settings and phases; of
// volumes, sheets and files; of sharing and the library. Each list ends
// with an entry whose name is null.
extern const kdserver_verb kdserver_project_verbs[];
extern const kdserver_verb kdserver_volume_verbs[];
extern const kdserver_verb kdserver_share_verbs[];
// The upload request and the file upload (kdserver_verbs_upload.cpp).
extern const kdserver_verb kdserver_upload_verbs[];

// What the verbs share: a parameter of the query, the acting account (the
// authenticated one, else the user_id of the query or body), an error
// reply, the success reply, and a stored file as a file reply ("304 Not
// Modified" when the client's existing_sha1 matches it).
std::string kdserver_param(const kdserver_call& call, const char* key);
bool kdserver_has_param(const kdserver_call& call, const char* key);
int kdserver_acting_user(const kdserver_call& call,
                         const std::vector<std::pair<std::string, std::string>>* body);
// The store scope of the acting account's own settings.
std::string kdserver_acting_scope(const kdserver_call& call,
                                  const std::vector<std::pair<std::string, std::string>>* body =
                                      nullptr);
void kdserver_error_reply(kdserver_reply* reply, const char* message);
void kdserver_success_reply(kdserver_reply* reply, const std::string& value = std::string());
void kdserver_file_reply(const kdserver_call& call, const std::string& bytes, kdserver_reply* reply);

// A stored setting of the verbs, or `fallback` when none is stored.
std::string kdserver_stored_value(kdserver_store* store, const std::string& scope,
                                  const std::string& key, const std::string& fallback);

// The tip of the day of the web server ("/tips/kendavor_tip.php/"):
// image_url (or tip_images when the last user is 0) and learn_url; the
// settings "image_url", "tip_images" and "learn_url" of the scope "tips",
// when set, name them instead.
void kdserver_answer_tip(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply);

// Answers with the file stored under `key` as a file reply, the
// not-modified text when the request's existing_sha1 names it, or an error
// reply with `missing` when there is no such file.
void kdserver_file_reply(kdserver_store* store, const kdserver_call& call, const std::string& key,
                         const char* missing, kdserver_reply* reply);

// The verb's name: the value of the first parameter "read" or "write";
// empty when there is none.
std::string kdserver_verb_name(const kdserver_call& call);

// Answers a request to the account or kds script: runs its verb against
// the store and fills *reply. Unknown verbs get an error reply.
void kdserver_answer_script(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply);

// Answers a request under "/trouble/": crash open ("reported", a line feed
// and the new crash id), crash upload and problem report.
void kdserver_answer_trouble(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply);
