// Known-distance calibration without its window: the line the user just
// drew on the sheet, how long it is on the drawing and at the provisional
// scale, and the factor that makes it as long as the length the user knows.
#pragma once

// "You just placed a line 2.50 inches long." for a line `pixels` long on a
// sheet of `dpi`: drawing inches with a resolution (centimeters when the
// system is metric and the units are neither "Inches" nor "Feet"), image
// pixels without. The decimal mark follows the locale.
void known_distance_intro(double pixels, int dpi, int system, const char* units, char* out,
                          int size);

// The line's length at the sheet's `factor` (pixels / dpi x factor),
// formatted as the scale fields are and cut to 9 characters.
void known_distance_proposal(double pixels, int dpi, double factor, char* out, int size);

// The factor that makes the line `length` output units long: length per
// drawing inch with a resolution, per image pixel without.
double known_distance_factor(double length, double pixels, int dpi);

// A length the dialog accepts: a positive finite number.
bool known_distance_length_ok(double length);
