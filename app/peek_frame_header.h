// The Peek window's class, for the generated dispatch code (one place to
// change when the Peek module replaces its stand-in).
#pragma once

#include "app/peek_frame.h"
