// Settling, on one sheet's two region images, which quarter turn makes
// each region read upright and which clean-up the OCR engine reads best,
// by comparing the engine's mean word confidences.
#pragma once

#include <wx/image.h>

class wxFrame;
class wxWindow;
struct session_info;

// Finds the orientation of the number and description regions (or, with
// `orientation_fixed`, reads the two given ones) in one engine pass over
// the test images, then with `tiff_images` their fill levels in a second
// pass over 1-bit Group 4 images at levels 0 and 2 (level 1 being the
// first pass's). Ties go to the smaller orientation. Hands back each
// region's best confidence and text (cut at a character boundary within
// `text_size` bytes). Test files stay in the cache folder. `main_frame`
// (may be null) shows "Detecting Rotation and Text". Failures show
// "Unexpected Auto-Type error (N)" (caption "Kendavor Auto-Type") and
// return false; what was written through the pointers before stays.
bool autotype_detect_rotation(session_info* s, const wxImage* num_image, const wxImage* desc_image,
                              unsigned dpi, bool orientation_fixed, bool tiff_images,
                              bool phantom_spaces, int* num_orientation, int* desc_orientation,
                              int* num_fill_level, int* desc_fill_level, double* num_confidence,
                              double* desc_confidence, char* num_text, char* desc_text,
                              int text_size, wxFrame* main_frame, wxWindow* parent);
