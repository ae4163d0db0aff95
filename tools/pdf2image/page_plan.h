// How one page will be rendered: its size as shown (rotation applied), the
// resolution (the asked one, or the program's own choice by page size,
// lowered for very large pages so that the image stays within the limits
// of the program's image checks), and whether it is black and white.
//
// The page information (explore) and the rendering (extract) work the plan
// out the same way, so the layout file always tells what extract writes.
#pragma once

namespace poppler {
class page;
}

// Resolution used for "-1" on pages up to 12 x 18 inches; larger pages get
// PAGE_DPI_LARGE, which keeps a 24 x 36 inch drawing at 4800 x 7200.
enum {
    PAGE_DPI_SMALL = 300,
    PAGE_DPI_LARGE = 200,
    PAGE_SMALL_AREA = 12 * 18,       // square inches
    PAGE_PIXEL_BUDGET = 144000000,   // most pixels in one rendered page
    PAGE_DPI_MAX = 2400,             // highest resolution accepted on a command line
};

// Colour mode numbers of the command lines.
enum {
    COLOUR_MODE_FORCE_MONO = 3,  // every page black and white
};

// One page's plan.
struct page_plan {
    double width_in;   // page width in inches, as shown (after /Rotate)
    double height_in;
    int dpi;           // resolution of the rendering
    bool scaled;       // dpi was lowered because the page is very large
    bool mono;         // the page is rendered black and white
    int pixel_width;   // size of the rendered image
    int pixel_height;
    bool renderable;   // the image stays within the limits (false only for pages
                       // too large even at 1 dpi)
};

// The resolution for a page of `width_in` x `height_in` inches when
// `asked` dots per inch are asked for (-1: the program's own choice by
// size). Lowered, with *scaled set, until the image has at most
// PAGE_PIXEL_BUDGET pixels and no side longer than the image checks accept.
// Returns the resolution (at least 1, which may still be too much for a
// page thousands of feet long); *scaled is false when unchanged.
int page_plan_dpi(double width_in, double height_in, int asked, bool* scaled);

// The pixel size poppler gives a side of `inches` rendered at `dpi`.
int page_plan_pixels(double inches, int dpi);

// Works out the plan of `page` for the command's resolution argument, all
// but whether it is black and white (mono left false). Returns 1, or 0 when
// the page has no usable size.
int page_plan_size(const poppler::page* page, int asked_dpi, page_plan* plan);

// Whether the page of the sized `plan` is rendered black and white under
// `colour_mode`.
bool page_plan_mono(const poppler::page* page, const page_plan* plan, int colour_mode);

// Works out the plan of `page` for the command's resolution argument and
// colour mode. The black-and-white test renders the page small and looks
// for colour (skipped under COLOUR_MODE_FORCE_MONO). Returns 1, or 0 when
// the page has no usable size.
int page_plan_make(const poppler::page* page, int asked_dpi, int colour_mode, page_plan* plan);

// True when the page shows colour: rendered without smoothing at a small
// resolution, some pixel's channels differ by more than a grey's would.
bool page_plan_has_colour(const poppler::page* page, double width_in, double height_in);
