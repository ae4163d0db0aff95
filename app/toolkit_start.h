// What the process sets before the toolkit opens the display.
#pragma once

#include <cstdlib>

// Nothing in the program draws with OpenGL, yet GTK loads and probes the GL
// driver when it opens an X display (to pick visuals for GL areas), and that
// takes about half a second of every start. A user's own GDK_GL setting is
// kept. Call before the toolkit starts.
inline void toolkit_start__skip_gl_probe()
{
    setenv("GDK_GL", "disable", 0);
}
