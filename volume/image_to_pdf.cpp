// One sheet image as a one-page PDF (see download_files.h), apart from the
// download run so that the import can write its PDF sheets without it.
#include "volume/download_files.h"

#include "core/bridge_app_title.h"
#include "imaging/image_load.h"
#include "imaging/pdf_writer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Finer sheets are reduced to this before they are written.
const int IMAGE_TO_PDF_DPI_LIMIT = 400;

} // namespace

int volume_aux__image_to_pdf(int edition, const char* version, int rotation,
                             const char* page_title, const char* image_path,
                             const char* work_folder, const char* target_path)
{
    bool black_white = false;
    int width = 0, height = 0, dpi = 0, bits = 0;
    unsigned char* pixels = image_load_raw_rgb(IMAGE_SEARCH_NONE, nullptr, image_path, work_folder,
                                               &black_white, &width, &height, &dpi, &bits,
                                               IMAGE_TO_PDF_DPI_LIMIT);
    if (!pixels)
        return 0;
    std::string producer = app_title(edition, version);
    pdf_writer* writer = pdf_writer_open(target_path, 1, producer.c_str(), false);
    int ok = 0;
    if (writer) {
        ok = pdf_writer_add_page(writer, pixels, (uint32_t)width, (uint32_t)height, 24,
                                 black_white, (uint32_t)dpi, ((rotation % 4) + 4) % 4, page_title);
        if (!pdf_writer_close(writer))
            ok = 0;
    }
    free(pixels);
    return ok;
}
