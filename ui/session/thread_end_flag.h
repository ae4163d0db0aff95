// The "thread ended" flag of a background thread. Its functions are
// declared with the shell's thread bridges, which the shell calls to start
// and stop the threads.
#pragma once

#include "app/bridge_threads.h"
