// Least stand-ins for the feature windows (see windows_pending.h).
#include "app/windows_pending.h"

#include "app/pending_calls.h"

#include <string>

void m_find_close(KendavorFrame*)
{
    pending_call("m_find_close");
}

void m_open_find_window(KendavorFrame*)
{
    pending_call("m_open_find_window");
}

std::string app_title(int organizer, const char* text)
{
    std::string title = organizer ? "Kendavor Organizer" : "Kendavor Estimator";
    if (text && text[0])
        title += std::string(" - ") + text;
    return title;
}
