// The rules of an internet project's external documents, without a window:
// a document's extension, which addresses go to the web browser, and which
// files may go to their default program.
#pragma once

#include <string>

// The extension of a document address: "." and 1 to 4 letters or digits at
// the end of its last path segment (before any "?" or "#"), lower case; ""
// when it has none (an address ending in "|dwg" or "/pdf" has none).
std::string external_doc__extension(const char* address);

// `extension` with a leading dot ("dwg" and ".dwg" give ".dwg"; "" stays "").
std::string external_doc__dotted(const char* extension);

// Whether `address` may be opened in the web browser: http and https only.
bool external_doc__browser_address(const char* address);

// Whether a file of `extension` may be opened with the system's default
// program: document types only (never a script or a launcher entry).
bool external_doc__default_program(const char* extension);
