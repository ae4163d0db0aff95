// Escape for the dialogs whose own close button is hidden: the toolkit maps
// Escape only to a shown Cancel or OK button, and such a dialog has
// neither, so Escape would do nothing there.
#pragma once

class wxDialog;

// From now on Escape (without modifier keys) in `dialog` closes it as its
// caption's close box does: the dialog ends with wxID_CANCEL (a dialog with
// an affirmative button clicks that button instead while it is enabled and
// shown). Calling it again for the same dialog changes nothing.
void dialog_escape_closes(wxDialog* dialog);
