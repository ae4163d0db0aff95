// The stand-in project server: a small HTTP/HTTPS server on 127.0.0.1 that
// answers the requests the program sends to its project server ("/kds/" and
// "/account/" scripts, "/trouble/" problem reports) with the reply forms the
// program relies on. Tests start it in-process, add accounts and files, log
// every request for assertions and switch faults on per verb; the kdserver
// program runs the same server by hand.
#pragma once

#include "tools/server/kdserver_store.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct kdserver;

// The request log holds the newest requests (KDSERVER_LOG_MAX unless the
// options say otherwise), each with
// at most KDSERVER_LOG_BODY_MAX bytes of its body, so that large uploads
// and long runs do not hold their bodies in memory until the server stops.
enum : size_t { KDSERVER_LOG_MAX = 1000, KDSERVER_LOG_BODY_MAX = 256 * 1024 };

// Every connection reads and writes under these time-outs (seconds), and
// enough handler threads serve that a few slow clients cannot hold up the
// rest.
enum { KDSERVER_READ_TIMEOUT = 2, KDSERVER_WRITE_TIMEOUT = 5, KDSERVER_WORKERS = 32 };

// How a server is started.
struct kdserver_options {
    bool https = false;      // serve HTTPS with the certificate and key below
    std::string cert_path;   // PEM server certificate (HTTPS only)
    std::string key_path;    // PEM private key of that certificate (HTTPS only)
    std::string data_folder; // folder of the SQLite store "kdserver.sqlite";
                             // empty = a private in-memory store
    int port = 0;            // port on 127.0.0.1; 0 = any free port
    size_t log_max = KDSERVER_LOG_MAX; // requests the log keeps (at least 1)
};

// One request as it arrived, in arrival order.
struct kdserver_request {
    std::string method; // "GET", "POST", ...
    std::string path;   // the path before '?', as sent
    std::string query;  // the text after '?', raw as sent (no decoding)
    // The query's key=value pairs, percent-decoded ('+' as a blank), in the
    // order they were sent; a key without '=' has an empty value.
    std::vector<std::pair<std::string, std::string>> params;
    // Header names and values; names as the library reports them.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // the body, its first KDSERVER_LOG_BODY_MAX bytes when longer
    std::string user; // account name that passed Basic authentication, or empty
    size_t body_size = 0; // bytes of the whole body as it arrived

    // The decoded value of the first parameter named `key`; empty when absent.
    std::string param(const std::string& key) const;
    // True when a parameter named `key` was sent.
    bool has_param(const std::string& key) const;
    // The value of the first header named `name` (case-insensitive); empty
    // when absent.
    std::string header(const std::string& name) const;
};

// What a fault switch does to the replies it catches.
enum class kdserver_fault_kind {
    none,              // no fault: setting it clears the switch
    error_reply,       // "<error>TEXT</error>" in place of the reply
    retry,             // "<retry>TEXT</retry>" in place of the reply
    malformed_tags,    // tag replies: the last element left without its closing tag
    out_of_order_tags, // tag replies: the elements in reverse order
    upper_sha1,        // file replies: the SHA-1 header in upper case
    wrong_sha1,        // file replies: a SHA-1 header that is not the contents'; static files: changed bytes
    not_found,         // HTTP 404 with a short page
    server_error,      // HTTP 500 with a short page
    html_page,         // HTTP 200 with an HTML page (as a captive proxy sends)
    empty_status,      // HTTP `status` (0 = 500) and not one byte of body
    delay,             // wait delay_ms (cut short by kdserver_stop), then answer
    dropped_connection, // send the headers and part of the reply, then close
    set_tag,           // tag replies: the first element named `tag` gets the value `text`
    drop_tag,          // tag replies: the first element named `tag` is left out
    rename_tag,        // tag replies: the first element named `tag` is renamed `text`
    // A measurement push ("volume_measurements"): the server keeps only the
    // first `number` bytes and answers retry with partial_sha1 and
    // partial_size, or (text "chunk") with chunk_2k_sha1, so the client
    // must resume with a tail or 2,048-byte chunks.
    partial_push,
    canned_reply       // the bytes of `text` as the tag reply, whatever the verb would answer
                       // (lists the store does not keep, replies no real server sends)
};

// A fault switch. It catches the next `count` requests it matches (then
// switches itself off); a count <= 0 catches every one until cleared. A
// caught request whose reply the kind does not apply to (a SHA-1 fault on a
// tag reply or on "304 Not Modified\n") is answered unchanged all the same.
struct kdserver_fault {
    kdserver_fault_kind kind = kdserver_fault_kind::none;
    int count = 1;
    int delay_ms = 0;  // delay only
    std::string text;  // value of error_reply/retry (empty = "Server fault" / ""); the reply of canned_reply
    int status = 0;    // html_page, empty_status: the HTTP status sent; 0 = their default
    std::string tag;   // set_tag, drop_tag, rename_tag: the element changed
    int number = 0;    // partial_push: the bytes kept
};

// Starts a server on 127.0.0.1 with its own threads. Returns the server, or
// null when the store, the certificate or the socket could not be set up.
// Freed by kdserver_stop. The process then ignores SIGPIPE, so that a client
// that hung up never ends it.
//
// Paths: "/account/kendavor.php" (Basic authentication against the
// accounts), "/kds/kendavor.php" (no authentication; the user_id parameter
// names the account), "/tips/kendavor_tip.php/" (the web server's tip of
// the day) and "/trouble/" (crash open, crash upload, problem report).
// Verbs: read=echo and write=echo (the request described back: success,
// method, body_size); projects, check-out, keep-alive and check-in, the
// account's options, units, item numbers and phase lists
// (kdserver_verbs_project.cpp); volumes, sheets, file addresses, upload
// requests and measurement files (kdserver_verbs_volume.cpp); sharing,
// publishing and the rest of the item library (kdserver_verbs_share.cpp);
// the library files and labour units (kdserver_library_verbs.h). Server
// files, internet files and the speed-image service: kdserver_static.h.
kdserver* kdserver_start(const kdserver_options& options);

// Stops the server (ending any delayed reply at once), closes the store and
// frees it. Null is ignored.
void kdserver_stop(kdserver* server);

// The port the server listens on.
int kdserver_port(kdserver* server);

// "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT", without a final '/'.
std::string kdserver_origin(kdserver* server);

// Adds an account (or sets the password of an existing one) that may use
// the "/account/" script with Basic authentication. The password is stored
// only as a salted hash. Returns the account's user id (> 0), or 0.
int kdserver_add_account(kdserver* server, const std::string& user, const std::string& password);

// A copy of the request log (the newest KDSERVER_LOG_MAX), oldest first.
std::vector<kdserver_request> kdserver_requests(kdserver* server);

// Empties the request log.
void kdserver_clear_requests(kdserver* server);
// Sets the answer of the web server's version check "/kendavor_version/"
// (any bytes, sent as plain text with status 200; "11" until set: this
// version may be used, no message). Its fault switch is "/kendavor_version/".
void kdserver_set_version_reply(kdserver* server, const std::string& bytes);

// Stores (or replaces) the file `bytes` under `key`. The file verbs serve
// stored files as file replies: "read=volume_measurements" serves the key
// kdserver_measurement_key(volume_id, phase_num). Returns 1, or 0 when the
// store failed.
int kdserver_put_file(kdserver* server, const std::string& key, const std::string& bytes);

// The bytes stored under `key` into *bytes. Returns 1, -1 when there is no
// such file, 0 when the store failed.
int kdserver_get_file(kdserver* server, const std::string& key, std::string* bytes);

// The key under which the bytes of file `file_id` are stored once a
// write=file upload delivered them whole (SHA-1 and size as registered).
std::string kdserver_upload_key(int file_id);

// The key under which the measurement file of a volume's phase is stored.
std::string kdserver_measurement_key(int volume_id, int phase_num);

// Sets the fault switch of one verb: the verb's name as sent after "read="
// or "write=" ("project_list", "volume_measurements"), "/trouble/" for every
// problem-report request, or "*" for every request. A kind of none clears
// the switch. A request matches its verb's switch first, then "*".
void kdserver_set_fault(kdserver* server, const std::string& verb, const kdserver_fault& fault);

// Clears every fault switch.
void kdserver_clear_faults(kdserver* server);

// Makes a test CA and a server certificate for 127.0.0.1 signed by it, with
// the openssl command, in `folder` (which must exist). The paths of the CA
// certificate, the server certificate and its key go to the three outputs.
// Each call makes a new CA, so two folders give two CAs that do not trust
// each other's certificates. Returns 1, or 0 when openssl failed.
int kdserver_make_test_ca(const std::string& folder, std::string* ca_path, std::string* cert_path,
                          std::string* key_path);

// The scope of an account's stored settings ("user:ID") and of a
// project's ("project:ID"), for kdserver_set_value and kdserver_get_value.
std::string kdserver_user_scope(int user_id);
std::string kdserver_project_scope(int project_id);

// Sets (or, with `remove`, deletes) a stored setting of the verbs: the
// account's options, units, phases, codes; a project's check-out and
// sharing state. Returns 1, or 0 when the store failed.
int kdserver_set_value(kdserver* server, const std::string& scope, const std::string& key,
                       const std::string& value, bool remove = false);

// A stored setting into *value: 1, -1 when none, 0 when the store failed.
int kdserver_get_value(kdserver* server, const std::string& scope, const std::string& key,
                       std::string* value);

// Adds a volume to a project; its new id (> 0), or 0.
int kdserver_add_volume(kdserver* server, const kdserver_volume& volume);

// Adds or replaces a sheet. 1, or 0.
int kdserver_put_sheet(kdserver* server, const kdserver_sheet& sheet);

// The stored sheet: 1, -1 when none, 0 when the store failed.
int kdserver_get_sheet(kdserver* server, int volume_id, int sheet_id, kdserver_sheet* sheet);

// The volumes of a project (by sort number) into *volumes. 1, or 0.
int kdserver_get_volumes(kdserver* server, int project_id, std::vector<kdserver_volume>* volumes);

// The sheets of a volume (by sort number) into *sheets. 1, or 0.
int kdserver_get_sheets(kdserver* server, int volume_id, std::vector<kdserver_sheet>* sheets);
