// The program's icon, drawn in memory: a sheet with a measured outline.
#pragma once

#include <wx/icon.h>

// The 300 x 300 icon of the main and Peek windows.
wxIcon program_icon();
