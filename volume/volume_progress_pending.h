// Stand-in for the download progress text until the sheet file code
// brings it.
#pragma once

// Shows the progress of a download of `total_kb` thousand bytes at
// `percent` on `status_window` (a wxWindow, may be null); registered as
// curl_http's percent hook. The stand-in shows nothing.
void volume_get__progress_text(void* status_window, int total_kb, int percent);
