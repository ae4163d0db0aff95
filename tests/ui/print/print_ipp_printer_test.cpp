// The CUPS backend against a real IPP printer: CUPS's own ippeveprinter on
// loopback, reached by its "ipp://" address. ippeveprinter registers with
// DNS-SD through Avahi, which needs a D-Bus system bus; a private bus of
// this run stands in for it (no Avahi daemon is needed on it).
#include "ui/print/print_backend.h"

#include "tests/support/test_env.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Starts `argv` with `extra_env` added to this process's environment and
// its output in `log_path`; returns its pid, or -1.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
            const std::string& log_path)
{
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
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// A loopback port nobody listens on at the moment of asking.
int free_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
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

// Polls `ready` every 50 ms for up to 20 s.
bool wait_for(const std::function<bool()>& ready)
{
    return kd_test_wait_for(ready, 20000, 50);
}

class IppPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kd_test_have_program("ippeveprinter") || !kd_test_have_program("dbus-daemon"))
            GTEST_SKIP() << "ippeveprinter (cups-ipp-utils) or dbus-daemon is not installed";
        std::string dir = kd_test_make_dir("ipp");
        std::string socket_path = dir + "/system_bus";
        std::string bus = "unix:path=" + socket_path;
        bus_ = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus}, {},
                     dir + "/dbus.log");
        ASSERT_GT(bus_, 0);
        struct stat st;
        ASSERT_TRUE(wait_for([&] { return stat(socket_path.c_str(), &st) == 0; }));
        std::string spool = dir + "/spool";
        mkdir(spool.c_str(), 0700);
        port_ = free_port();
        ASSERT_GT(port_, 0);
        printer_ = spawn({"ippeveprinter", "-p", std::to_string(port_), "-n", "localhost", "-d", spool,
                          "-r", "off", "Kendavor Test"},
                         {"DBUS_SYSTEM_BUS_ADDRESS=" + bus}, dir + "/ippeveprinter.log");
        ASSERT_GT(printer_, 0);
        ASSERT_TRUE(wait_for([&] { return accepts(port_); })) << "ippeveprinter did not start";
        uri_ = "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
    }
    void TearDown() override
    {
        stop(printer_);
        stop(bus_);
    }

    pid_t bus_ = -1;
    pid_t printer_ = -1;
    int port_ = -1;
    std::string uri_;
};

}  // namespace

TEST_F(IppPrinter, DefaultMediaAndPrintablePageAsItLies)
{
    print_media media{};
    ASSERT_EQ(print_backend_default_media(uri_.c_str(), &media), 1);
    EXPECT_EQ(media.width, 21590);
    EXPECT_EQ(media.length, 27940);
    EXPECT_EQ(media.left, 635);
    EXPECT_EQ(media.top, 635);

    print_devmode portrait{};
    print_page_measure page{};
    ASSERT_EQ(print_backend_measure(uri_.c_str(), &portrait, 8.5, 11.0, &page), 1);
    EXPECT_DOUBLE_EQ(page.dpi_x, 600);
    EXPECT_DOUBLE_EQ(page.dpi_y, 600);
    EXPECT_NEAR(page.width_in, 8.0, 1e-9);
    EXPECT_NEAR(page.height_in, 10.5, 1e-9);

    print_devmode landscape{};
    landscape.dmFields = PRINT_DM_ORIENTATION;
    landscape.dmOrientation = 2;
    ASSERT_EQ(print_backend_measure(uri_.c_str(), &landscape, 8.5, 11.0, &page), 1);
    EXPECT_NEAR(page.width_in, 10.5, 1e-9);
    EXPECT_NEAR(page.height_in, 8.0, 1e-9);
}

TEST_F(IppPrinter, AbsentPrinterIsNotFound)
{
    // A second port with nobody behind it: the backend reports no page
    // instead of inventing one.
    int other = free_port();
    std::string missing = "ipp://localhost:" + std::to_string(other) + "/ipp/print";
    print_page_measure page{};
    page.dpi_x = 123;
    print_devmode settings{};
    EXPECT_EQ(print_backend_measure(missing.c_str(), &settings, 8.5, 11.0, &page), 0);
    EXPECT_EQ(page.dpi_x, 123);
}
