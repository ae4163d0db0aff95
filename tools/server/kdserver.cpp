// The stand-in project server: starting and stopping it, routing each
// request to its answer, the request log and the fault switches.
#include "tools/server/kdserver.h"

#include "tools/server/kdserver_faults.h"
#include "tools/server/kdserver_static.h"
#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_text.h"
#include "tools/server/kdserver_verbs.h"

#include <httplib.h>
#include <strings.h>
#include <sys/socket.h>

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct kdserver {
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    kdserver_store* store = nullptr;
    kdserver_static_store* statics = kdserver_static_store_new(); // files and the speed service
    bool https = false;
    int port = 0;

    std::mutex lock; // guards everything below
    std::deque<kdserver_request> requests; // at most log_max
    size_t log_max = KDSERVER_LOG_MAX;
    std::map<std::string, kdserver_fault> faults;
    std::string version_reply = "11"; // the web server's version-check answer
    bool stopping = false;
    std::condition_variable stop_signal; // wakes delayed replies at stop
};

namespace {

const char* const account_script = "/account/kendavor.php";
const char* const kds_script = "/kds/kendavor.php";
const char* const trouble_path = "/trouble/";
const char* const version_path = "/kendavor_version/";
const char* const tips_path = "/tips/kendavor_tip.php/";

// A server file ("/files/ID") that no static file stands in for: the bytes
// an upload delivered whole for that file id, as a real server would serve
// them once uploaded.
bool answer_uploaded_file(kdserver_store* store, const kdserver_request& request,
                          kdserver_reply* reply)
{
    const std::string prefix = kdserver_server_file_path(0).substr(0, 7); // "/files/"
    if (request.path.compare(0, prefix.size(), prefix) != 0) return false;
    // "/files/42" leaves "42", so the bytes kept under the upload key of file 42 are sent. An id
    // of zero or less, or a failed lookup, returns false and handle goes on to its 404.
    int file_id = kdserver_to_int(request.path.substr(prefix.size()));
    std::string bytes;
    if (file_id <= 0 || kdserver_store_get_file(store, kdserver_upload_key(file_id), &bytes) != 1)
        return false;
    reply->form = kdserver_reply_form::raw;
    reply->body = bytes;
    return true;
}

// Takes the fault switch that catches this request: the verb's own, else
// "*"; counts it down. A kind of none means no fault.
kdserver_fault take_fault(kdserver* server, const std::string& verb)
{
    // Finding and counting down happen under one lock, so two workers cannot both take the last
    // use of a fault.
    std::lock_guard<std::mutex> guard(server->lock);
    // The verb's own switch wins, and while it exists "*" is neither used nor counted down.
    for (const std::string& key : {verb, std::string("*")}) {
        auto found = server->faults.find(key);
        if (found == server->faults.end()) continue;
        // Copied first, because the erase below makes the iterator invalid.
        kdserver_fault fault = found->second;
        // A count of 2 serves two requests and the switch goes with the second. A count of zero or
        // less is not counted down, so that switch stays until it is replaced or cleared.
        if (found->second.count > 0 && --found->second.count == 0) server->faults.erase(found);
        return fault;
    }
    return kdserver_fault();
}

const char* content_type(const kdserver_reply& reply)
{
    if (reply.form == kdserver_reply_form::file || reply.form == kdserver_reply_form::raw)
        return "application/octet-stream";
    // A body that begins with "<" is labelled as a web page, except in the tags form, which stays
    // plain text.
    if (reply.body.compare(0, 1, "<") == 0 && reply.form != kdserver_reply_form::tags) return "text/html";
    return "text/plain; charset=utf-8";
}

// Sends the headers and the first half of the body, then ends the
// connection, as a server that died mid-reply would.
void send_cut_off(const kdserver_reply& reply, httplib::Response& res)
{
    // The library calls the provider after this function and handle have returned, when the reply
    // is gone; the shared copy lives as long as the lambda.
    auto body = std::make_shared<std::string>(reply.body);
    size_t half = body->size() / 2;
    res.status = reply.status;
    // The full size is announced but only half is sent: for 101 bytes the client is promised 101
    // and receives 50.
    res.set_content_provider(body->size(), content_type(reply),
                             [body, half](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Returning false tells the library to give up the reply and
                                 // close the connection.
                                 if (offset >= half) return false;
                                 sink.write(body->data() + offset, std::min(length, half - offset));
                                 return true;
                             });
}

// Runs on a worker thread, several at once, so everything it shares with other requests goes
// through the lock or the stores. The order of its steps matters: account check, log, refusal,
// answer, fault, sending.
void handle(kdserver* server, const httplib::Request& req, httplib::Response& res)
{
    kdserver_request logged;
    logged.method = req.method;
    // Without a "?" the whole target is the path and the query stays empty; "/a?b=1" gives "/a"
    // and "b=1".
    size_t mark = req.target.find('?');
    logged.path = req.target.substr(0, mark);
    if (mark != std::string::npos) logged.query = req.target.substr(mark + 1);
    logged.params = kdserver_parse_query(logged.query);
    for (const auto& h : req.headers) logged.headers.emplace_back(h.first, h.second);
    // The true size is kept beside the body, which the log may cut short; the call below is built
    // on the whole body.
    logged.body_size = req.body.size();
    logged.body = req.body.substr(0, KDSERVER_LOG_BODY_MAX);

    kdserver_call call(req.body);
    call.method = req.method;
    call.params = logged.params;
    call.origin = kdserver_origin(server);

    bool refused = false;
    if (logged.path == account_script) {
        std::string user, password;
        if (kdserver_parse_basic_auth(req.get_header_value("Authorization"), &user, &password)) {
            call.account_id = kdserver_store_check_account(server->store, user, password);
        }
        // Only a positive account id passes. The log entry gets the user name only then, so a
        // refused request is logged without one.
        if (call.account_id > 0) {
            logged.user = user;
        } else {
            refused = true;
        }
    }
    {
        // Logged before the refusal and before any delay, so refused and held-back requests show
        // up too. The block ends the lock here because take_fault locks the same mutex again and
        // would deadlock.
        std::lock_guard<std::mutex> guard(server->lock);
        server->requests.push_back(logged);
        // One entry goes in and at most one comes out, so the log never outgrows log_max and loses
        // its oldest entry first.
        if (server->requests.size() > server->log_max) server->requests.pop_front();
    }

    // Returns before a fault is taken, so a refused request uses up no count; the 404 below does
    // the same.
    if (refused) {
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"Kendavor\"");
        res.set_content("401 Unauthorized\n", "text/plain; charset=utf-8");
        return;
    }

    kdserver_reply reply;
    std::string fault_key;
    kdserver_fault fault;
    bool fault_taken = false;
    if (logged.path == account_script || logged.path == kds_script) {
        // Taken before answering: some faults change what the verb does.
        fault_key = kdserver_verb_name(call);
        fault = take_fault(server, fault_key);
        fault_taken = true;
        call.fault = fault;
        kdserver_answer_script(server->store, call, &reply);
    } else if (logged.path == tips_path) {
        kdserver_answer_tip(server->store, call, &reply);
        fault_key = tips_path;
    } else if (logged.path == trouble_path) {
        kdserver_answer_trouble(server->store, call, &reply);
        fault_key = trouble_path;
    } else if (logged.path == version_path) {
        reply.form = kdserver_reply_form::text;
        // Held only to the end of this branch, so it is free again when take_fault needs it.
        std::lock_guard<std::mutex> guard(server->lock);
        reply.body = server->version_reply;
        fault_key = version_path;
    } else if (kdserver_static_answer(server->statics, logged, &reply) ||
               answer_uploaded_file(server->store, logged, &reply)) {
        // Each file and the speed service have a fault switch of their own.
        fault_key = logged.path;
    } else {
        res.status = 404;
        res.set_content("404 Not Found\n", "text/plain; charset=utf-8");
        return;
    }

    // The script requests took theirs above; taking another would count a switch down twice for
    // one request.
    if (!fault_taken) fault = take_fault(server, fault_key);
    if (fault.kind == kdserver_fault_kind::delay && fault.delay_ms > 0) {
        // Waiting releases the lock, so other requests go on during the delay. The condition is
        // tested before sleeping and on each wake, so a stop cuts the delay short even if it came
        // first.
        std::unique_lock<std::mutex> guard(server->lock);
        server->stop_signal.wait_for(guard, std::chrono::milliseconds(fault.delay_ms),
                                     [server] { return server->stopping; });
    }
    kdserver_apply_fault(fault, &reply);
    // The cut-off needs control over the sending itself, so it replaces the normal reply below.
    if (fault.kind == kdserver_fault_kind::dropped_connection) {
        send_cut_off(reply, res);
        return;
    }
    res.status = reply.status;
    for (const auto& header : reply.headers) res.set_header(header.first, header.second);
    res.set_content(reply.body, content_type(reply));
}

} // namespace

// Returns the first value under the key. A missing key and an empty value both give an empty
// string; has_param tells them apart.
std::string kdserver_request::param(const std::string& key) const
{
    for (const auto& p : params) {
        if (p.first == key) return p.second;
    }
    return std::string();
}

bool kdserver_request::has_param(const std::string& key) const
{
    for (const auto& p : params) {
        if (p.first == key) return true;
    }
    return false;
}

// Header names compare without regard to case, as HTTP requires; the first match is returned, or
// an empty string.
std::string kdserver_request::header(const std::string& name) const
{
    for (const auto& h : headers) {
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
    }
    return std::string();
}

// Returns a running server, which the caller ends with kdserver_stop, or null after clearing up
// whatever had been set up.
kdserver* kdserver_start(const kdserver_options& options)
{
    // Writing to a connection the client has closed would otherwise end the whole process; the
    // setting holds process-wide.
    std::signal(SIGPIPE, SIG_IGN);
    kdserver* server = new kdserver;
    server->https = options.https;
    // A limit below 1 becomes 1, so the log can hold at least the newest request.
    server->log_max = options.log_max < 1 ? 1 : options.log_max;
    server->store = kdserver_store_open(options.data_folder);
    if (!server->store) {
        kdserver_stop(server);
        return nullptr;
    }
    if (options.https) {
        server->http.reset(new httplib::SSLServer(options.cert_path.c_str(), options.key_path.c_str()));
    } else {
        server->http.reset(new httplib::Server);
    }
    // An HTTPS server is not valid when its certificate or key could not be loaded.
    if (!server->http->is_valid()) {
        kdserver_stop(server);
        return nullptr;
    }
    httplib::Server& http = *server->http;
    // A delayed reply occupies its worker for the whole wait, so at most KDSERVER_WORKERS requests
    // are in progress together.
    http.new_task_queue = [] { return new httplib::ThreadPool(KDSERVER_WORKERS); };
    // A client that sends or reads a byte now and then must not hold a
    // handler thread for long.
    http.set_read_timeout(KDSERVER_READ_TIMEOUT, 0);
    http.set_write_timeout(KDSERVER_WRITE_TIMEOUT, 0);
    // Short keep-alive so that stopping never waits long on an idle client.
    http.set_keep_alive_timeout(2);
    // SO_REUSEADDR only: with the library's SO_REUSEPORT a second server could
    // share a port already in use and take half of its requests.
    http.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // A reply is written as its header and then its body. With Nagle's
    // algorithm on, the body waits for the header's acknowledgement, which
    // the client may delay by 40 ms: a small reply on a kept connection
    // would often take 40 ms instead of a fraction of one.
    http.set_tcp_nodelay(true);
    // The handler keeps the bare pointer, so the server object must outlive the listener and its
    // workers.
    auto handler = [server](const httplib::Request& req, httplib::Response& res) {
        handle(server, req, res);
    };
    // One pattern catches the paths, and handle does the routing, so unknown paths are logged as
    // well.
    http.Get(".*", handler);
    http.Post(".*", handler);

    if (options.port > 0) {
        // Both ways of binding leave a port of zero or less on failure. Without a port in the
        // options, the system picks a free one.
        server->port = http.bind_to_port("127.0.0.1", options.port) ? options.port : -1;
    } else {
        server->port = http.bind_to_any_port("127.0.0.1");
    }
    if (server->port <= 0) {
        kdserver_stop(server);
        return nullptr;
    }
    // listen_after_bind blocks until the server is stopped, hence its own thread. The port is
    // already set by now, so workers can read it without the lock.
    server->listener = std::thread([server] { server->http->listen_after_bind(); });
    // Waits until the listener accepts requests, for up to 5000 sleeps of 1 ms, so about five
    // seconds or a little more.
    for (int waited = 0; !server->http->is_running() && waited < 5000; waited++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server->http->is_running()) {
        kdserver_stop(server);
        return nullptr;
    }
    return server;
}

// Accepts null and a server whose start failed early, where http may be unset and the listener not
// started.
void kdserver_stop(kdserver* server)
{
    if (!server) return;
    {
        // Set under the lock, so a delayed reply cannot test the flag, miss the change and then
        // sleep through the wake-up.
        std::lock_guard<std::mutex> guard(server->lock);
        server->stopping = true;
    }
    // Comes before the join, because the listener ends only after its workers do, and a delayed
    // one would hold it up.
    server->stop_signal.notify_all();
    if (server->http) server->http->stop();
    if (server->listener.joinable()) server->listener.join();
    server->http.reset();
    // The stores close only after the join, since handlers use them until then.
    kdserver_store_close(server->store);
    kdserver_static_store_free(server->statics);
    delete server;
}

// The store still belongs to the server; the pointer is good until kdserver_stop.
kdserver_static_store* kdserver_statics(kdserver* server)
{
    assert(server);
    return server->statics;
}

int kdserver_port(kdserver* server)
{
    assert(server);
    return server->port;
}

std::string kdserver_origin(kdserver* server)
{
    assert(server);
    return std::string(server->https ? "https" : "http") + "://127.0.0.1:" +
           std::to_string(server->port);
}

int kdserver_add_account(kdserver* server, const std::string& user, const std::string& password)
{
    assert(server);
    return kdserver_store_add_account(server->store, user, password);
}

// Returns a copy, oldest first, so the caller can go through it while new requests arrive.
std::vector<kdserver_request> kdserver_requests(kdserver* server)
{
    assert(server);
    std::lock_guard<std::mutex> guard(server->lock);
    return std::vector<kdserver_request>(server->requests.begin(), server->requests.end());
}

void kdserver_set_version_reply(kdserver* server, const std::string& bytes)
{
    assert(server);
    std::lock_guard<std::mutex> guard(server->lock);
    server->version_reply = bytes;
}

void kdserver_clear_requests(kdserver* server)
{
    assert(server);
    std::lock_guard<std::mutex> guard(server->lock);
    server->requests.clear();
}

int kdserver_put_file(kdserver* server, const std::string& key, const std::string& bytes)
{
    assert(server);
    return kdserver_store_put_file(server->store, key, bytes);
}

int kdserver_get_file(kdserver* server, const std::string& key, std::string* bytes)
{
    assert(server && bytes);
    return kdserver_store_get_file(server->store, key, bytes);
}

// Volume 7 and phase 2 give "volume_measurements/7/2".
std::string kdserver_measurement_key(int volume_id, int phase_num)
{
    return "volume_measurements/" + std::to_string(volume_id) + "/" + std::to_string(phase_num);
}

// The key is a verb, "*" for requests without a switch of their own, or a path such as a file's.
// Setting it again replaces the old fault along with its remaining count; a kind of none removes
// it.
void kdserver_set_fault(kdserver* server, const std::string& verb, const kdserver_fault& fault)
{
    assert(server);
    std::lock_guard<std::mutex> guard(server->lock);
    if (fault.kind == kdserver_fault_kind::none) {
        server->faults.erase(verb);
    } else {
        server->faults[verb] = fault;
    }
}

void kdserver_clear_faults(kdserver* server)
{
    assert(server);
    std::lock_guard<std::mutex> guard(server->lock);
    server->faults.clear();
}

// The prefix keeps user 5 ("user:5") apart from project 5 ("project:5") among the stored values.
std::string kdserver_user_scope(int user_id)
{
    return "user:" + std::to_string(user_id);
}

std::string kdserver_project_scope(int project_id)
{
    return "project:" + std::to_string(project_id);
}

// Goes straight to the store, like the other data calls here; the server's lock does not cover
// stored data.
int kdserver_set_value(kdserver* server, const std::string& scope, const std::string& key,
                       const std::string& value, bool remove)
{
    assert(server);
    return kdserver_store_set_value(server->store, scope, key, value, remove);
}

int kdserver_get_value(kdserver* server, const std::string& scope, const std::string& key,
                       std::string* value)
{
    assert(server && value);
    return kdserver_store_get_value(server->store, scope, key, value);
}

int kdserver_add_volume(kdserver* server, const kdserver_volume& volume)
{
    assert(server);
    return kdserver_store_new_volume(server->store, volume);
}

int kdserver_put_sheet(kdserver* server, const kdserver_sheet& sheet)
{
    assert(server);
    return kdserver_store_put_sheet(server->store, sheet);
}

int kdserver_get_sheet(kdserver* server, int volume_id, int sheet_id, kdserver_sheet* sheet)
{
    assert(server && sheet);
    return kdserver_store_sheet(server->store, volume_id, sheet_id, sheet);
}

int kdserver_get_volumes(kdserver* server, int project_id, std::vector<kdserver_volume>* volumes)
{
    assert(server && volumes);
    return kdserver_store_volumes(server->store, project_id, volumes);
}

int kdserver_get_sheets(kdserver* server, int volume_id, std::vector<kdserver_sheet>* sheets)
{
    assert(server && sheets);
    return kdserver_store_sheets(server->store, volume_id, sheets);
}
