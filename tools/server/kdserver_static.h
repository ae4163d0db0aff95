// What the stand-in serves besides its scripts: plain files at fixed paths
// (the server files at the addresses read=file_url hands out, and the
// documents and sheets of internet projects, answering If-Modified-Since
// with 304), and an internet project's speed-image service. Tests put
// files and service answers in; the fault switches work on each path.
#pragma once

#include <string>

struct kdserver;
struct kdserver_reply;
struct kdserver_request;
struct kdserver_static_store;

// The path of the speed-image service.
extern const char* const KDSERVER_SPEED_PATH;  // "/speed/kendavor_speed.php"

// The path at which server file `file_id` is served, "/files/<id>";
// read=file_url hands out the server's origin followed by it.
std::string kdserver_server_file_path(int file_id);

// Serves `bytes` at `path` (a path beginning with "/", no query) from now
// on, last modified at `mtime` (seconds since 1970; sent as Last-Modified).
// Replaces an earlier file of that path. Its fault switch is the path.
void kdserver_put_static(kdserver* server, const std::string& path, const std::string& bytes,
                         long long mtime);

// Stops serving `path` (a GET then gets 404).
void kdserver_remove_static(kdserver* server, const std::string& path);

// The reply the speed-image service gives for the sheet address
// `file_url` (a flat tag reply, sent as it is). Without one it answers
// "<status>preparing</status>". A request with "kdvurl" gets
// "<success></success>". Its fault switch is KDSERVER_SPEED_PATH.
void kdserver_set_speed_reply(kdserver* server, const std::string& file_url,
                              const std::string& reply);

// The store behind the functions above, one per server.
kdserver_static_store* kdserver_static_store_new();
void kdserver_static_store_free(kdserver_static_store* store);
kdserver_static_store* kdserver_statics(kdserver* server);

// Answers `request` when its path is a static file or the speed service:
// fills *reply (headers included) and returns true; false for any other
// path.
bool kdserver_static_answer(kdserver_static_store* store, const kdserver_request& request,
                            kdserver_reply* reply);
