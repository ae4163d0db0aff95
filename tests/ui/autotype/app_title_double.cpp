// The shell's window title, which loading a sheet names its messages by.
#include "core/bridge_app_title.h"

const char* app_title(int, const char* text)
{
    return text;
}
