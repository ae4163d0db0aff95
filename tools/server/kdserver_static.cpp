// Static files and the speed-image service of the stand-in server.
#include "tools/server/kdserver_static.h"

#include "tools/server/kdserver.h"
#include "tools/server/kdserver_verbs.h"

#include <ctime>
#include <map>
#include <mutex>

// Keeps files by path and speed-service replies by sheet address in memory, and answers requests
// from them. The functions that put, remove or set entries find the store through the server and
// take the same lock as kdserver_static_answer, so content can change while requests are being
// answered. A request is matched against the speed path first and the file map second; when
// neither fits, the reply is left untouched.
const char* const KDSERVER_SPEED_PATH = "/speed/kendavor_speed.php";

struct kdserver_static_file {
    std::string bytes;
    long long mtime = 0;
};

struct kdserver_static_store {
    std::mutex lock;
    std::map<std::string, kdserver_static_file> files;
    std::map<std::string, std::string> speed_replies;
};

namespace {

// Formats in UTC to agree with the literal "GMT"; 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
std::string http_date(long long time)
{
    time_t t = (time_t)time;
    struct tm parts;
    gmtime_r(&t, &parts);
    char text[64];
    strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

// Seconds since 1970 of an HTTP date; -1 when it is not one.
long long parse_http_date(const std::string& text)
{
    struct tm parts = {};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (!end)
        return -1;
    // timegm reads the fields as UTC, the reverse of http_date; mktime would shift the result by
    // the local time zone.
    return (long long)timegm(&parts);
}

} // namespace

std::string kdserver_server_file_path(int file_id)
{
    return "/files/" + std::to_string(file_id);
}

kdserver_static_store* kdserver_static_store_new()
{
    return new kdserver_static_store;
}

void kdserver_static_store_free(kdserver_static_store* store)
{
    delete store;
}

void kdserver_put_static(kdserver* server, const std::string& path, const std::string& bytes,
                         long long mtime)
{
    kdserver_static_store* store = kdserver_statics(server);
    std::lock_guard<std::mutex> guard(store->lock);
    // operator[] makes the entry on first use and finds the old one later, so a second put
    // replaces both bytes and mtime.
    kdserver_static_file& file = store->files[path];
    file.bytes = bytes;
    file.mtime = mtime;
}

void kdserver_remove_static(kdserver* server, const std::string& path)
{
    kdserver_static_store* store = kdserver_statics(server);
    std::lock_guard<std::mutex> guard(store->lock);
    store->files.erase(path);
}

void kdserver_set_speed_reply(kdserver* server, const std::string& file_url,
                              const std::string& reply)
{
    kdserver_static_store* store = kdserver_statics(server);
    std::lock_guard<std::mutex> guard(store->lock);
    store->speed_replies[file_url] = reply;
}

bool kdserver_static_answer(kdserver_static_store* store, const kdserver_request& request,
                            kdserver_reply* reply)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // Tested before the file map, so a file put at this path is not served.
    if (request.path == KDSERVER_SPEED_PATH) {
        reply->form = kdserver_reply_form::tags;
        if (request.has_param("kdvurl")) {
            reply->body = "<success></success>";
            return true;
        }
        auto found = store->speed_replies.find(request.param("file_url"));
        reply->body = found == store->speed_replies.end() ? "<status>preparing</status>"
                                                          : found->second;
        return true;
    }
    auto found = store->files.find(request.path);
    if (found == store->files.end())
        return false;
    const kdserver_static_file& file = found->second;
    reply->form = kdserver_reply_form::raw;
    reply->headers.emplace_back("Last-Modified", http_date(file.mtime));
    long long since = parse_http_date(request.header("If-Modified-Since"));
    // Equal times count as unchanged: with mtime 1000, since 1000 gives 304 and since 999 gives
    // the whole file. The -1 of an unreadable date fails the first test and also gets the whole
    // file.
    if (since >= 0 && file.mtime <= since) {
        reply->status = 304;
        reply->body.clear();
        return true;
    }
    reply->body = file.bytes;
    return true;
}
