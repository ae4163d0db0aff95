// Opening a web page in the desktop's browser. Addresses come from the
// server and the settings, so only web addresses are handed over: any
// other scheme (javascript:, file:, a program name) is refused.
#pragma once

// 1 when `url` begins with "http://" or "https://" (either in any case)
// and has something after the scheme.
int platform_is_web_address(const char* url);

// Starts the desktop's opener ("xdg-open") on `url` when it is a web
// address, through platform_launch. 1 when started, 0 when refused or the
// opener could not be started.
int platform_open_web_page(const char* url);
