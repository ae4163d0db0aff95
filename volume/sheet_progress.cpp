// The download progress text of the status bar.
#include "volume/sheet_files.h"

#include "core/bridge_status_text.h"
#include "core/util_string.h"

#include <string>

void volume_get__format_progress(int total_kb, int percent, char* text, int size)
{
    if (!text || size < 1)
        return;
    std::string line = "Downloading file from server ";
    if (total_kb > 16499) {
        // A marker that runs across the bar as the share grows.
        int steps = (percent * 4) % 75;
        line.append((size_t)steps * 2, ' ');
        line += ">>>>>";
    } else if (total_kb >= 110) {
        int marks = total_kb / 110;
        int filled = percent * marks / 100;
        for (int i = 0; i < marks; i++)
            line += i <= filled ? "=" : "--";
    }
    util_strncpy(text, line.c_str(), size < 801 ? size : 801);
}

void volume_get__progress_text(void* status_window, int total_kb, int percent)
{
    char text[801];
    volume_get__format_progress(total_kb, percent, text, sizeof text);
    bridge_status_text_now(static_cast<wxFrame*>(status_window), text);
}
