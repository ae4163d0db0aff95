// Least stand-ins of the button pictures of symbols (symbol_images_pending.h).
#include "ui/measure/symbol_images_pending.h"

#include "core/records/vector.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"
#include "ui/library/store/library_edit.h"
#include "ui/measure/symbol_images.h"

#include <wx/image.h>

namespace {

// Makes new symbol pictures by resolving a symbol_def from the store, the library or the built-in
// cross and passing it to draw, which leaves the painting to symbol_image_make. When no symbol can
// be resolved, the functions return null before draw, so the caller's name stays untouched.
const rgb_color k_white = {255, 255, 255};

// The name is written before drawing, so it can be set even when the returned image is null.
wxImage* draw(const symbol_def* symbol, rgb_color color, int size, wxString* name)
{
    if (name)
        *name = wxString::FromUTF8(symbol->name);
    return symbol_image_make(size, color, k_white, symbol, true);
}

} // namespace

wxImage* symbol_default_image(rgb_color color, int size)
{
    symbol_def cross;
    if (!meas_modify__symbol_cross_solid(&cross))
        return nullptr;
    return draw(&cross, color, size, nullptr);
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
    // The image was created without clearing, so its pixels are undefined until this fill.
    image->SetRGB(wxRect(0, 0, n, n), 255, 255, 255);
    return image;
}

wxImage* symbol_image_from_store(vector* vec, int symbol_index, rgb_color color, int size,
                                 wxString* name)
{
    if (!vec || vec->current_phase < 0 || !vec->phase_stores ||
        !vec->phase_stores[vec->current_phase])
        return nullptr;
    symbol_def symbol;
    // The cross is built only when the store lookup fails; null follows when both fail.
    if (!vector_saved__get_symbol(vec->phase_stores[vec->current_phase], symbol_index, &symbol) &&
        !meas_modify__symbol_cross_solid(&symbol))
        return nullptr;
    return draw(&symbol, color, size, name);
}

wxImage* symbol_image_from_library(vector* vec, rgb_color color, int size, wxString* name,
                                   int symbol_id, int source_id)
{
    symbol_def symbol;
    if (!library__get_symbol_by_id(vec, symbol_id, source_id, &symbol))
        return nullptr;
    return draw(&symbol, color, size, name);
}
