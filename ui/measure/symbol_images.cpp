// Symbol pictures and the program's cache of symbol list icons.
#include "ui/measure/symbol_images.h"

#include "ui/library/store/library_edit.h"

#include "core/geom_fill.h"
#include "core/records/vector.h"
#include "core/records/vector_saved.h"
#include "core/util_array.h"
#include "imaging/rasterizer.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "measure/model/bridge_library.h"
#include "ui/library/store/library_edit.h"

#include <cstdlib>
#include <cstring>
#include <wx/image.h>
#include <wx/string.h>

namespace {

// Draws symbols into new images by filling their outlines at double size and averaging down, and
// keeps finished list icons in a growing array. The picture functions resolve a symbol_def from
// the current store, the library or the built-in cross, then hand it to symbol_image_make.
// symbol_list_icon searches the array first and draws only on a miss. Pictures belong to the
// caller, while icons stay owned by the array until symbol_list_icons_free deletes them.
const int k_icon_size = 15;
const rgb_color k_white{255, 255, 255};

// Colour and checksum together are the key that symbol_list_icon searches for.
struct icon_entry {
    int r, g, b;
    char checksum[VS_CKSUM_SIZE];  // "" for a plain colour swatch
    wxImage* image;
};

// The array is released with free, which runs no destructors, so entries must stay plain data and
// their images are deleted one by one first.
icon_entry* g_icons = nullptr;
int g_icon_count = 0;
int g_icon_capacity = 0;

// Adds the outlines of pass `fill` (1 translucent, 0 solid) of `symbol`,
// drawn `extent` pixels across about `center`.
void add_pass(fill_set* set, const symbol_def* symbol, int fill, int extent, int center,
              rgb_color color)
{
    // When symbol__scaled_copy returns zero the pass adds nothing, and the picture is made without
    // it.
    symbol_def scaled;
    if (symbol__scaled_copy(symbol, fill, extent, &scaled))
        rasterizer__add_symbol(&scaled, fill, geom_point{center, center}, false, false, 0, color,
                               set);
}

// Writes coordinates 0 to 14 on all four edges in one loop, so the image must be at least
// k_icon_size on each side.
void frame_black(wxImage* image)
{
    const int last = k_icon_size - 1;
    for (int i = 0; i < k_icon_size; i++) {
        image->SetRGB(i, 0, 0, 0, 0);
        image->SetRGB(i, last, 0, 0, 0);
        image->SetRGB(0, i, 0, 0, 0);
        image->SetRGB(last, i, 0, 0, 0);
    }
}

} // namespace

wxImage* symbol_image_make(int size, rgb_color color, rgb_color background,
                           const symbol_def* symbol, bool margin)
{
    if (size < 1 || !symbol)
        return nullptr;
    // Size 15 gives a 30-pixel drawing with its centre at 15, which is why add_pass gets plain
    // size as the center.
    const int d = 2 * size;
    wxImage big(d, d, false);
    if (!big.IsOk())
        return nullptr;
    unsigned char* pixels = big.GetData();
    for (int i = 0; i < d * d; i++) {
        pixels[3 * i] = background.r;
        pixels[3 * i + 1] = background.g;
        pixels[3 * i + 2] = background.b;
    }
    // For size 60 with margin this is (int)103.2 = 103 of 120 pixels, leaving about 8 free on each
    // side, or 4 after the reduction.
    const int extent = margin ? (int)(1.72 * size) : d;
    fill_set* set = geom_fill_create(nullptr, d, geom_point{0, 0});
    fill_row* row = geom_fill_row_create(d);
    if (set && row) {
        add_pass(set, symbol, 1, extent, size, rasterizer__lightened(color));
        add_pass(set, symbol, 0, extent, size, color);
        // Rows without crossings are skipped and keep the background written above.
        for (int y = 0; y < d; y++)
            if (geom_fill_row_crossings(set, y, row))
                geom_fill_row_paint(row, pixels + (size_t)y * d * 3, false);
    }
    // Both are released before the null test, so that one successful creation is not leaked when
    // the other failed.
    geom_fill_row_destroy(row);
    geom_fill_destroy(set);
    if (!set || !row)
        return nullptr;
    wxImage* out = new wxImage(big.Scale(size, size, wxIMAGE_QUALITY_BOX_AVERAGE));
    if (!out->IsOk()) {
        delete out;
        return nullptr;
    }
    return out;
}

wxImage* symbol_default_image(rgb_color color, int size)
{
    symbol_def cross;
    if (!meas_modify__symbol_cross_solid(&cross))
        return nullptr;
    return symbol_image_make(size, color, k_white, &cross, true);
}

wxImage* image_blank_white(int n)
{
    if (n < 1)
        return nullptr;
    auto* image = new wxImage(n, n, false);
    if (!image->IsOk()) {
        delete image;
        return nullptr;
    }
    // The cast comes first so that the whole product is computed in size_t and not in int.
    memset(image->GetData(), 255, (size_t)n * n * 3);
    return image;
}

wxImage* symbol_image_from_store(vector* vec, int index, rgb_color color, int size,
                                 wxString* name)
{
    const vector_saved* store = meas_modify__current_store(vec);
    if (!store)
        return nullptr;
    symbol_def symbol;
    // A negative index goes straight to the cross without reading the store.
    if (index < 0 || !vector_saved__get_symbol(store, index, &symbol)) {
        if (!meas_modify__symbol_cross_solid(&symbol))
            return nullptr;
    }
    if (name)
        *name = wxString::FromUTF8(symbol.name);
    return symbol_image_make(size, color, k_white, &symbol, true);
}

wxImage* symbol_image_from_library(vector* vec, rgb_color color, int size, wxString* name,
                                   int symbol_id, int source_id)
{
    symbol_def symbol;
    if (!library__get_symbol_by_id(vec, symbol_id, source_id, &symbol))
        return nullptr;
    if (name)
        *name = wxString::FromUTF8(symbol.name);
    return symbol_image_make(size, color, k_white, &symbol, true);
}

const wxImage* symbol_list_icon(bool from_store, vector* vec, int symbol_index, rgb_color color)
{
    // This also holds for library symbols and swatches: without a loaded store, even an icon
    // already cached is not returned.
    if (!vec || vec->current_phase < 0 || !vec->phase_stores ||
        !vec->phase_stores[vec->current_phase])
        return nullptr;
    // Left unfilled for a swatch, so it may be read only when swatch is false.
    symbol_def symbol;
    const bool swatch = symbol_index < 0;
    if (!swatch) {
        const int found = from_store
            ? vector_saved__get_symbol(vec->phase_stores[vec->current_phase], symbol_index, &symbol)
            : library__get_symbol(vec, symbol_index, &symbol);
        if (!found)
            return nullptr;
    }
    const char* checksum = swatch ? "" : symbol.checksum;
    for (int i = 0; i < g_icon_count; i++) {
        const icon_entry& e = g_icons[i];
        if (e.r == color.r && e.g == color.g && e.b == color.b &&
            strncmp(e.checksum, checksum, VS_CKSUM_SIZE) == 0)
            return e.image;
    }
    wxImage* image = nullptr;
    if (swatch) {
        image = new wxImage(k_icon_size, k_icon_size, false);
        if (image->IsOk())
            image->SetRGB(wxRect(0, 0, k_icon_size, k_icon_size), color.r, color.g, color.b);
    } else {
        image = symbol_image_make(k_icon_size, color, k_white, &symbol, true);
    }
    // Room is reserved before g_icon_count grows, so a failure leaves the cache as it was and only
    // the new image has to be deleted.
    if (!image || !image->IsOk() ||
        !util_array_reserve(g_icon_count + 1, &g_icons, &g_icon_capacity)) {
        delete image;
        return nullptr;
    }
    // Framed after drawing, so the border lies over the symbol's edge pixels.
    frame_black(image);
    icon_entry& e = g_icons[g_icon_count++];
    e.r = color.r;
    e.g = color.g;
    e.b = color.b;
    // Zeroing first and copying one byte less than the field keeps the text terminated.
    memset(e.checksum, 0, sizeof e.checksum);
    strncpy(e.checksum, checksum, sizeof e.checksum - 1);
    e.image = image;
    return image;
}

// Pointers handed out by symbol_list_icon dangle after this call. Resetting the array, count and
// capacity together lets the cache fill again from empty.
void symbol_list_icons_free()
{
    for (int i = 0; i < g_icon_count; i++)
        delete g_icons[i].image;
    free(g_icons);
    g_icons = nullptr;
    g_icon_count = 0;
    g_icon_capacity = 0;
}

int symbol_list_icon_count()
{
    return g_icon_count;
}
