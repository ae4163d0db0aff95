// The current local time as text.
#include "core/util_local_time.h"

#include <cstdio>
#include <ctime>

// Formats the current time through localtime_r into a tm on the stack, so concurrent callers share
// no static result.
void util_local_time_text(char* text, int size)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    snprintf(text, (size_t)size, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}
