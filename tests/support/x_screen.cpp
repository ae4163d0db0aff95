// Reading the screen's pixels on a connection of this test's own.
#include "tests/support/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

namespace {

// The connection to the X server that DISPLAY names now, opened again
// when DISPLAY names another server.
Display* screen_display()
{
    static Display* display = nullptr;
    static std::string opened_for;
    const char* name = getenv("DISPLAY");
    const std::string wanted = name ? name : "";
    if (display && wanted != opened_for) {
        XCloseDisplay(display);
        display = nullptr;
    }
    // A failed open leaves `display` null, so the next call tries again even when the name is
    // unchanged.
    if (!display) {
        display = XOpenDisplay(nullptr);
        opened_for = wanted;
    }
    return display;
}

// The position of the lowest set bit of `mask` and the bits it spans.
void mask_shift(unsigned long mask, int* shift, int* bits)
{
    *shift = 0;
    *bits = 0;
    // Without this return a zero mask would keep the first loop below running forever, as shifting
    // never brings up a set bit.
    if (!mask)
        return;
    // For mask 0xf800 the first loop shifts 11 times and the second counts 5 bits.
    while (!(mask & 1)) {
        mask >>= 1;
        ++*shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++*bits;
    }
}

// The 8-bit channel of `pixel` under `mask`.
unsigned char channel(unsigned long pixel, int shift, int bits)
{
    if (bits == 0)
        return 0;
    const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
    // Wide channels drop their low bits, narrow ones are stretched so that the largest value
    // becomes 255: with 5 bits, 31 gives 255 and 16 gives 131; with 10 bits, 1023 >> 2 gives 255.
    return (unsigned char)(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
}

} // namespace

bool x_screen_size(int* width, int* height)
{
    Display* display = screen_display();
    XWindowAttributes attributes;
    if (!display || !XGetWindowAttributes(display, DefaultRootWindow(display), &attributes))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool x_screen_pixels(int x, int y, int width, int height, std::vector<unsigned char>* rgb)
{
    Display* display = screen_display();
    if (!display || width <= 0 || height <= 0)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    // The rectangle is checked first because XGetImage answers one outside the root window with a
    // BadMatch error, which Xlib's default handler meets by ending the program.
    if (!XGetWindowAttributes(display, root, &attributes) || x < 0 || y < 0 ||
        x + width > attributes.width || y + height > attributes.height)
        return false;
    XImage* image = XGetImage(display, root, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    // The masks hold for the whole image, so shifts and widths are worked out once, before the
    // loops.
    int rs, rb, gs, gb, bs, bb;
    mask_shift(image->red_mask, &rs, &rb);
    mask_shift(image->green_mask, &gs, &gb);
    mask_shift(image->blue_mask, &bs, &bb);
    // `rgb` is touched only once the image is there, so a false return leaves it as it was. The
    // cast comes first so that the product is computed in size_t, not int.
    rgb->resize((size_t)width * height * 3);
    unsigned char* out = rgb->data();
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            const unsigned long pixel = XGetPixel(image, column, row);
            *out++ = channel(pixel, rs, rb);
            *out++ = channel(pixel, gs, gb);
            *out++ = channel(pixel, bs, bb);
        }
    // Frees the pixel data along with the image structure; the caller keeps only the copy in
    // `rgb`.
    XDestroyImage(image);
    return true;
}
