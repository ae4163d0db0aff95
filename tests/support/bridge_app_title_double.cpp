// A double of the program's title for core tests: the edition name alone,
// or with " - " and the text.
#include "core/bridge_app_title.h"

#include <string>

const char* app_title(int organizer, const char* text)
{
    static std::string title;
    title = organizer ? "Kendavor Organizer" : "Kendavor Estimator";
    if (text && text[0])
        title += std::string(" - ") + text;
    return title.c_str();
}
