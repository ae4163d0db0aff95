// Benchmark programs that load or draw through the toolkit start it as the
// program does, without a window of their own. Each such program puts
// `wxIMPLEMENT_APP_NO_MAIN(BenchApp);` in the file that holds its main().
#pragma once

#include "app/toolkit_start.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

// The toolkit application of a benchmark program: nothing to set up.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Starts the toolkit and its image handlers, with the program's heap
// settings. Needs an X display (run under
// xvfb-run); false, with a line on standard error, when there is none.
inline bool bench_toolkit_start(int argc, char** argv)
{
    toolkit_start__keep_frame_memory();
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "no display: run under xvfb-run\n");
        return false;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    return true;
}

inline void bench_toolkit_end()
{
    wxEntryCleanup();
}
