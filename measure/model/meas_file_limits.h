// The limits the measurement file reader puts on texts, and the functions
// that bring a record within them. The store's fields are wider than these
// limits; a text beyond them, or a line break in a one-line text, would
// make the next load of the file fail. The writer applies them to what it
// writes, and the places where texts enter the store apply them to the
// record, so that a store always writes a file that loads again.
#pragma once

#include "core/records/vector_saved.h"

// Longest texts the reader accepts, in bytes.
enum {
    MEAS_LIMIT_SCALE_UNITS = 12,  // longer scale units are read as "invalid"
    MEAS_LIMIT_LOCATION = 123,
    MEAS_LIMIT_WORK_TYPE = 207,
    MEAS_LIMIT_GROUP_UNITS = 12,
    MEAS_LIMIT_VARIABLE = 27,     // line width and factor variables
    MEAS_LIMIT_VALUES = 483,
    MEAS_LIMIT_ITEM_NUM = 60,
    MEAS_LIMIT_DESCRIPTION = 250, // item descriptions and generic descriptions
    MEAS_LIMIT_VAR_DESC = 400,
    MEAS_LIMIT_ITEM_UNITS = 20,   // raw units and output units, at least 1
    MEAS_LIMIT_RAW_WHAT = 25,
    MEAS_LIMIT_ANNOT_TITLE = 29,
    MEAS_LIMIT_ANNOT_TEXT = 2000, // once its line breaks are written as "\n"
    MEAS_LIMIT_URL = 2047,
    MEAS_LIMIT_URL_DESC = 403,
    MEAS_LIMIT_SYMBOL_NAME = 123
};

// Keeps `text` on one line within `max_bytes`: carriage returns and line
// feeds become blanks, and a longer text is cut, never inside a character.
void meas_limits__fit_line(char* text, int max_bytes);

// Brings an annotation text (which may hold line breaks) within the file's
// limit: CR LF and lone CRs become line feeds, and the text is cut where
// its written form (each line feed as "\n") would pass 2,000 bytes, never
// inside a character. In place; a null text is ignored.
void meas_limits__fit_annot_text(char* text);

// Apply the limits to every text of a record the file holds.
void meas_limits__fit_group(measure_group* group);
void meas_limits__fit_item(measure_item* item);
void meas_limits__fit_generic(generic_desc* generic);
void meas_limits__fit_annot(saved_annot* annot);
