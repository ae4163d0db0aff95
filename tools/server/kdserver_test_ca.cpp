// A throw-away certificate authority for HTTPS tests: a CA and a server
// certificate for 127.0.0.1 signed by it, made with the openssl command.
#include "tools/server/kdserver.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// Runs openssl with the arguments (no shell), its output discarded. True
// when it ran and exited with 0.
bool run_openssl(const std::vector<std::string>& arguments)
{
    // The array holds pointers into `arguments`, whose strings must outlive the exec. execvp wants
    // `char* const[]`, hence the casts; the texts themselves are not written to.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("openssl"));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    // execvp takes no count and finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // With stdin on /dev/null too, a read from it meets end of file at once instead of
        // waiting. If the open fails, openssl still runs, with the inherited streams.
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, STDIN_FILENO);
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
        }
        execvp("openssl", argv.data());
        // Reached when execvp fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent, and the 127 makes the parent return false.
        _exit(127);
    }
    int status = 0;
    // A signal may interrupt the wait with EINTR; the child is still running then, so the wait is
    // repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool write_text(const std::string& path, const char* text)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    bool ok = std::fputs(text, file) >= 0;
    // fclose stands first so that the file is closed even after a failed fputs. It also reports
    // errors that show up when the buffer is flushed.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int kdserver_make_test_ca(const std::string& folder, std::string* ca_path, std::string* cert_path,
                          std::string* key_path)
{
    std::string ca_key = folder + "/test_ca.key";
    std::string ca_cert = folder + "/test_ca.pem";
    std::string server_key = folder + "/server.key";
    std::string server_csr = folder + "/server.csr";
    std::string server_ext = folder + "/server.ext";
    std::string server_cert = folder + "/server.pem";
    // Shared by both keys. -nodes leaves the key files unencrypted, so openssl asks for no
    // passphrase.
    const std::vector<std::string> ec_key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                             "-nodes"};

    // -x509 makes `req` write a self-signed certificate instead of a request.
    std::vector<std::string> make_ca = {"req", "-x509"};
    make_ca.insert(make_ca.end(), ec_key.begin(), ec_key.end());
    make_ca.insert(make_ca.end(), {"-keyout", ca_key, "-out", ca_cert, "-days", "30", "-subj",
                                   "/CN=Kendavor Test CA", "-addext",
                                   "basicConstraints=critical,CA:TRUE", "-addext",
                                   "keyUsage=critical,keyCertSign,cRLSign"});
    std::vector<std::string> make_request = {"req"};
    make_request.insert(make_request.end(), ec_key.begin(), ec_key.end());
    make_request.insert(make_request.end(),
                        {"-keyout", server_key, "-out", server_csr, "-subj", "/CN=127.0.0.1"});
    // The request names the server in its CN; the address clients check, subjectAltName, comes
    // from server_ext at signing.
    std::vector<std::string> sign = {"x509", "-req", "-in", server_csr, "-CA", ca_cert,
                                     "-CAkey", ca_key, "-CAcreateserial", "-out", server_cert,
                                     "-days", "30", "-extfile", server_ext};

    // The order matters: signing reads the CA pair, the request and the extension file. The first
    // failure skips the rest and leaves the three output paths unset, though files already made
    // stay in the folder.
    if (!run_openssl(make_ca) || !run_openssl(make_request) ||
        !write_text(server_ext, "subjectAltName=IP:127.0.0.1\n"
                                "basicConstraints=CA:FALSE\n"
                                "keyUsage=critical,digitalSignature,keyAgreement\n"
                                "extendedKeyUsage=serverAuth\n") ||
        !run_openssl(sign)) {
        return 0;
    }
    *ca_path = ca_cert;
    *cert_path = server_cert;
    *key_path = server_key;
    return 1;
}
