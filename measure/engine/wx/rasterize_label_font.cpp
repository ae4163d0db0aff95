// The label font of the drawn labels and of text measurement, in a file of
// its own so that drawing code can take it without the text measurement
// (which tests replace with doubles).
#include "measure/engine/wx/rasterize_text.h"

wxFont rasterize__label_font(int pixels)
{
    return wxFont(wxSize(0, pixels), wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                  wxFONTWEIGHT_NORMAL);
}
