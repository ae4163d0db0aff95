// The toolkit keeps a record per thread (its untranslated strings, its
// logging state) in a list guarded by a lock that it makes on first use,
// from whichever thread asks first. A background thread asks as it starts;
// the main thread first asks when a message it shows has no translation.
// That order is safe (a C++ static guard inside the toolkit orders it), but
// the toolkit is not instrumented, so ThreadSanitizer cannot see the guard
// and reports a race on the lock. Asking on the main thread before a
// background thread starts makes the lock there, and thread creation then
// orders every later use in a way the sanitizer sees.
#pragma once

#include <wx/string.h>
#include <wx/translation.h>

inline void toolkit_thread_info_made_on_main()
{
    // Keeps one empty string in the main thread's record: only the asking
    // matters.
    (void)wxTranslations::GetUntranslatedString(wxString());
}
