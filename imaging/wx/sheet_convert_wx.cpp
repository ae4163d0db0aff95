// Sheet files converted to the stored formats, and KDI sheets turned into
// plain JPEG files for project archives.
#include "imaging/wx/sheet_convert_wx.h"

#include "core/util_file_replace.h"
#include "core/util_string.h"
#include "core/wx/util_wx_doc_names.h"
#include "imaging/color_regions.h"
#include "imaging/image_convert.h"
#include "imaging/image_kind.h"
#include "imaging/image_load.h"
#include "imaging/jpeg_codec.h"
#include "imaging/kdi_format.h"
#include "imaging/tiff_image.h"
#include "imaging/wx/image_wx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {
// Loads sheet files, works out from their content which format they should be stored in, and
// writes that format. A JPEG source comes in through the toolkit and is judged by the colour
// search, other sources through the image file layer; both routes end in an output kind and a
// matching file extension. The converter picks its writer from that kind and from the marks the
// search left in the region record, so the record means nothing before the load has run. For
// project archives a KDI sheet is decoded and written out as a plain JPEG.
bool marks_regions_or_grey(const color_region_set* regions)
{
    return regions && (regions->regions_valid || regions->has_grey);
}

void set_kind(int* output_kind, wxString* destination, int kind, const char* extension)
{
    if (output_kind)
        *output_kind = kind;
    if (destination)
        util_wx_set_extension(*destination, extension);
}

// Writes `target` through `write` (which is given a path and says whether
// it wrote it) as a replacement of the target, so an existing file is
// replaced whole or not at all.
template <typename Write>
bool write_replacing(const std::string& target, Write write)
{
    util_replacement replacement;
    if (!util_replace_open(target.c_str(), 0666, &replacement))
        return false;
    // The writer opens the file by name.
    close(replacement.fd);
    // The number may be reused by the next open, so the closed descriptor must not stay in the
    // record that util_replace_finish gets.
    replacement.fd = -1;
    bool ok = write(replacement.temp_path);
    // Runs after a failed write too, with `ok` telling it the outcome; only a result of 1 counts
    // as replaced.
    return util_replace_finish(&replacement, target.c_str(), ok) == 1;
}
}  // namespace

wxImage* image_wx_load_path(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // Holds the toolkit's log off until the function returns, so it has to exist before LoadFile
    // runs.
    wxLogNull quiet;
    wxImage* image = new wxImage();
    if (!image->LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_ANY) || !image->IsOk()) {
        delete image;
        return nullptr;
    }
    return image;
}

wxImage* image_load_wx_file(int mode, int source_kind, color_region_set* regions,
                            const char* source, const char* data_folder, wxString* destination,
                            int* output_kind, int dpi_limit)
{
    // Below mode 2 the caller's record is dropped here: it stays unfilled, and KDI cannot be
    // chosen further down.
    color_region_set* record = mode >= 2 ? regions : nullptr;
    if (source_kind == SHEET_SOURCE_JPEG) {
        // JPEG is the starting answer. It stands when the load fails or `mode` is 0 or less, and
        // the search below may change it.
        set_kind(output_kind, destination, SHEET_OUTPUT_JPEG, ".jpg");
        wxImage* image = image_wx_load_path(source);
        if (!image || mode <= 0)
            return image;
        if (image_find_color_regions(image->GetData(), image->GetWidth(), image->GetHeight(), 24,
                                     record)) {
            if (marks_regions_or_grey(record))
                set_kind(output_kind, destination, SHEET_OUTPUT_KDI, ".kdi");
        } else {
            image_wx_to_mono_g4(*image);
            set_kind(output_kind, destination, SHEET_OUTPUT_TIFF, ".tif");
        }
        return image;
    }
    bool black_white = false;
    int width = 0, height = 0, dpi = 0, bits = 0;
    unsigned char* pixels = image_load_raw_rgb(mode, record, source, data_folder, &black_white,
                                               &width, &height, &dpi, &bits, dpi_limit);
    if (!pixels)
        return nullptr;
    wxImage* image = image_raw_2_wx(pixels, black_white, width, height, dpi, bits);
    // Released before the null test, so a failed conversion does not leak the pixels.
    std::free(pixels);
    if (!image)
        return nullptr;
    // Black and white is tested first and so wins over any marks in the record.
    if (black_white)
        set_kind(output_kind, destination, SHEET_OUTPUT_TIFF, ".tif");
    else if (marks_regions_or_grey(record))
        set_kind(output_kind, destination, SHEET_OUTPUT_KDI, ".kdi");
    else
        set_kind(output_kind, destination, SHEET_OUTPUT_JPEG, ".jpg");
    return image;
}

bool image_convert_sheet_file(int mode, int source_kind, const char* source,
                              const char* data_folder, char* destination, int destination_size,
                              bool force_mono, int dpi_limit)
{
    if (!source || !*source || !destination || !*destination || destination_size < 1)
        return false;
    if (source_kind != SHEET_SOURCE_JPEG) {
        int format = 0;
        bool black_white = false;
        return image_convert_and_save(mode, source, data_folder, destination, destination_size,
                                      &format, &black_white, force_mono, dpi_limit);
    }
    color_region_set record = {};
    wxString target = wxString::FromUTF8(destination);
    int kind = SHEET_OUTPUT_JPEG;
    // Only mode 2 hands over a record. In a higher mode the search still runs, but with nowhere to
    // mark regions, so coloured content stays JPEG.
    wxImage* image = image_load_wx_file(mode, SHEET_SOURCE_JPEG, mode == 2 ? &record : nullptr,
                                        source, data_folder, &target, &kind, dpi_limit);
    if (!image)
        return false;
    const int dpi = (int)image_wx_get_resolution(*image, nullptr, nullptr, nullptr);
    const int width = image->GetWidth(), height = image->GetHeight();
    bool ok;
    if (force_mono || kind == SHEET_OUTPUT_TIFF) {
        // With `force_mono` the loader may have left ".jpg" or ".kdi" here, so the extension is
        // set again.
        util_wx_set_extension(target, ".tif");
        // Content judged black and white was dithered by the loader already.
        if (kind != SHEET_OUTPUT_TIFF)
            image_wx_to_mono_g4(*image);
        ok = write_replacing(target.utf8_string(), [&](const char* path) {
            return c_tiff_write_g4(path, nullptr, width, height, dpi, 24, 0, image->GetData());
        });
    } else if (mode == 2 && marks_regions_or_grey(&record)) {
        util_wx_set_extension(target, ".kdi");
        // The KDI writer replaces its target in one step itself.
        ok = kdi_write(target.utf8_string().c_str(), width, height, dpi, image->GetData(), 24,
                       &record);
    } else {
        wxLogNull quiet;
        ok = write_replacing(target.utf8_string(), [&](const char* path) {
            return image->SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_JPEG);
        });
    }
    // Copied back even when the write failed, so on false the buffer may already carry the new
    // extension; the return value decides.
    util_strncpy(destination, target.utf8_string().c_str(), destination_size);
    delete image;
    return ok;
}

bool image_kdi_to_zad_jpeg(const char* kdi_path, const char* prefix, char* out_path)
{
    // Counts the end mark: a prefix of 1,016 bytes plus the 7 of "zad.jpg" makes 1,023 and passes,
    // one of 1,017 makes 1,024 and is refused below.
    enum { OUT_PATH_SIZE = 1024 };
    if (!kdi_path || !prefix || !out_path)
        return false;
    // Emptied before the remaining checks, so each later refusal leaves an empty text.
    out_path[0] = '\0';
    // A cut name would write somewhere else.
    if (std::strlen(prefix) + std::strlen("zad.jpg") >= OUT_PATH_SIZE ||
        image_type_of_file(kdi_path) != IMAGE_KIND_KDI)
        return false;
    bool black_white = false;
    int width = 0, height = 0, dpi = 0, bits = 0;
    unsigned char* pixels = image_load_raw_rgb(IMAGE_SEARCH_NONE, nullptr, kdi_path, prefix,
                                               &black_white, &width, &height, &dpi, &bits, 400);
    if (!pixels)
        return false;
    util_strncpy(out_path, prefix, OUT_PATH_SIZE);
    util_strncat(out_path, "zad.jpg", OUT_PATH_SIZE);
    int ok = c_jpeg_write_file(out_path, width, height, dpi, pixels, bits);
    std::free(pixels);
    if (ok != 1)
        out_path[0] = '\0';
    return ok == 1;
}
