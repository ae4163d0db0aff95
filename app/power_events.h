// Suspend: the system's "going to sleep" notification reaches the main
// frame through a small interface, so tests can raise it directly. On
// Linux the source is logind's PrepareForSleep signal over D-Bus, with a
// delay inhibitor held until the open project is checked in.
#pragma once

#include "app/frame_records.h"

class KendavorFrame;

// What the frame does when the system is about to sleep: logs it, checks
// the project in, refreshes the toolbar and ends the window-modal dialogs
// one per main-timer tick, after which the main window closes.
void power_events_on_suspend(frame_records* r);

// Where the suspend handler finds the records of the frame it acts for.
typedef frame_records (*power_records_source)(void* data);
// Listens for PrepareForSleep, handing the suspend to power_events_on_suspend
// with the records `source(data)` gives. 1 when listening, else 0.
int power_events_listen(power_records_source source, void* data);

// Listens for logind's PrepareForSleep on the system bus (or the bus at
// $KENDAVOR_POWER_BUS_ADDRESS) for `frame`, holding a delay inhibitor that
// is released once the suspend has been handled. Returns 1 when listening,
// 0 when no bus or logind is reachable (the program runs on without).
int suspend__register(KendavorFrame* frame);
// Stops listening and releases the inhibitor (the close handler; tests).
void suspend__unregister();
