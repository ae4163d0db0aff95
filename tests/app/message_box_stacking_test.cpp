// A message box over a maximised main window and its modal dialog, and a
// modal dialog over a main window that the window manager took in after
// it, under a real window manager: the box, and the dialog, must be the
// top-most window. The window manager (openbox) runs on a private X server
// of this test's own, so that the other tests' windows on the shared
// display stay unmanaged; this program runs itself there to show the
// windows.
#include "app/modal_above.h"
#include "core/bridge_message_box.h"
#include "core/wx/message_box_wx.h"
#include "core/wx/modal_stack.h"
#include "tests/support/test_env.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const INNER = "KD_STACKING_DISPLAY";

// An X server with a window manager, both ended with the object.
struct private_display {
    pid_t server = -1;
    pid_t manager = -1;
    std::string name;   // ":N", empty when the server did not start
    bool managed = false;

    // Another server is started when the window manager cannot open the
    // display the first one named. With many X servers started and ended
    // at once (the parallel window tests), now and then a client is
    // refused by a server that has just written its display number: plain
    // Xvfb and openbox met it once in 150 starts on 10 parallel loops, and
    // a server started again serves.
    private_display()
    {
        for (int attempt = 0; attempt < 3 && !managed; attempt++) {
            if (attempt > 0)
                stop();
            start(attempt < 2 ? 20000 : 60000);
        }
    }
    ~private_display() { stop(); }

    void start(int wait_ms)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        server = fork();
        if (server == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                   "-nolisten", "tcp", "-extension", "GLX", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it is ready (slow to
        // start on a loaded machine: a short wait would close the pipe it
        // writes to); a signal may interrupt the wait.
        std::string number;
        char c = 0;
        while (number.find('\n') == std::string::npos) {
            pollfd ready = {fds[0], POLLIN, 0};
            int polled = poll(&ready, 1, 60000);
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                break;
            ssize_t got = read(fds[0], &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            number += c;
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos)
            return;
        name = ":" + number.substr(0, number.find('\n'));
        manager = fork();
        if (manager == 0) {
            setenv("DISPLAY", name.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", (char*)nullptr);
            _exit(127);
        }
        managed = kd_test_wait_for([&] {
            return x_query("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                   std::string::npos;
        }, wait_ms, 100);
    }
    void stop()
    {
        for (pid_t* pid : {&manager, &server})
            if (*pid > 0) {
                kill(*pid, SIGTERM);
                waitpid(*pid, nullptr, 0);
                *pid = -1;
            }
        name.clear();
        managed = false;
    }
    std::string x_query(const std::string& command) const
    {
        return kd_test_run("DISPLAY=" + name + " " + command + " 2>/dev/null");
    }
};

// Runs the toolkit's events for a moment (the window manager answers).
// Before the first dialog no event loop runs: a loop of our own is made
// active for the while, else the main window's requests would stay unsent
// and the window manager would never see it.
void settle(int milliseconds)
{
    auto start = kd_test_clock::now();
    while (kd_test_elapsed_ms(start) < milliseconds) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        } else {
            wxGUIEventLoop own;
            wxEventLoopActivator active(&own);
            own.YieldFor(wxEVT_CATEGORY_ALL);
        }
        wxMilliSleep(20);
    }
}

// The X window of the client titled exactly `title`, 0 when none.
unsigned long window_titled(const char* title)
{
    std::string out = kd_test_run(std::string("xdotool search --name '^") + title + "$' 2>/dev/null");
    return strtoul(out.c_str(), nullptr, 10);
}

// The managed windows, bottom first, as the window manager stacks them.
std::vector<unsigned long> stacking_order()
{
    std::string out = kd_test_run("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null");
    std::vector<unsigned long> order;
    size_t at = out.find('#');
    if (at == std::string::npos)
        return order;
    std::istringstream in(out.substr(at + 1));
    std::string item;
    while (std::getline(in, item, ','))
        order.push_back(strtoul(item.c_str(), nullptr, 16));
    return order;
}

int position_of(const std::vector<unsigned long>& order, unsigned long window)
{
    for (size_t i = 0; i < order.size(); i++)
        if (order[i] == window)
            return (int)i;
    return -1;
}

// Waits, running the toolkit's events, until the window manager stacks the
// window titled `title`; its X window, 0 when it never comes.
unsigned long wait_stacked(const char* title)
{
    unsigned long shown = 0;
    kd_test_wait_for([&] {
        settle(20);
        shown = window_titled(title);
        return shown != 0 && position_of(stacking_order(), shown) >= 0;
    }, 30000, 30);
    return shown;
}

// Shown on the private display: the maximised main window, a modal dialog
// over it, and a box asked for over the main window.
void show_the_windows()
{
    modal_stack__install();
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "kd-stacking-main");
    wxTheApp->SetTopWindow(main);
    main->Show();
    main->Maximize();
    wait_stacked("kd-stacking-main");
    settle(300);
    wxDialog* dialog = new wxDialog(main, wxID_ANY, "kd-stacking-dialog", wxDefaultPosition,
                                    wxSize(400, 300));
    std::vector<unsigned long> order;
    unsigned long ids[3] = {};
    dialog->CallAfter([&] {
        // The dialog is managed before the box comes: mapped later, it
        // would be raised over the box whatever the box's parent.
        wait_stacked("kd-stacking-dialog");
        settle(300);
        // Runs inside the box's own modal loop.
        dialog->CallAfter([&] {
            // The window manager lists the box once it has mapped it.
            ids[2] = wait_stacked("kd-stacking-box");
            settle(500);
            ids[0] = window_titled("kd-stacking-main");
            ids[1] = window_titled("kd-stacking-dialog");
            order = stacking_order();
            if (wxDialog* box = modal_stack__innermost())
                box->EndModal(wxID_OK);
        });
        MessageBox_replace("The file cannot be saved.", "kd-stacking-box", MB_OK | MB_ICON_ERROR,
                           main);
        dialog->EndModal(wxID_OK);
    });
    dialog->ShowModal();
    ASSERT_NE(0u, ids[0]);
    ASSERT_NE(0u, ids[1]);
    ASSERT_NE(0u, ids[2]);
    int main_at = position_of(order, ids[0]);
    int dialog_at = position_of(order, ids[1]);
    int box_at = position_of(order, ids[2]);
    ASSERT_GE(main_at, 0);
    ASSERT_GE(box_at, 0);
    EXPECT_GT(box_at, main_at) << "the box is under the main window";
    EXPECT_GT(box_at, dialog_at) << "the box is under the modal dialog";
    wxTheApp->SetTopWindow(nullptr);
    main->Destroy();
}

// Shown on the private display: a window-modal dialog of a main window
// that is shown only after it (as a window manager that takes the main
// window in late sees them): the window manager stacks the main window
// over the dialog and activates it, and the dialog must come back on top.
void show_the_late_window()
{
    modal_stack__install();
    wxFrame* main = new wxFrame(nullptr, wxID_ANY, "kd-stacking-main", wxDefaultPosition,
                                wxSize(800, 600));
    modal_above__install(main);
    wxTheApp->SetTopWindow(main);
    wxDialog* dialog = new wxDialog(main, wxID_ANY, "kd-stacking-dialog", wxDefaultPosition,
                                    wxSize(400, 300));
    std::vector<unsigned long> order;
    unsigned long ids[2] = {};
    dialog->CallAfter([&] {
        ids[1] = wait_stacked("kd-stacking-dialog");
        main->Show();
        ids[0] = wait_stacked("kd-stacking-main");
        // The main window is activated once mapped; give its activation
        // and the raise it brings time to reach the window manager.
        kd_test_wait_for([&] {
            settle(50);
            order = stacking_order();
            return position_of(order, ids[1]) > position_of(order, ids[0]);
        }, 5000, 50);
        dialog->EndModal(wxID_OK);
    });
    dialog->ShowModal();
    ASSERT_NE(0u, ids[0]);
    ASSERT_NE(0u, ids[1]);
    ASSERT_GE(position_of(order, ids[0]), 0);
    EXPECT_GT(position_of(order, ids[1]), position_of(order, ids[0]))
        << "the modal dialog stays under the main window";
    wxTheApp->SetTopWindow(nullptr);
    main->Destroy();
}

// Runs `inner` in this program on a private display with openbox: the
// test named `test` alone.
void run_on_a_managed_display(const char* test)
{
    if (!kd_test_have_program("openbox") || !kd_test_have_program("xdotool"))
        GTEST_SKIP() << "openbox and xdotool are needed (scripts/install-deps installs them)";
    private_display display;
    ASSERT_FALSE(display.name.empty()) << "Xvfb did not start";
    ASSERT_TRUE(display.managed) << "openbox did not start";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int code = -1;
    std::string out = kd_test_run("DISPLAY=" + display.name + " " + INNER + "=1 '" + self +
                                  "' --gtest_filter=MessageBoxStacking." + test + " 2>&1", &code);
    EXPECT_EQ(0, code) << out;
}

} // namespace

TEST(MessageBoxStacking, TheBoxIsOnTopOfTheMaximisedWindowAndItsDialog)
{
    if (getenv(INNER))
        show_the_windows();
    else
        run_on_a_managed_display("TheBoxIsOnTopOfTheMaximisedWindowAndItsDialog");
}

TEST(MessageBoxStacking, AModalDialogComesBackOverAMainWindowMappedAfterIt)
{
    if (getenv(INNER))
        show_the_late_window();
    else
        run_on_a_managed_display("AModalDialogComesBackOverAMainWindowMappedAfterIt");
}
