// The stack of modal dialogs open right now, innermost last. Every modal
// loop the toolkit runs (dialogs shown modally or window-modally, message
// boxes) enters it and leaves it, so the innermost one is always known: on
// GTK only the innermost modal loop can be ended (ending an outer dialog
// hides it but its loop never returns and its close handler never runs).
#pragma once

class wxDialog;

// Starts keeping the stack (once per run; later calls do nothing).
void modal_stack__install();

// The innermost modal dialog, or null when none is open.
wxDialog* modal_stack__innermost();

// How many modal dialogs are open.
int modal_stack__depth();
