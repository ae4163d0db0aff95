// SIGTERM as a forced close of the main window. A signal handler may do
// almost nothing, so it only writes a byte into a pipe (the self-pipe
// pattern); a watcher thread blocked on the pipe hands the close to the GUI
// thread with CallAfter, which is safe from any thread.
#include "app/frame_signals.h"

#include "app/kendavor_app.h"
#include "app/kendavor_frame.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <wx/app.h>

namespace {

int signal_pipe[2] = {-1, -1};

void on_sigterm(int)
{
    int saved = errno;
    char byte = 1;
    ssize_t written = write(signal_pipe[1], &byte, 1);
    (void)written;
    errno = saved;
}

void* watch_signals(void*)
{
    char byte;
    for (;;) {
        ssize_t got = read(signal_pipe[0], &byte, 1);
        if (got == 1)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        return nullptr;
    }
    // The call runs once the event loop does, when start-up is complete.
    // Without a main frame (the program is refusing a second start) there
    // is nothing to save: the program ends as the signal asked.
    if (wxTheApp)
        wxTheApp->CallAfter([] {
            if (KendavorFrame* frame = wxGetApp().frame)
                frame->Close(true);
            else
                _exit(128 + SIGTERM);
        });
    else
        _exit(128 + SIGTERM);
    return nullptr;
}

} // namespace

void frame_signals__install()
{
    if (signal_pipe[0] >= 0)
        return;
    if (pipe2(signal_pipe, O_CLOEXEC) != 0)
        return;
    pthread_t watcher;
    if (pthread_create(&watcher, nullptr, watch_signals, nullptr) != 0)
        return;
    pthread_detach(watcher);
    struct sigaction action = {};
    action.sa_handler = on_sigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}
