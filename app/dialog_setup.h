// What the start-up pass does to a window right after loading it, beyond
// the fonts and list columns the manifest gives: sizes measured for the
// drawing code, copies of pictures, bindings of single controls, tab order
// and labels.
#pragma once

#include <string>

struct ui_load_host;
class wxWindow;
struct geom_point;

// The set-up of the window `name`, just loaded into `window`. False with
// `error` naming the control when one is missing. A window whose controls
// are still to come (a shell of the manifest) gets only what needs none.
bool dialog_setup__window(ui_load_host* host, const char* name, wxWindow* window, std::string* error);

// The square drawing size of a canvas: both sides the smaller of the two.
geom_point dialog_setup__square(int width, int height);
