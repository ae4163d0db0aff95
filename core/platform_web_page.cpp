// Opening a web page in the desktop's browser (web addresses only).
#include "core/platform_web_page.h"

#include "core/platform_launch.h"

#include <strings.h>

int platform_is_web_address(const char* url)
{
    if (!url)
        return 0;
    if (strncasecmp(url, "https://", 8) == 0)
        return url[8] != 0;
    if (strncasecmp(url, "http://", 7) == 0)
        return url[7] != 0;
    return 0;
}

int platform_open_web_page(const char* url)
{
    if (!platform_is_web_address(url))
        return 0;
    const char* argv[] = {"xdg-open", url, nullptr};
    return platform_launch(argv);
}
