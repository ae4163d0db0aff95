// A colour as three integers, each 0 to 255.
#pragma once

struct rgb_color {
    int r;
    int g;
    int b;
};
