// Ending an open dialog from code that runs outside its own handlers (the
// main timer's deferred actions).
#pragma once

// Ends the shown modal dialog whose window name is `name` with `code`.
// Returns 1 when one was ended, -1 when such a dialog is shown but has not
// entered its modal loop yet or another dialog is still open over it (try
// again later), 0 when none is shown.
int dialog_end_by_name(const char* name, int code);
