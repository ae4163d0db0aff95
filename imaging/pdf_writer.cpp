// The PDF writer's document structure: header, catalog, information
// dictionary at open; the five objects of each page; the page tree,
// outline, cross-reference table and trailer at close.
#include "imaging/pdf_writer.h"

#include "core/util_string.h"
#include "imaging/pdf_output.h"
#include "imaging/pdf_page_image.h"
#include "imaging/rle_rgb_image.h"
#include "imaging/scratch_folder.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
// The cross-reference table holds ten decimal digits per offset.
const uint64_t XREF_OFFSET_LIMIT = 9999999999ULL;

// Closes and removes the temporary file unless close renamed it, removes the
// private folder and frees everything.
void release(pdf_writer* writer)
{
    util_replace_finish(&writer->replacement, writer->target, 0);
    // The field is only a copy of the replacement's descriptor, so it is reset here and not closed
    // a second time.
    writer->file = -1;
    scratch_folder_remove(writer->scratch_folder);
    std::free(writer->xref);
    std::free(writer->outline_entries);
    std::free(writer);
}

// Must be the first object begun, because the numbers set at open give the catalog number 1. It
// names the page tree and the outline before either is written, so pages_object and
// outlines_object have to be set beforehand. Results of the single puts are ignored: a failed one
// makes the last fail too.
bool put_catalog(pdf_writer* writer)
{
    writer->catalog_object = pdf_begin_object(writer);
    pdf_put_format(writer, "<<\n/Type /Catalog\n/Pages %lu 0 R\n",
                   (unsigned long)writer->pages_object);
    if (writer->with_outlines)
        pdf_put_format(writer, "/Outlines %lu 0 R\n", (unsigned long)writer->outlines_object);
    return pdf_put_text(writer, ">>\nendobj\n");
}

bool put_info(pdf_writer* writer, const char* producer)
{
    writer->info_object = pdf_begin_object(writer);
    pdf_put_text(writer, "<<\n\n/Producer ");
    // The string goes out through pdf_put because pdf_put_format refuses texts over 511 bytes.
    std::string literal = pdf_literal_string(producer);
    pdf_put(writer, literal.data(), literal.size());
    return pdf_put_text(writer, "\n>>\nendobj\n");
}

// The page tree in the slot reserved at open, listing the pages actually
// written: a run that skips sheets announced at open still closes into a
// document whose tree names only objects that exist.
bool put_page_tree(pdf_writer* writer)
{
    // The number was given out at open, so the offset is filled in by hand; pdf_begin_object would
    // assign a new number. Objects may lie in the file in any order, as readers find them through
    // the cross-reference table.
    writer->xref[writer->pages_object - 1] = writer->bytes_written;
    pdf_put_format(writer, "%lu 0 obj\n<<\n/Type /Pages\n/Kids [ ",
                   (unsigned long)writer->pages_object);
    for (uint32_t k = 0; k < writer->pages_written && !writer->error; ++k) {
        // Each page takes five consecutive numbers, the first page starting right after the page
        // tree. With outlines the tree is object 4 and the pages are 5, 10, 15; without, it is 3
        // and they are 4, 9, 14. Beginning any other object between pages, or a sixth one per
        // page, would break this formula.
        pdf_put_format(writer, "%u 0 R ", writer->pages_object + 1 + 5 * k);
        if (k % 8 == 7)
            pdf_put_text(writer, "\n");
    }
    pdf_put_format(writer, "]\n/Count %u\n>>\nendobj\n", writer->pages_written);
    return !writer->error;
}

// TIFF orientation code of a quarter turn count, 0 for any other value.
int orientation_of_turns(int quarter_turns)
{
    switch (quarter_turns) {
    case 0: return 1;
    case 1: return 6;
    case 2: return 3;
    case 3: return 8;
    default: return 0;
    }
}

// Image kind, orientation, resolution, page box and image matrix of the
// page about to be written.
void set_page_geometry(pdf_writer* writer, uint32_t width, uint32_t height, bool one_bit,
                       uint32_t dpi, int quarter_turns)
{
    pdf_page_image& page = writer->page;
    page.width = width;
    page.height = height;
    // Photometric 1 means that 0 is black, which matches the packed rows where a set bit is a
    // light pixel.
    if (one_bit) {
        page.compression = PDF_IMAGE_GROUP4;
        page.bits_per_component = 1;
        page.samples_per_pixel = 1;
        page.photometric = 1;
        page.rgb = false;
    } else {
        page.compression = PDF_IMAGE_JPEG;
        page.bits_per_component = 8;
        page.samples_per_pixel = 3;
        page.photometric = 6;
        // Read when libtiff encodes raw pixels; a run image goes through its own encoder, which is
        // not passed this value.
        page.jpeg_quality = 88;
        page.rgb = true;
    }
    if (int orientation = orientation_of_turns(quarter_turns))
        page.orientation = orientation;
    // 0 stands for an unknown resolution and takes the default set at open, 300 in both
    // directions. This also keeps the divisions below away from zero.
    if (dpi == 0) {
        page.resolution[0] = writer->default_resolution[0];
        page.resolution[1] = writer->default_resolution[1];
    } else {
        page.resolution[0] = page.resolution[1] = (float)dpi;
    }
    // Page sizes are in points, 72 to the inch: 2550 by 3300 pixels at 300 dpi give 612 by 792.
    const float iw = (float)width * 72.0f / page.resolution[0];
    const float ih = (float)height * 72.0f / page.resolution[1];
    // Orientations 6 and 8 lay the image on its side, so the box swaps its sides: the 612 by 792
    // page becomes 792 by 612.
    const bool sideways = page.orientation == 6 || page.orientation == 8;
    const float box[4] = {0.0f, 0.0f, sideways ? ih : iw, sideways ? iw : ih};
    std::memcpy(page.media_box, box, sizeof box);
    // PDF draws an image into the unit square, and this matrix maps that square onto the page box.
    // The last two numbers shift a turned image back into the box. For orientation 6 the image's
    // top left corner (0, 1) lands at (ih, iw), the top right of the page, a quarter turn
    // clockwise.
    float matrix[6];
    switch (page.orientation) {
    case 3: { float m[6] = {-iw, 0.0f, 0.0f, -ih, iw, ih}; std::memcpy(matrix, m, sizeof m); break; }
    case 6: { float m[6] = {0.0f, -iw, ih, 0.0f, 0.0f, iw}; std::memcpy(matrix, m, sizeof m); break; }
    case 8: { float m[6] = {0.0f, iw, -ih, 0.0f, ih, 0.0f}; std::memcpy(matrix, m, sizeof m); break; }
    default: { float m[6] = {iw, 0.0f, 0.0f, ih, 0.0f, 0.0f}; std::memcpy(matrix, m, sizeof m); break; }
    }
    std::memcpy(page.matrix, matrix, sizeof matrix);
}

// The page object P, its content stream P + 1 and the stream's length P + 2.
void put_page_and_content(pdf_writer* writer, uint32_t page_object, unsigned image_name)
{
    const pdf_page_image& page = writer->page;
    // The caller has already begun object P, so its body comes first. It refers to P + 1 and P + 3
    // before they exist, which holds only while the pdf_begin_object calls here and in put_image
    // keep their number and order.
    pdf_put_format(writer, "<<\n/Type /Page\n/Parent %lu 0 R\n/MediaBox [",
                   (unsigned long)writer->pages_object);
    for (int i = 0; i < 4; ++i) {
        // Reals are formatted separately because a printf conversion would follow the locale and
        // could write a decimal comma, which PDF does not accept.
        std::string value = pdf_format_real(page.media_box[i]);
        if (i < 3)
            value += ' ';
        pdf_put(writer, value.data(), value.size());
    }
    pdf_put_format(writer, "]\n/Contents %lu 0 R\n/Resources <<\n/XObject <<\n/Im%u %lu 0 R >>\n",
                   (unsigned long)(page_object + 1), image_name,
                   (unsigned long)(page_object + 3));
    pdf_put_format(writer, "/ProcSet [ %s]\n>>\n>>\nendobj\n", page.rgb ? "/ImageC " : "/ImageB ");

    pdf_begin_object(writer);
    pdf_put_text(writer, "<<\n");
    pdf_put_text(writer, pdf_length_ref(page_object + 2).c_str());
    pdf_put_text(writer, " >>\nstream\n");
    // q and Q save and restore the graphics state around the drawing, cm applies the matrix and Do
    // paints the image. The name must match the one in the page's /XObject resources.
    std::string line = "q  ";
    for (int i = 0; i < 6; ++i)
        line += pdf_format_real(page.matrix[i]) + " ";
    line += "cm /Im" + std::to_string(image_name) + " Do Q\n";
    pdf_put(writer, line.data(), line.size());
    pdf_put_text(writer, "\nendstream\nendobj\n");

    pdf_begin_object(writer);
    // The length covers the drawing line alone; the newline written before endstream is not part
    // of the stream data.
    pdf_put_format(writer, "%lu\nendobj\n", (unsigned long)line.size());
}

// The image object P + 3 and its length P + 4.
void put_image(pdf_writer* writer, uint32_t page_object, unsigned image_name,
               const rle_rgb_image* image, const unsigned char* pixels, int bits)
{
    const pdf_page_image& page = writer->page;
    pdf_begin_object(writer);
    pdf_put_text(writer, "<<\n");
    pdf_put_text(writer, pdf_length_ref(page_object + 4).c_str());
    // Width and height are those of the stored pixels, before any turn: the turn lives only in the
    // page box and the content stream's matrix.
    pdf_put_format(writer,
                   "/Type /XObject\n/Subtype /Image\n/Name /Im%u\n/Width %lu\n/Height %lu\n"
                   "/BitsPerComponent %u\n/ColorSpace %s/Filter ",
                   image_name, (unsigned long)page.width, (unsigned long)page.height,
                   (unsigned)page.bits_per_component, page.rgb ? "/DeviceRGB\n" : "/DeviceGray\n");
    if (page.compression == PDF_IMAGE_GROUP4)
        pdf_put_format(writer,
                       "/CCITTFaxDecode /DecodeParms << /K -1 /Columns %lu /Rows %lu "
                       "/BlackIs1 true >>\n",
                       (unsigned long)page.width, (unsigned long)page.height);
    else
        pdf_put_text(writer, "/DCTDecode ");
    pdf_put_text(writer, " >>\nstream\n");
    uint64_t byte_count = 0;
    // The encoded size is known only once the stream has been written, which is why the length is
    // a separate object after it. A writer already in error skips the costly encoding; either
    // failure leaves the error set for pdf_writer_write_page to find.
    if (writer->error || !pdf_put_page_image(writer, image, pixels, bits, &byte_count))
        return;
    pdf_put_text(writer, "\nendstream\nendobj\n");

    pdf_begin_object(writer);
    pdf_put_format(writer, "%llu\nendobj\n", (unsigned long long)byte_count);
}

// The outline entries after the last page, then the outline dictionary in
// the slot reserved at open. With no titled page the dictionary is written
// empty, so the catalog never names an object that is missing.
void put_outlines(pdf_writer* writer)
{
    const int n = writer->outline_count;
    // The entries get consecutive numbers from here, so each one's neighbours are its own number
    // minus and plus 1. With 40 objects written and three titles they are 41, 42 and 43, and the
    // dictionary names 41 as first and 43 as last. No other object may be begun inside the loop.
    uint32_t first = writer->object_count + 1;
    for (int e = 0; e < n && !writer->error; ++e) {
        uint32_t number = pdf_begin_object(writer);
        pdf_put_text(writer, "<<\n/Title ");
        std::string literal = pdf_literal_string(writer->outline_entries[e].title);
        pdf_put(writer, literal.data(), literal.size());
        pdf_put_format(writer, "\n/Parent %lu 0 R\n", (unsigned long)writer->outlines_object);
        if (e > 0)
            pdf_put_format(writer, "/Prev %lu 0 R\n", (unsigned long)(number - 1));
        if (e < n - 1)
            pdf_put_format(writer, "/Next %lu 0 R\n", (unsigned long)(number + 1));
        pdf_put_format(writer, "/Dest [%ld 0 R /Fit]\n>>\nendobj\n",
                       (long)writer->outline_entries[e].page_object);
    }
    if (writer->error)
        return;
    // Like the page tree, this object fills a slot reserved at open, so its offset is set by hand.
    writer->xref[writer->outlines_object - 1] = writer->bytes_written;
    pdf_put_format(writer, "%lu 0 obj\n", (unsigned long)writer->outlines_object);
    if (n > 0)
        pdf_put_format(writer, "<<\n/Type /Outlines\n/Count %d\n/First %lu 0 R\n/Last %lu 0 R\n"
                               ">>\nendobj\n",
                       n, (unsigned long)first, (unsigned long)(first + n - 1));
    else
        pdf_put_text(writer, "<<\n/Type /Outlines\n/Count 0\n>>\nendobj\n");
}

// Has to run last, when every slot holds its final offset and the object count no longer changes.
// All offsets are checked before anything is written, because an eleventh digit would lengthen an
// entry and readers find entries by their fixed size.
bool put_xref_and_trailer(pdf_writer* writer)
{
    for (uint32_t i = 0; i < writer->object_count; ++i)
        if (writer->xref[i] > XREF_OFFSET_LIMIT)
            return false;
    // startxref must give the offset of the word xref itself, so the position is kept before that
    // word is written.
    writer->xref_offset = writer->bytes_written;
    if (writer->xref_offset > XREF_OFFSET_LIMIT)
        return false;
    // The count includes entry 0, the head of the free list, so it is one more than the number of
    // objects; /Size in the trailer follows the same rule.
    pdf_put_format(writer, "xref\n0 %lu\n0000000000 65535 f \n",
                   (unsigned long)writer->object_count + 1);
    // The table in large blocks: 20 bytes per object.
    std::string table;
    for (uint32_t i = 0; i < writer->object_count && !writer->error; ++i) {
        char entry[32];
        // The blank before the newline belongs to the format: 10 digits, 5 digits, the letter n,
        // two separating blanks and a two-byte line end make exactly 20 bytes. The catalog, behind
        // a 15-byte file header, gives 0000000015.
        std::snprintf(entry, sizeof entry, "%.10llu 00000 n \n",
                      (unsigned long long)writer->xref[i]);
        table += entry;
        // A block goes out once it reaches 65536 bytes, that is after 3277 entries (65540 bytes),
        // and the last object flushes what remains.
        if (table.size() >= 65536 || i + 1 == writer->object_count) {
            pdf_put(writer, table.data(), table.size());
            table.clear();
        }
    }
    pdf_put_format(writer, "trailer\n<<\n/Size %lu\n/Root %lu 0 R\n/Info %lu 0 R\n>>\nstartxref\n",
                   (unsigned long)writer->object_count + 1, (unsigned long)writer->catalog_object,
                   (unsigned long)writer->info_object);
    // The doubled percent signs are printf escapes; the file gets %%EOF.
    pdf_put_format(writer, "%llu\n%%%%EOF\n", (unsigned long long)writer->xref_offset);
    return !writer->error;
}
}  // namespace

pdf_writer* pdf_writer_open(const char* path, uint32_t page_count, const char* producer,
                            bool with_outlines)
{
    // A path that would not fit with its terminator is refused here, so the copy into target below
    // cannot be cut short and name another file.
    if (!path || !*path || std::strlen(path) >= sizeof(((pdf_writer*)nullptr)->target))
        return nullptr;
    // Room for the catalog, the information dictionary and the page tree, plus seven slots per
    // page, of which a page uses five and its outline entry one. Ten pages with outlines reserve
    // 76 slots and use at most 64. The sum is made in 64 bits so that a huge page count is caught
    // by the check below and does not wrap.
    uint64_t capacity = 3 + 7 * (uint64_t)page_count + (with_outlines ? 3 : 0);
    if (capacity > UINT32_MAX)
        return nullptr;
    pdf_writer* writer = (pdf_writer*)std::calloc(1, sizeof(pdf_writer));
    if (!writer)
        return nullptr;
    // calloc leaves 0, which is a valid descriptor, so both fields are set to -1 before any
    // failure path can reach release.
    writer->file = -1;
    writer->replacement.fd = -1;
    util_strncpy(writer->target, path, sizeof writer->target);
    writer->version[0] = 1;
    writer->version[1] = 4;
    writer->default_resolution[0] = writer->default_resolution[1] = 300.0f;
    writer->with_outlines = with_outlines;
    writer->page_count = page_count;
    writer->xref_capacity = (uint32_t)capacity;
    writer->xref = (uint64_t*)std::calloc((size_t)capacity, sizeof(uint64_t));
    if (with_outlines && page_count > 0)
        writer->outline_entries =
            (pdf_outline_entry*)std::calloc(page_count, sizeof(pdf_outline_entry));
    // With no announced pages there is no entry array, and its null pointer is not a failure.
    if (!writer->xref || (with_outlines && page_count > 0 && !writer->outline_entries) ||
        !scratch_folder_make(writer->scratch_folder, sizeof writer->scratch_folder)) {
        release(writer);
        return nullptr;
    }
    // Opened only after the allocations and the scratch folder have succeeded, so those failures
    // leave no temporary file to remove.
    if (!util_replace_open(path, 0600, &writer->replacement)) {
        release(writer);
        return nullptr;
    }
    writer->file = writer->replacement.fd;
    // The catalog is written first but names both objects, so their numbers are fixed in advance.
    // With outlines the order is catalog 1, outline 2, information 3, page tree 4; without,
    // catalog 1, information 2, page tree 3. The calls below must run in exactly this order.
    writer->outlines_object = with_outlines ? 2 : 0;
    writer->pages_object = with_outlines ? 4 : 3;

    pdf_put_format(writer, "%%PDF-%u.%u", (unsigned)writer->version[0],
                   (unsigned)writer->version[1]);
    // Four bytes above 127 in a comment line tell transfer tools that the file is binary and must
    // not be converted as text.
    static const unsigned char binary_mark[7] = {'\n', '%', 0xE2, 0xE3, 0xCF, 0xD3, '\n'};
    pdf_put(writer, binary_mark, sizeof binary_mark);
    put_catalog(writer);
    // Takes the next number without writing anything; put_outlines stores the real offset. It has
    // to stand between the catalog and the information dictionary to become object 2.
    if (with_outlines && !writer->error)
        writer->xref[writer->object_count++] = 0;  // filled at close
    put_info(writer, producer);
    if (!writer->error)
        writer->xref[writer->object_count++] = 0;  // the page tree, filled at close
    if (writer->error) {
        release(writer);
        return nullptr;
    }
    return writer;
}

// The common path of the add functions: a run image is used when given, else the raw pixels. A 0
// from a non-null writer leaves it in error, after which no further page is accepted and
// pdf_writer_close discards the document.
int pdf_writer_write_page(pdf_writer* writer, const rle_rgb_image* image,
                          const unsigned char* pixels, uint32_t width, uint32_t height, int bits,
                          bool one_bit, uint32_t dpi, int quarter_turns, const char* title)
{
    if (!writer)
        return 0;
    // The page tree written at open lists exactly the announced pages.
    const bool bits_known = bits == 8 || bits == 24 || (bits == 1 && one_bit);
    // The page limit also protects the tables, whose sizes were fixed at open from the announced
    // count. Packed one-bit rows are accepted only for a one-bit page, since the JPEG path expects
    // 8 or 24 bits.
    if (writer->pages_written >= writer->page_count || !bits_known || (!image && !pixels)) {
        writer->error = 1;
        return 0;
    }
    // A writer in error never closes properly, so its entries do not count.
    if (writer->with_outlines && title && *title && !writer->error &&
        writer->outline_count < (int32_t)writer->page_count) {
        pdf_outline_entry& entry = writer->outline_entries[writer->outline_count++];
        // The page object is the next one begun, so its number is already known here. Nothing may
        // begin an object between this line and the pdf_begin_object call below.
        entry.page_object = (int32_t)(writer->object_count + 1);
        util_strncpy(entry.title, title, sizeof entry.title);
    }
    if (width == 0 || height == 0) {
        writer->error = 1;
        return 0;
    }
    set_page_geometry(writer, width, height, one_bit, dpi, quarter_turns);
    if (writer->error)
        return 0;
    const unsigned image_name = writer->pages_written + 1;
    uint32_t page_object = pdf_begin_object(writer);
    if (!page_object)
        return 0;
    put_page_and_content(writer, page_object, image_name);
    put_image(writer, page_object, image_name, image, pixels, bits);
    if (writer->error)
        return 0;
    // Counted only after all five objects are written, so the page tree does not list a partial
    // page.
    ++writer->pages_written;
    return 1;
}

int pdf_writer_add_page(pdf_writer* writer, const unsigned char* pixels, uint32_t width,
                        uint32_t height, int bits, bool one_bit, uint32_t dpi, int quarter_turns,
                        const char* title)
{
    if (!writer)
        return 0;
    if (writer->pages_written >= writer->page_count) {
        writer->error = 1;
        return 0;
    }
    // The null image selects the raw pixel path.
    return pdf_writer_write_page(writer, nullptr, pixels, width, height, bits, one_bit, dpi,
                                 quarter_turns, title);
}

// The rows hold set-bit-black pixels padded to 32-bit words. They are inverted when the strip is
// packed, so that a set bit means light as it does for pages reduced from 8 or 24 bits.
int pdf_writer_add_mono_page(pdf_writer* writer, const unsigned char* rows, uint32_t width,
                             uint32_t height, uint32_t dpi, int quarter_turns, const char* title)
{
    return pdf_writer_add_page(writer, rows, width, height, 1, true, dpi, quarter_turns, title);
}

int pdf_writer_add_rle_page(pdf_writer* writer, const rle_rgb_image* image, int quarter_turns,
                            const char* title)
{
    if (!writer)
        return 0;
    // Negative sizes are refused before the casts below, where a width of -1 would turn into
    // 4294967295.
    if (writer->pages_written >= writer->page_count || !image || image->width < 0 ||
        image->height < 0) {
        writer->error = 1;
        return 0;
    }
    // Run images are stored as colour JPEG, hence 24 bits and not one-bit. A resolution of 0 or
    // less is passed on as 0 and so takes the default.
    return pdf_writer_write_page(writer, image, nullptr, (uint32_t)image->width,
                                 (uint32_t)image->height, 24, false,
                                 image->dpi > 0 ? (uint32_t)image->dpi : 0, quarter_turns, title);
}

// Ends a document without keeping it. The writer is freed, so the pointer must not be used or
// closed afterwards; null does nothing.
void pdf_writer_abandon(pdf_writer* writer)
{
    if (writer)
        release(writer);
}

// The page tree and the outline come first because the cross-reference table needs their offsets;
// until then their slots hold 0. The writer is freed whether the result is 1 or 0, so a failed
// close cannot be repeated.
int pdf_writer_close(pdf_writer* writer)
{
    if (!writer)
        return 0;
    // A document without pages is refused by viewers: it is not kept.
    bool ok = !writer->error && writer->pages_written > 0;
    ok = ok && put_page_tree(writer);
    if (ok && writer->with_outlines)
        put_outlines(writer);
    ok = ok && !writer->error && put_xref_and_trailer(writer);
    writer->file = -1;
    // Runs after a failure too, with ok false, so that the temporary file is given up. Success is
    // reported only when this last step returns 1 as well.
    ok = util_replace_finish(&writer->replacement, writer->target, ok) == 1;
    release(writer);
    return ok ? 1 : 0;
}
