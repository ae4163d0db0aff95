// The document types that the program hands to other programs, and the MIME
// type of each. Only these go to a default program: a file name sent by a
// server or a shared project never starts a script, a launcher entry or a
// program just because of its extension.
#pragma once

// The MIME type of a document extension ("pdf", ".xlsx", "DOCX"; an
// optional leading dot; letter case ignored), or null when the extension is
// not a document type. The text is static.
const char* platform_doc_mime_type(const char* extension);
