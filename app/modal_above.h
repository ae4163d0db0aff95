// Keeps an open modal dialog above the window it belongs to. A window
// manager that takes the main window in late (it is shown at start only a
// moment before the project's first dialog) may stack and activate it over
// that dialog, which then waits half hidden while the main window takes no
// input. When the window is activated while a modal dialog is open, the
// innermost one is raised again.
#pragma once

class wxTopLevelWindow;

void modal_above__install(wxTopLevelWindow* window);
