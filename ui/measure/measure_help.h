// Help pages of the measuring windows: a page under the web origin (the
// setting "/Server/WebOrigin") opened in the default browser.
#pragma once

struct session_info;

// Opens the page at `path` (such as "/help_topics/measurescale.php") under
// the web origin, the address passed through the translation look-up.
// False without a web origin or when the browser could not be started.
bool measure_help_open(const session_info* s, const char* path);
