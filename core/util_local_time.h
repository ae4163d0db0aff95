// The current local time as text, for trace lines written from any thread.
#pragma once

// Writes the current local date and time as "YYYY-MM-DD hh:mm:ss" into
// `text` (cut to `size`).
void util_local_time_text(char* text, int size);
