// Count symbols as pictures for lists and buttons: a symbol drawn at any
// size in a colour, and the small framed list icons, which are kept in one
// cache for the whole program because list rows ask for them on every
// repaint.
#pragma once

#include "app/bridge_windows.h"
#include "core/records/rgb_color.h"

class wxImage;
class wxString;
struct symbol_def;
struct vector;

// A new size × size image of `symbol` in `color` on `background` (caller
// deletes it), or null when memory ran out. With `margin` the drawing
// keeps about a seventh of the side free around it. The symbol is drawn
// at twice the size and averaged down, which smooths its edges; its
// translucent outlines go first in the colour lightened a third of the way
// from white, then the solid ones; white outlines stay white.
wxImage* symbol_image_make(int size, rgb_color color, rgb_color background,
                           const symbol_def* symbol, bool margin);

// A new size × size image of the built-in "Cross, Solid" in `color` on
// white, with margin; null when memory ran out.
wxImage* symbol_default_image(rgb_color color, int size);

// A new n × n image, all white; null for n below 1.
wxImage* image_blank_white(int n);

// A new size × size image, in `color` on white with margin, of symbol
// `index` of the current phase's store, and its name in *name (when
// given). An index with no symbol gives the built-in "Cross, Solid" and
// its name. Null when no phase is current or no store is loaded.
wxImage* symbol_image_from_store(vector* vec, int index, rgb_color color, int size,
                                 wxString* name);

// The same for the library symbol with `symbol_id` and `source_id`; null
// when the library has no such symbol.
wxImage* symbol_image_from_library(vector* vec, rgb_color color, int size, wxString* name,
                                   int symbol_id, int source_id);

// The cached 15 × 15 list icon (owned by the cache; callers borrow it) of
// the symbol at `symbol_index` of the current phase's store (`from_store`)
// or of the library, in `color` with a black frame; a black-framed swatch
// of the colour when the index is negative. Null when no phase is current,
// no store is loaded, no such symbol exists or memory ran out. Icons are
// found again by the symbol's checksum and the colour, so equal symbols of
// any id share one.
const wxImage* symbol_list_icon(bool from_store, vector* vec, int symbol_index, rgb_color color);

// symbol_list_icons_free (deleting the cached list icons at closing) is
// declared with the shell's window bridges.

// The number of cached list icons.
int symbol_list_icon_count();
