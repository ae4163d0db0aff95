// Releasing a toolkit image from plain code, which holds it only as an
// opaque pointer. Implemented on the toolkit side (imaging/wx); core tests
// link a recording double.
#pragma once

class wxImage;

// Destroys `image` (allocated with new); null is ignored.
void toolkit_image_destroy(wxImage* image);

// True when `image` is not null and valid.
bool toolkit_image_valid(const wxImage* image);

class wxBitmap;
// Destroys `bitmap` (allocated with new); null is ignored.
void toolkit_bitmap_destroy(wxBitmap* bitmap);
