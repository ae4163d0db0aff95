// Texts of a loaded window that begin with blanks, put back as the
// manifest gives them. The toolkit's XML reader drops a piece of text that
// is only blanks, and its reader splits text where its read buffer ends: a
// label or list item that starts with blanks and straddles that point loses
// them (which one depends on where the document's bytes fall).
#pragma once

class wxWindow;

// For every control of manifest window `name` inside `window` whose label
// or items begin with blanks: where the loaded text is the manifest's text
// without some of those blanks, sets the manifest's (translated) text.
void dialog_load__restore_leading_blanks(wxWindow* window, const char* name);
