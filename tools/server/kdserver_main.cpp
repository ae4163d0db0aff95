// The kdserver program: runs the stand-in project server by hand on
// 127.0.0.1 until it is interrupted, adds an account to its store, or
// stores a file (an account's library, say) under a key.
//
//   kdserver [--data FOLDER] [--port N] [--https CERT KEY]
//   kdserver --data FOLDER --add-account USER   (password on standard input)
//   kdserver --data FOLDER --put-file KEY       (the bytes on standard input)
#include "tools/server/kdserver.h"
#include "tools/server/kdserver_store.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// Turns the command line into a kdserver_options and then takes one of three routes: store a file,
// set an account's password, or run the server. The two store routes open the store themselves, do
// one operation, close it and exit without starting a server. The server route blocks the main
// thread until SIGINT or SIGTERM arrives, then stops the server. The exit status is 0 on success,
// 1 when the store or server fails, and 2 for a command line that does not fit.
int usage()
{
    std::fprintf(stderr,
                 "usage: kdserver [--data FOLDER] [--port N] [--https CERT KEY]\n"
                 "       kdserver --data FOLDER --add-account USER  (password on standard input)\n"
                 "       kdserver --data FOLDER --put-file KEY  (the bytes on standard input)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    kdserver_options options;
    std::string new_user, file_key;
    // Each option also tests that its values follow, so a trailing "--data", or "--https" with one
    // path, falls through to usage().
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            options.data_folder = argv[++i];
        } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
            // atoi gives 0 for text that is not a number, so "abc" is turned away here together
            // with 0 and 65536.
            if (options.port <= 0 || options.port > 65535) return usage();
        } else if (std::strcmp(argv[i], "--https") == 0 && i + 2 < argc) {
            options.https = true;
            options.cert_path = argv[++i];
            options.key_path = argv[++i];
        } else if (std::strcmp(argv[i], "--add-account") == 0 && i + 1 < argc) {
            new_user = argv[++i];
        } else if (std::strcmp(argv[i], "--put-file") == 0 && i + 1 < argc) {
            file_key = argv[++i];
        } else {
            return usage();
        }
    }

    // Signals that end the server are taken synchronously below.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Must come before kdserver_start: threads inherit the mask of the thread that creates them,
    // and sigwait needs the signals blocked. Left unblocked, SIGINT would end the process before
    // kdserver_stop runs.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    if (!file_key.empty()) {
        // An empty folder would open an in-memory store, and the file would be lost at the close
        // below.
        if (options.data_folder.empty() || !new_user.empty()) return usage();
        kdserver_store* store = kdserver_store_open(options.data_folder);
        if (!store) {
            std::fprintf(stderr, "kdserver: cannot open the store in %s\n", options.data_folder.c_str());
            return 1;
        }
        // Stream buffer iterators skip no white space, so binary input arrives byte for byte up to
        // end of file.
        std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        int stored = kdserver_store_put_file(store, file_key, bytes);
        kdserver_store_close(store);
        if (stored != 1) {
            std::fprintf(stderr, "kdserver: cannot store the file\n");
            return 1;
        }
        return 0;
    }

    if (!new_user.empty()) {
        if (options.data_folder.empty()) return usage();
        kdserver_store* store = kdserver_store_open(options.data_folder);
        if (!store) {
            std::fprintf(stderr, "kdserver: cannot open the store in %s\n", options.data_folder.c_str());
            return 1;
        }
        std::string password;
        std::getline(std::cin, password);
        // For a name that already exists this replaces the password and returns the same id.
        int user_id = kdserver_store_add_account(store, new_user, password);
        kdserver_store_close(store);
        if (user_id <= 0) {
            std::fprintf(stderr, "kdserver: cannot add the account\n");
            return 1;
        }
        std::printf("account %s: user_id %d\n", new_user.c_str(), user_id);
        return 0;
    }

    kdserver* server = kdserver_start(options);
    if (!server) {
        std::fprintf(stderr, "kdserver: cannot start (store, certificate or port)\n");
        return 1;
    }

    std::printf("kdserver listening on %s\n", kdserver_origin(server).c_str());
    // Output to a pipe is buffered in full, so without the flush a reader would not see the
    // address while sigwait blocks.
    std::fflush(stdout);
    int received = 0;
    sigwait(&stop_signals, &received);
    kdserver_stop(server);
    return 0;
}
