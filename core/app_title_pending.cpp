// Least stand-in of the program title until the shell defines it.
#include "core/app_title_pending.h"

#include <cstdio>

const char* app_title(int, const char* text)
{
    static char title[256];
    if (text && *text)
        snprintf(title, sizeof title, "Kendavor - %s", text);
    else
        snprintf(title, sizeof title, "Kendavor");
    return title;
}
