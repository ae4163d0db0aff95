// The upload queue beside what it stands on: one upload pass of a 1, 50
// and 200 MB file to the stand-in server beside `curl --data-binary` of
// the same bytes to the same server, and 2,000 adds to the queue beside
// one write of the queue file they make.
#include "bench/bench_pairs.h"
#include "core/records/session_info.h"
#include "core/util_file.h"
#include "core/util_string.h"
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_text.h"
#include "ui/session/upload_pass.h"
#include "ui/session/upload_queue.h"
#include "volume/curl_http.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a fresh folder and returns it with a trailing slash, so callers append names directly.
// mkdtemp writes the final name over the X's, which is why the pattern is a writable array.
std::string make_dir(const char* name)
{
    char pattern[256];
    snprintf(pattern, sizeof pattern, "%s/kd-bench-%s-XXXXXX",
             getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp", name);
    return std::string(mkdtemp(pattern)) + "/";
}

// Fills the buffer from a generator with a fixed seed, so every run sends the same bytes and a
// shorter result is a prefix of a longer one. The unsigned state wraps by design; the first step
// gives 3548745448, whose bits 16 to 23 make the first byte 0x85.
std::string bytes_of(size_t size)
{
    std::string bytes(size, 0);
    unsigned state = 11;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = (char)(state >> 16);
    }
    return bytes;
}

// Runs the server in this process for all three sizes. Only the two lambdas are timed; making the
// bytes, the source file and the checksum happens before them.
void upload_pairs()
{
    kdserver* server = kdserver_start(kdserver_options());
    if (!server)
        return;
    // The upload record and the curl command below log in with this same name and password, so the
    // three must agree.
    int user_id = kdserver_add_account(server, "ann", "secret");
    std::string origin = kdserver_origin(server);
    std::string folder = make_dir("upload");
    std::unique_ptr<session_info> session(new session_info());
    memset(session.get(), 0, sizeof(session_info));
    std::string queue = folder + "queue/", cache = folder + "cache/";
    mkdir(queue.c_str(), 0700);
    mkdir(cache.c_str(), 0700);
    util_strncpy(session->queue_path, queue.c_str(), sizeof session->queue_path);
    util_strncpy(session->server_origin, origin.c_str(), sizeof session->server_origin);
    session->user_name = strdup("ann");
    request_context record = {};
    // One handle serves every pass of every size and is released after the loop, while the other
    // side starts a new curl command each round. The user name is borrowed from the session.
    record.curl = curl_http_new_handle("/etc/ssl/certs/ca-certificates.crt");
    record.user_name = session->user_name;
    record.password = (char*)"secret";
    record.user_id = user_id;
    util_strncpy(record.server_origin, origin.c_str(), sizeof record.server_origin);

    // The largest size is 209,715,200 bytes, which still fits the int that the file and sheet
    // calls take.
    struct {
        const char* name;
        size_t size;
        double goal;
    } sizes[] = {
        {"upload pass of 1 MB beside curl --data-binary", 1u << 20, 3.0},
        {"upload pass of 50 MB beside curl --data-binary", 50u << 20, 2.5},
        {"upload pass of 200 MB beside curl --data-binary", 200u << 20, 2.5},
    };
    int file_id = 1000;
    for (const auto& s : sizes) {
        if (!bench_pair_wanted(s.name))
            continue;
        std::string bytes = bytes_of(s.size);
        std::string source = folder + "sheet.data";
        util_write_file(source.c_str(), (int)bytes.size(), bytes.data());
        std::string sha1 = kdserver_sha1_hex(bytes);
        std::string url = origin + "/account/kendavor.php?write=echo";
        bench_ratio r = bench_time_pair(
            bench_rounds(),
            [&] {
                // A new id for each pass, never reset between sizes, so every round uploads a
                // sheet of its own: the first pass uses 1001.
                file_id++;
                kdserver_sheet sheet;
                sheet.volume_id = 7;
                sheet.sheet_id = file_id;
                sheet.file_id = file_id;
                sheet.file_size = (int)bytes.size();
                sheet.file_sha = sha1;
                sheet.upload_status = "waiting";
                // The server gets the sheet before the file is queued, with the same volume, sheet
                // and file ids as the queue entry and the size and checksum of the source.
                kdserver_put_sheet(server, sheet);
                upload__add_file(session.get(), 1, source.c_str(), file_id, 7, file_id,
                                 (int)bytes.size());
                // Works on the folder that the session's queue path names, so it finds the entry
                // just added.
                upload__process_queue(&record, "2.5.1", queue.c_str(), cache.c_str());
            },
            [&] {
                // The empty Expect header stops curl from asking for a 100 Continue reply, which
                // it might otherwise wait for before sending the body.
                bench_run({"curl", "-s", "-o", "/dev/null", "-u", "ann:secret", "-H", "Expect:",
                           "--data-binary", "@" + source, url});
            });
        bench_report(s.name, r, s.goal);
        kdserver_clear_requests(server);
    }
    curl_easy_cleanup(record.curl);
    kdserver_stop(server);
}

// Times 2,000 adds that each name the same 20,000-byte source, and needs no server.
void add_pairs()
{
    const char* name = "2,000 queue adds beside one write of the queue file";
    if (!bench_pair_wanted(name))
        return;
    std::string folder = make_dir("adds");
    std::unique_ptr<session_info> session(new session_info());
    memset(session.get(), 0, sizeof(session_info));
    std::string source = folder + "sheet.data";
    std::string bytes = bytes_of(20000);
    util_write_file(source.c_str(), (int)bytes.size(), bytes.data());
    int round = 0;
    // Carries the queue file from the first side to the second, so the single write has the same
    // content as the adds produced.
    std::string written;
    bench_ratio r = bench_time_pair(
        bench_rounds(),
        [&] {
            // Each round gets its own empty queue folder. With a shared one, later rounds would
            // start with the entries of earlier ones.
            std::string queue = folder + "queue" + std::to_string(round++) + "/";
            mkdir(queue.c_str(), 0700);
            util_strncpy(session->queue_path, queue.c_str(), sizeof session->queue_path);
            for (int i = 1; i <= 2000; i++)
                upload__add_file(session.get(), 1, source.c_str(), i, 7, i, (int)bytes.size());
            int length = 0;
            // Reading the file back is timed with the adds, as one read after 2,000 of them.
            char* text = util_read_file(upload__queue_file(queue.c_str()).c_str(), &length);
            written.assign(text ? text : "", (size_t)length);
            free(text);
        },
        [&] {
            std::string path = folder + "one_write.txt";
            util_write_file(path.c_str(), (int)written.size(),
                            written.empty() ? "x" : written.data());
        });
    // The goal is against one write for all 2,000 adds, so it allows each add the time of ten such
    // writes.
    bench_report(name, r, 20000.0);
}

void pairs()
{
    // The two parts share no state; if the server does not start, the upload part returns early
    // and the adds are still measured.
    upload_pairs();
    add_pairs();
}

} // namespace

int main(int argc, char** argv)
{
    return bench_main(argc, argv, pairs);
}
