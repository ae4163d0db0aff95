// Opening a web address in the desktop's default browser.
#pragma once

// Hands `url` to the desktop's opener when it is an http, https or mailto
// address (any other scheme is refused). 1 when the opener was started.
int browser_open_url(const char* url);
