// The program title the library's messages take as caption; the shell
// defines the real one.
#include "core/bridge_app_title.h"

const char* app_title(int, const char* text)
{
    return text ? text : "Kendavor";
}
