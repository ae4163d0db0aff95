// What the Auto-Type dialog calls in the Auto-Type core of the document
// module, which sits above this one (defined in ui/documents, declared
// again here with the same signatures so this layer does not include
// theirs; their headers say what each does).
#pragma once

#include "volume/autotype_ocr_entry.h"

#include <string>

class wxFrame;
class wxImage;
class wxWindow;
struct frame_info;
struct session_info;
struct sheet_images;
struct vector;
struct view;

// The proposed name from the number and description readings
// (autotype_correct.cpp).
std::string autotype_correct_text(bool insert_dash, const char* number, const char* description,
                                  bool fix_case);

// The orientations, fill levels and readings of one sheet's two regions
// (autotype_detect.cpp).
bool autotype_detect_rotation(session_info* s, const wxImage* num_image, const wxImage* desc_image,
                              unsigned dpi, bool orientation_fixed, bool tiff_images,
                              bool phantom_spaces, int* num_orientation, int* desc_orientation,
                              int* num_fill_level, int* desc_fill_level, double* num_confidence,
                              double* desc_confidence, char* num_text, char* desc_text,
                              int text_size, wxFrame* main_frame, wxWindow* parent);

// The two regions cut out of a sheet and prepared for the engine
// (autotype_cut.cpp).
void get_autotype_images(session_info* s, frame_info* f, view* v, sheet_images* images,
                         vector* vec, const double num_offset[2], const double desc_offset[2],
                         wxImage* num_image, wxImage* desc_image);

// A width x height preview of a region image (autotype_images.cpp).
wxImage autotype_make_preview(int width, int height, const wxImage* image, int orientation,
                              double* scale_out);

// One engine run over up to eight region images (autotype_run_ocr.cpp).
bool autotype_run_ocr(session_info* s, int orientation, int fill_level, bool phantom_spaces,
                      const char* name, int count, autotype_ocr_entry* entries, wxWindow* parent);
