// The program's title for message boxes, until the shell defines it.
#pragma once

// The title, then " - " and `text` when given; a static buffer of 256
// bytes the caller copies before the next call.
const char* app_title(int title_flag, const char* text);
