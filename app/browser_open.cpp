// Opening a web address in the default browser, through the launcher.
#include "app/browser_open.h"

#include "core/bridge_busy_cursor.h"
#include "core/platform_launch.h"

#include <strings.h>

int browser_open_url(const char* url)
{
    if (!url || (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0 &&
                 strncasecmp(url, "mailto:", 7) != 0))
        return 0;
    const char* argv[] = {"xdg-open", url, nullptr};
    bridge_busy_cursor_begin();
    int started = platform_launch(argv);
    bridge_busy_cursor_end();
    return started;
}
