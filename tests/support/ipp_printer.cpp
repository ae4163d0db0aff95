/*
 * Runs a private message bus and an IPP printer as child processes and reads the printed jobs back
 * from the spool folder. start() waits for the bus's socket before it launches the printer on a
 * free loopback port, then waits until that port accepts connections. The pids it stores let the
 * destructor end both, also after a start that failed halfway.
 */
#include "tests/support/ipp_printer.h"

#include "tests/support/test_env.h"
#include "tests/support/wait.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

extern char** environ;

namespace {

// Starts `argv` with `extra_env` added to this process's environment and
// its output in `log_path`; returns its pid, or -1.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            const std::string& log_path)
{
    // Both arrays borrow the strings of `argv` and `extra_env`, which the caller keeps alive until
    // the spawn returns, and both need the closing null.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    for (const auto& e : extra_env)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Comes after the open of descriptor 1, so that errors land in the same log as the output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void stop(pid_t pid)
{
    // kill() takes 0 as the caller's own process group and -1 as every process it may signal, so
    // an unset pid must not reach it.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // Blocks until the child has ended and reaps it, so no zombie stays behind.
    waitpid(pid, &status, 0);
}

bool accepts(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

}  // namespace

kd_ipp_printer::~kd_ipp_printer()
{
    // The printer goes first, as it was started against the bus.
    stop(printer_);
    stop(bus_);
}

bool kd_ipp_printer::available()
{
    return kd_test_have_program("ippeveprinter") && kd_test_have_program("dbus-daemon");
}

int kd_ipp_printer::free_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // sin_port is still 0, so bind() lets the kernel pick a port and getsockname() reads it back;
    // -1 is returned when either fails.
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

std::string kd_ipp_printer::start()
{
    if (!available())
        return "ippeveprinter (cups-ipp-utils) or dbus-daemon is not installed";
    std::string dir = kd_test_make_dir("ipp");
    std::string socket_path = dir + "/system_bus";
    bus_ = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                  "--address=unix:path=" + socket_path},
                 {}, dir + "/dbus.log");
    struct stat st;
    // The socket file appearing is the sign that the bus is up; the printer is handed this
    // address, so it starts only afterwards.
    if (bus_ <= 0 || !kd_test_wait_for([&] { return stat(socket_path.c_str(), &st) == 0; }, 20000, 50))
        return "the private D-Bus did not start";
    spool_ = dir + "/spool";
    mkdir(spool_.c_str(), 0700);
    int port = free_port();
    // -k keeps each job's document in the spool folder; -f: the printer
    // takes PDF documents, as print servers and most driverless printers do.
    printer_ = spawn({"ippeveprinter", "-k", "-f", "application/pdf,image/pwg-raster", "-p", std::to_string(port), "-n", "localhost", "-d",
                      spool_, "-r", "off", "Kendavor Test"},
                     {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + socket_path}, dir + "/ippeveprinter.log");
    if (printer_ <= 0 || !kd_test_wait_for([&] { return accepts(port); }, 20000, 50))
        return "ippeveprinter did not start";
    uri_ = "ipp://localhost:" + std::to_string(port) + "/ipp/print";
    return "";
}

std::vector<std::string> kd_ipp_printer::job_files() const
{
    std::vector<std::string> files;
    std::error_code error;
    // With the error code, a spool folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(spool_, error))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

bool kd_test_wait_for_jobs(const kd_ipp_printer& printer, std::vector<std::string>* jobs,
                           size_t count)
{
    // Each poll replaces the list, so after a timeout it holds what the last poll found.
    return kd_test_wait_for(
        [&] {
            *jobs = printer.job_files();
            return jobs->size() >= count;
        },
        20000, 50);
}
