// Whether Ctrl alone is held on the keyboard, for core code that handles a
// typed key without the toolkit's key event (the canvas keys). The toolkit
// side implements it (core/wx); core tests link a scripted double.
#pragma once

// True while Ctrl is held without Shift, Alt or Meta.
bool bridge_ctrl_alone();
