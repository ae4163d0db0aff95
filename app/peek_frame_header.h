// The Peek window's class, for the generated dispatch code (one place to
// change should the Peek window's class move).
#pragma once

#include "app/peek_frame.h"
