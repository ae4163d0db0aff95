// Stand-ins for the symbol pictures of buttons until the symbol images and
// look-up are built: the interfaces they will have, drawn with
// symbol_image_make. Every image returned is new and belongs to the caller
// (delete it).
#pragma once

#include "core/records/rgb_color.h"

#include <wx/string.h>

class wxImage;
struct vector;

// The built-in "Cross, Solid" in `color` on white with a margin, size ×
// size pixels; null on failure.
wxImage* symbol_default_image(rgb_color color, int size);

// A white n × n image; null on failure.
wxImage* image_blank_white(int n);

// Symbol `symbol_index` of the current phase's store in `color` on white
// with a margin, and its name in `*name` (may be null); an index with no
// symbol gives the built-in "Cross, Solid" and its name. Null when no phase
// is current or no store is loaded.
wxImage* symbol_image_from_store(vector* vec, int symbol_index, rgb_color color, int size,
                                 wxString* name);

// The library symbol `symbol_id` of library `source_id` in `color` on
// white with a margin, and its name; null when the library has no such
// symbol.
wxImage* symbol_image_from_library(vector* vec, rgb_color color, int size, wxString* name,
                                   int symbol_id, int source_id);
