// The rules of the fixed row spacing dialog, apart from the window. A row
// spacing is typed in the units of the sheet's scale (centre to centre)
// and must span at least 5 screen pixels at the zoom the row is drawn at.
// `factor` is the scale's units per inch, `dpi` the sheet image's pixels
// per inch and `zoom` the view's zoom.
#pragma once

// The spacing of 5 screen pixels in sheet units plus 0.01: a remembered
// spacing below it is not offered; the minimum shown is this + 0.01.
double fixed_space__threshold(double zoom, double dpi, double factor);

// The spacing of the field's text in sheet units; 0 when the text is not
// wholly a number or the number is negative.
double fixed_space__read(const char* text);

// The spacing `spacing` (sheet units) in sheet-image pixels when it spans
// at least 5 screen pixels (exactly 5 is accepted), else 0.
double fixed_space__pixels(double spacing, double factor, double dpi, double zoom);

// Whether the remembered spacing `last` is offered: above 0 and at least
// the threshold.
bool fixed_space__offer_last(double last, double threshold);
