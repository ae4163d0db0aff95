// The toolkit side of toolkit_image_valid (bridge_toolkit_image.h).
#include "imaging/bridge_toolkit_image.h"

#include <wx/image.h>

bool toolkit_image_valid(const wxImage* image)
{
    return image && image->IsOk();
}

#include <wx/bitmap.h>

void toolkit_bitmap_destroy(wxBitmap* bitmap)
{
    delete bitmap;
}
