// The program's title for captions (see windows_pending.h).
#include "app/windows_pending.h"

#include <string>

std::string app_title(int organizer, const char* text)
{
    std::string title = organizer ? "Kendavor Organizer" : "Kendavor Estimator";
    if (text && text[0])
        title += std::string(" - ") + text;
    return title;
}
