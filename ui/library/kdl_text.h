// The library exchange text: the own library as one header line naming 22
// columns and one tab-separated line per own entry and own alias, for the
// clipboard and .kdl files; and reading such a text back as own entries.
// Texts are UTF-8; line ends written are "\n".
#pragma once

#include <string>

struct session_info;
struct sqlite3;
struct vector;
class wxWindow;

// Replaces `text` with the header line (no line end).
void kdl_text__header(std::string* text);

// Replaces `text` with the exchange text of the own library: the header,
// then the own entries and the own aliases in tag order. A failed query or
// an unreadable row ends the text after the lines written so far. Tabs and
// line breaks inside values are written as blanks.
void kdl_text__write(sqlite3** db, vector* vec, std::string* text);

// Reads line `line_number` (0 is the header) of an exchange text and saves
// an entry line quietly as an own entry, alias or update. *changed is set
// to 1 when the save stored something, else 0. Unknown symbol names are
// appended to `unmatched` (", " between them). true when accepted; false
// when refused, after its one message (caption "Kendavor") over `parent`.
bool kdl_text__import_line(const char* line, int line_number, sqlite3** db, vector* vec,
                          int* changed, std::string* unmatched, wxWindow* parent);

// Reads a whole exchange text as kdl_text__import does, checking every
// line without storing anything. 0 when every line would be accepted; else
// the number of the first refused line (-1 for the header or a text
// without lines), after the refusal's message over `parent`.
int kdl_text__check(const std::string& text, vector* vec, wxWindow* parent);

// What one import did.
struct kdl_import_result {
    int processed;       // accepted lines, the header included
    int added;           // lines that added or updated entries
    bool refused;        // a line was refused and ended the import
    bool reloaded;       // the library was uploaded, unloaded and loaded again
    bool upload_failed;  // the changes could not be uploaded and stay only here
};

// Reads a whole exchange text (LF, CR LF or CR line ends; a leading
// "layer_num (int)\t" column dropped), line by line until a line is
// refused. When anything was added: uploads the library, unloads and loads
// every library again and refills the list of `library_window`; when the
// upload fails the library is kept as it is and the user is told. Shows
// the summary over `parent` unless a line was refused.
kdl_import_result kdl_text__import(session_info* session, vector* vec, const std::string& text,
                                   wxWindow* main_frame, wxWindow* library_window,
                                   wxWindow* parent);
