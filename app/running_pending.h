// Stand-ins for the running program's module (toolbar handlers, suspend)
// until it lands.
#pragma once

#include <cstdint>

struct frame_info;
class KendavorFrame;

// In organizer mode the measuring tools leave the main toolbar.
void toolbar_remove_measure_tools(uint8_t organizer_mode, frame_info* frame);

// Registers the main frame for the system's suspend notifications; the
// result is ignored.
void suspend__register(KendavorFrame* frame);
