// Document names on the toolkit: cutting and setting the document
// extension of a name, and the MIME type an upload declares for a file.
#pragma once

#include <wx/string.h>

// Tries ".jpg", ".kdi", ".tif", ".pdf", ".png", ".JPG", ".KDI", ".TIF",
// ".PDF", ".PNG" once each in this order and removes every one the name
// ends with at that moment (a.pdf.jpg -> a, a.jpg.pdf -> a.jpg; .Pdf
// stays).
void util_wx_strip_doc_extension(wxString& name);

// Strips the document extension, then appends `extension` (with its dot,
// UTF-8) unless the name already ends with it.
void util_wx_set_extension(wxString& name, const char* extension);

// 1 and the MIME type of `extension` (no dot; letter case ignored: tif,
// tiff, jpg, jpeg, kdi, png, pdf) in `mime`; 0 and `mime` untouched for
// any other extension.
int util_wx_mime_type(const wxString& extension, wxString& mime);
