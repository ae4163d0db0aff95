// The Peek window's unloading for programs that link the session and the
// project store without the application shell: they make no Peek window.
#include "app/peek_calls.h"

void peek_unload_and_hide(wxFrame*) {}
