// What the process sets before the toolkit opens the display.
#pragma once

#include <cstdlib>
#include <malloc.h>

// Nothing in the program draws with OpenGL, yet GTK loads and probes the GL
// driver when it opens an X display (to pick visuals for GL areas), and that
// takes about half a second of every start. A user's own GDK_GL setting is
// kept. Call before the toolkit starts.
inline void toolkit_start__skip_gl_probe()
{
    setenv("GDK_GL", "disable", 0);
}

// Sheet frames, their shortcut copies and the bitmaps made from them are a
// few megabytes each and are freed and made again at every regeneration.
// By default the C library maps such blocks afresh or hands the freed heap
// top back to the system, so every regeneration faults its buffers in page
// by page, and on a virtual machine those faults cost far more than the
// drawing itself. Blocks up to 32 MB come from the heap, and up to 64 MB of
// freed heap top is kept for the next regeneration; whole-sheet images are
// larger and are still mapped and returned on their own. Call before the
// toolkit starts.
inline void toolkit_start__keep_frame_memory()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
