// The toolkit side of bridge_toolkit_image.h.
#include "imaging/bridge_toolkit_image.h"

#include <wx/image.h>

void toolkit_image_destroy(wxImage* image)
{
    delete image;
}
