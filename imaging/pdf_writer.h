// The PDF writer: sheet images exported as PDF 1.4 documents of one image
// per page, a colour page as a JPEG (DCT) stream and a black-and-white page
// as a CCITT Group 4 stream, each page the size of its image at its
// resolution and turned by quarter turns through the image matrix, with an
// optional flat outline of one entry per titled page.
//
// The text is written with POSIX writes to a temporary file beside the
// target, renamed over it only when the document is complete (a writer
// killed or stopped by a full disk leaves the old file as it was); every
// byte is counted, so the cross-reference table holds the true offsets
// without the file ever being re-read. Compressed page images are made in
// temporary files inside a private folder (mode 0700) that the writer makes
// at open and removes at close. Calling order: open with the number of
// pages, add exactly that many pages, close. Nothing here shows or logs a
// message: callers report.
#pragma once

#include "core/util_file_replace.h"

#include <cstddef>
#include <cstdint>

struct rle_rgb_image;

// One entry of the flat outline.
struct pdf_outline_entry {
    int32_t page_object;  // object number of the page it opens
    char title[201];      // up to 200 bytes, cut by a bounded copy
};

// How a page's image is compressed.
enum pdf_image_compression {
    PDF_IMAGE_GROUP4 = 1,  // one bit, CCITT Group 4 (min-is-black, light bits set)
    PDF_IMAGE_JPEG = 2,    // 8 bits, 3 samples, YCbCr
};

// The image state of the page being written.
struct pdf_page_image {
    uint32_t width, height;        // pixels
    uint16_t bits_per_component;   // 1 or 8
    uint16_t samples_per_pixel;    // 1 or 3
    uint16_t photometric;          // TIFF code: 1 min-is-black, 6 YCbCr
    int32_t compression;           // pdf_image_compression
    int32_t jpeg_quality;          // 88
    bool rgb;                      // colour kind: RGB, else grey
    int32_t orientation;           // TIFF code 1, 3, 6 or 8; 0 before the first page
    float resolution[2];           // dots per inch, x and y
    float media_box[4];            // page box in points
    float matrix[6];               // image matrix a b c d e f
};

// An open PDF being written. Allocated zero-filled by pdf_writer_open and
// freed by pdf_writer_close; the caller never frees it otherwise.
struct pdf_writer {
    int32_t error;             // 1 after any failure: pages refused, close writes nothing
    uint64_t bytes_written;    // offset of the next byte
    uint32_t page_count;       // most pages, announced at open
    uint32_t pages_written;
    uint64_t* xref;            // offset of object n at index n - 1 (64-bit: files above 4 GiB)
    uint32_t xref_capacity;    // 3 + 7 * page count, plus 3 with outlines
    uint32_t object_count;     // objects numbered so far
    uint32_t catalog_object, outlines_object, info_object, pages_object;
    uint64_t xref_offset;      // offset of the "xref" keyword
    uint16_t version[2];       // 1 and 4
    float default_resolution[2];  // 300 x 300, for pages given dpi 0
    bool with_outlines;
    pdf_outline_entry* outline_entries;  // page count entries
    int32_t outline_count;     // entries collected
    int file;                  // output file descriptor (the replacement's), -1 when closed
    char scratch_folder[1024]; // private folder of the temporary files
    pdf_page_image page;       // the page being written
    util_replacement replacement; // the temporary file that becomes the target at close
    char target[4096];         // the path given at open
};

// Starts the PDF that will replace `path` at close (a new file gets mode
// 0600 less the umask, an existing one keeps its mode) for
// at most `page_count` pages and writes the header, the catalog and the
// information dictionary with `producer` (null counts as empty).
// `with_outlines` collects one outline entry per titled page. Returns the
// new writer (freed by pdf_writer_close), or null when the file or the
// private folder cannot be made or memory fails (nothing is left behind;
// any file at `path` is untouched).
pdf_writer* pdf_writer_open(const char* path, uint32_t page_count, const char* producer,
                            bool with_outlines);

// Adds the next page from `pixels`: `height` rows of `width` pixels of
// `bits` 8 (grey) or 24 (red, green, blue), rows unpadded. With `one_bit`
// the page is black and white (a pixel is light when grey >= 128 or red +
// green + blue >= 382) in Group 4, else a JPEG at quality 88. `dpi` 0 means
// 300; `quarter_turns` 0 to 3 clockwise (another value keeps the previous
// page's turn). `title` (null or empty: none) becomes an outline entry.
// 1 when the page was written; 0 (and the writer in error) for a missing
// writer, a page beyond the announced count or any failure.
int pdf_writer_add_page(pdf_writer* writer, const unsigned char* pixels, uint32_t width,
                        uint32_t height, int bits, bool one_bit, uint32_t dpi, int quarter_turns,
                        const char* title);

// Adds the next black-and-white page from one-bit rows as the TIFF reader
// hands them over: `height` rows of `width` pixels, a set bit black, each
// row padded to whole 32-bit words. The page is the one pdf_writer_add_page
// writes for the same pixels given as 24-bit black on white: the same
// Group 4 stream, byte for byte, without the page ever being expanded to
// colour. Results as pdf_writer_add_page.
int pdf_writer_add_mono_page(pdf_writer* writer, const unsigned char* rows, uint32_t width,
                             uint32_t height, uint32_t dpi, int quarter_turns, const char* title);

// Adds the next page from a colour run image, written as a JPEG at quality
// 85 with the image's dpi. Results as pdf_writer_add_page.
int pdf_writer_add_rle_page(pdf_writer* writer, const rle_rgb_image* image, int quarter_turns,
                            const char* title);

// The page writer behind the three above: from `image` when given, else from
// `pixels`. Refuses (error flag, 0) a page beyond the announced count, bits
// other than 8 and 24 (or 1 with `one_bit`: the rows of
// pdf_writer_add_mono_page), and a zero width or height. 1 when written.
int pdf_writer_write_page(pdf_writer* writer, const rle_rgb_image* image,
                          const unsigned char* pixels, uint32_t width, uint32_t height, int bits,
                          bool one_bit, uint32_t dpi, int quarter_turns, const char* title);

// Writes the page tree of the pages added, the outline, the cross-reference
// table and the trailer, flushes the file to disk and renames it over the
// target, then frees the writer (always, also on failure). Returns 1 when
// the target was replaced; 0 for a null writer, a writer in error, no page
// added, an offset too large for the table or a failed write, flush or
// rename: the temporary file is removed then and the target stays as it was.
int pdf_writer_close(pdf_writer* writer);

// Drops a document being written (a cancelled run): the temporary file and
// the private folder are removed, the target is left as it was, the writer
// is freed. Null does nothing.
void pdf_writer_abandon(pdf_writer* writer);

// Writes `text` (null counts as empty) to the descriptor `file` as a PDF
// literal string followed by a blank: "(", ")" and "\" escaped with "\",
// bytes outside 32 to 126 as "\" and three octal digits. Returns the bytes
// written.
size_t pdf_write_string(const char* text, int file);

// Writes "/Length <object> 0 R\n" to `file`. Returns the bytes written.
size_t pdf_write_length_ref(uint32_t object, int file);
