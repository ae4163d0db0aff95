// What the shell defines for the session module, recorded here: the
// timers, the check-out question and closing the dialogs.
#include "tests/ui/session/session_doubles.h"

#include "core/bridge_app_title.h"
#include "core/bridge_timer.h"
#include "ui/session/checkout_services.h"
#include "app/shell_calls.h"

#include <string>
#include <vector>

// Takes the place of the shell's functions, which here append a line of text to one shared list
// instead of touching timers or windows; app_title only returns a fixed name. The list lives as
// long as the program and nothing here empties it, so tests clear it before they compare calls.
std::vector<std::string>& session_double_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void timer_stop(wxTimer*)
{
    session_double_calls().push_back("timer_stop");
}

int timer_start_continuous(wxTimer*, int milliseconds)
{
    session_double_calls().push_back("timer_start " + std::to_string(milliseconds));
    // Reports success although no timer runs, so no tick follows by itself.
    return 1;
}

int timer_start_once(wxTimer*, int milliseconds)
{
    session_double_calls().push_back("timer_once " + std::to_string(milliseconds));
    return 1;
}

void show_checkout_question(const char* reply, wxWindow*)
{
    session_double_calls().push_back(std::string("checkout_question ") + (reply ? reply : ""));
}

void modal_close_all_forward(wxFrame*, int reason, const char* message)
{
    session_double_calls().push_back("modal_close_all " + std::to_string(reason) + " " +
                                     (message ? message : ""));
}

const char* app_title(int, const char*)
{
    return "Kendavor Estimator";
}
