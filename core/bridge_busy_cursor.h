// The toolkit's busy cursor, for core work that keeps the user waiting.
//
// Declared here so that the core can show it without seeing toolkit
// headers; implemented on the toolkit side (core/wx).
#pragma once

// Shows the busy cursor (calls nest: each begin needs its end).
void bridge_busy_cursor_begin();
// Ends one begin.
void bridge_busy_cursor_end();
