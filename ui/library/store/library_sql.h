// Building one SQL statement of the library store as text: quoted texts,
// locale-free numbers and integers, with one flag that records whether
// every piece could be written. Private to the library store.
#pragma once

#include <string>

struct library_sql {
    std::string text;
    bool ok = true; // false once a piece could not be written

    // Appends SQL text as it is.
    library_sql& add(const char* piece);
    // Appends a decimal integer.
    library_sql& integer(int value);
    // Appends a number as util_format_number writes it; a value that is not
    // finite cannot be written and clears `ok`.
    library_sql& number(double value);
    // Appends the text as a literal (empty as NULL), tabs and line breaks
    // turned into blanks first.
    library_sql& quoted(const char* text);
    // As quoted, but an empty or null text becomes '' (alias tags are part
    // of a key and never NULL).
    library_sql& tag(const char* text);
    const char* c_str() const { return text.c_str(); }
};

// Copies `text` with every tab, carriage return and line feed turned into a
// blank; a null text gives the empty text.
std::string library_sql_flat(const char* text);

struct sqlite3;
// Runs a count query through the scalar look-up; 0 on failure.
int library_db_count(sqlite3** db, const char* sql);
