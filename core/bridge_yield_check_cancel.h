// Letting the toolkit process its pending events from inside a long
// transfer, so that the user can ask to cancel it.
//
// Declared here so that the core can call it without seeing toolkit
// headers; the application implements it, and core tests link a recording
// double instead.
#pragma once

// Processes the pending events once and returns non-zero when the user has
// asked to cancel the running download, else 0. GUI thread only.
int yield_check_cancel();
