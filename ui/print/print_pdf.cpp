/*
 * Writes a PDF in one forward pass: objects get their numbers as they come up, and each one's byte
 * offset is noted when it starts, so that the cross-reference table can be written at the end. The
 * calls go open, then the pages in order, then close, which adds the parts a reader needs to find
 * the pages. All output passes through put, which counts the bytes and keeps a failure in failed,
 * so a caller may test the result late.
 */
#include "ui/print/print_pdf.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

// Objects 1 and 2 are the catalogue and the page tree, written last.
const uint32_t catalog_object = 1;
const uint32_t pages_object = 2;

void put(print_pdf* pdf, const void* data, size_t count)
{
    // After one failure nothing more is written. The offsets no longer matter then, because
    // print_pdf_close returns false.
    if (pdf->failed)
        return;
    if (std::fwrite(data, 1, count, pdf->file) != count)
        pdf->failed = true;
    pdf->offset += count;
}

void put_text(print_pdf* pdf, const std::string& text)
{
    put(pdf, text.data(), text.size());
}

// A real number with a point whatever the locale.
std::string real(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    for (char* c = text; *c; ++c)
        if (*c == ',')
            *c = '.';
    return text;
}

// Reserves a number with offset 0. Numbers start at 1, so the size after the push is the new
// number and begin_object fills slot number - 1.
uint32_t new_object(print_pdf* pdf)
{
    pdf->objects.push_back(0);
    return uint32_t(pdf->objects.size());
}

void begin_object(print_pdf* pdf, uint32_t number)
{
    pdf->objects[number - 1] = pdf->offset;
    put_text(pdf, std::to_string(number) + " 0 obj\n");
}

void put_stream(print_pdf* pdf, uint32_t number, const std::string& dictionary,
                const uint8_t* data, size_t count)
{
    begin_object(pdf, number);
    put_text(pdf, "<< " + dictionary + " /Length " + std::to_string(count) + " >>\nstream\n");
    put(pdf, data, count);
    put_text(pdf, "\nendstream\nendobj\n");
}

}  // namespace

bool print_pdf_open(print_pdf* pdf, const char* path)
{
    *pdf = print_pdf{};
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    pdf->file = ::fdopen(fd, "wb");
    if (!pdf->file) {
        ::close(fd);
        return false;
    }
    // These two calls take numbers 1 and 2 for the constants above and for the literal references
    // 1 0 R and 2 0 R, so no object may be reserved before them.
    new_object(pdf);
    new_object(pdf);
    put_text(pdf, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    return !pdf->failed;
}

bool print_pdf_add_page(print_pdf* pdf, double page_w, double page_h, const uint8_t* rgb,
                        int32_t width, int32_t height, double box_x, double box_y, double box_w,
                        double box_h)
{
    if (!pdf->file || pdf->failed)
        return false;
    std::string content;
    uint32_t image = 0;
    if (rgb && width > 0 && height > 0) {
        size_t raw = size_t(width) * size_t(height) * 3;
        // compress2 reads the buffer's capacity from packed_size and leaves the packed length
        // there, so the stream is written with packed_size, not with the vector's size.
        uLongf packed_size = compressBound(uLong(raw));
        std::vector<uint8_t> packed(packed_size);
        if (compress2(packed.data(), &packed_size, rgb, uLong(raw), 6) != Z_OK) {
            pdf->failed = true;
            return false;
        }
        image = new_object(pdf);
        put_stream(pdf, image,
                   "/Type /XObject /Subtype /Image /Width " + std::to_string(width) +
                       " /Height " + std::to_string(height) +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                   packed.data(), packed_size);
        // PDF measures up from the bottom edge, the box down from the top: on a page 792 high, a
        // box at 72 with height 600 has its lower edge at 792 - 72 - 600 = 120.
        content = "q " + real(box_w) + " 0 0 " + real(box_h) + " " + real(box_x) + " " +
                  real(page_h - box_y - box_h) + " cm /Im0 Do Q\n";
    }
    uint32_t stream = new_object(pdf);
    put_stream(pdf, stream, "", reinterpret_cast<const uint8_t*>(content.data()), content.size());
    uint32_t page = new_object(pdf);
    begin_object(pdf, page);
    std::string resources =
        image ? " /Resources << /XObject << /Im0 " + std::to_string(image) + " 0 R >> >>" : "";
    put_text(pdf, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + real(page_w) + " " +
                      real(page_h) + "]" + resources + " /Contents " + std::to_string(stream) +
                      " 0 R >>\nendobj\n");
    pdf->pages.push_back(page);
    return !pdf->failed;
}

bool print_pdf_close(print_pdf* pdf)
{
    if (!pdf->file)
        return false;
    begin_object(pdf, pages_object);
    std::string kids;
    for (uint32_t page : pdf->pages)
        kids += std::to_string(page) + " 0 R ";
    put_text(pdf, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                      std::to_string(pdf->pages.size()) + " >>\nendobj\n");
    begin_object(pdf, catalog_object);
    put_text(pdf, "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    uint64_t xref = pdf->offset;
    put_text(pdf, "xref\n0 " + std::to_string(pdf->objects.size() + 1) + "\n0000000000 65535 f \n");
    for (uint64_t at : pdf->objects) {
        char line[32];
        // The format fixes an entry at 20 bytes with its line end. An object right after the
        // 15-byte header gives 0000000015 00000 n.
        std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(at));
        put(pdf, line, 20);
    }
    put_text(pdf, "trailer\n<< /Size " + std::to_string(pdf->objects.size() + 1) +
                      " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    bool ok = !pdf->failed && std::fflush(pdf->file) == 0 && ::fsync(::fileno(pdf->file)) == 0;
    // fclose stands before ok so that the file is closed even when an earlier step failed.
    ok = std::fclose(pdf->file) == 0 && ok;
    pdf->file = nullptr;
    return ok;
}
