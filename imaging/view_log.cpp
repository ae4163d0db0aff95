// One formatted trace line of the sheet view code.
#include "imaging/view_log.h"

#include <cstdarg>
#include <cstdio>

void view_log(const char* log_path, const char* file, int line, int level, const char* format, ...)
{
    if (!log_path || level < report__get_level())
        return;
    char text[1200];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    report__log(log_path, file, line, level, text, nullptr);
}
