// Writing OCR test images and running one engine pass over their list.
#include "ui/documents/autotype_ocr_files.h"

#include "core/bridge_message_box.h"
#include "core/geom_mark_size.h"
#include "core/records/session_info.h"
#include "core/util_file.h"
#include "imaging/wx/image_wx.h"
#include "ui/documents/autotype_engine.h"
#include "ui/documents/autotype_images.h"
#include "volume/volume_auto.h"

#include <wx/log.h>

#include <cstdio>
#include <memory>

namespace {

// Writes `text` to `path` as it is (an empty text makes an empty file).
bool write_text(const std::string& path, const std::string& text)
{
    // Binary mode keeps each "\n" a single byte on Windows too, so the engine gets the list
    // exactly as it was built.
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so the file is closed even after a short write. Its result counts
    // because buffered bytes may reach the disk only here, and a full disk can show up this late.
    return fclose(file) == 0 && ok;
}

} // namespace

void autotype_set_resolution(wxImage* image, int dpi)
{
    if (!image)
        return;
    // A negative value becomes 0 before the cast, because -1 as unsigned would be 4294967295 and
    // pass for a huge resolution. Values of 0 and 1 then take the default for sheets.
    const int value = geom_sheet_dpi((unsigned)(dpi > 0 ? dpi : 0));
    // wxImage's file handlers read these options when they save, so they must be set before
    // SaveFile is called.
    image->SetOption(wxIMAGE_OPTION_RESOLUTIONX, value);
    image->SetOption(wxIMAGE_OPTION_RESOLUTIONY, value);
    image->SetOption(wxIMAGE_OPTION_RESOLUTION, value);
    image->SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
}

bool autotype_save_ocr_image(const wxImage& region, int orientation, int fill_level, bool mono,
                             bool tiff, int dpi, const std::string& path)
{
    // The old file goes before the region is even checked, so an invalid region leaves no earlier
    // image behind either.
    util_unlink(path.c_str());
    if (!region.IsOk())
        return false;
    // wxImage shares its pixels by reference count, so this copy is cheap. The steps below replace
    // `image` with new results and leave the caller's region as it was.
    wxImage image = region;
    if (orientation != 0 && !autotype_rotate_image(orientation, mono, region, &image))
        return false;
    if (fill_level != 0) {
        std::unique_ptr<wxImage> cleaned(image_wx_close_strokes(image, mono, fill_level));
        if (!cleaned)
            return false;
        // The assignment shares the cleaned pixels, so they outlive `cleaned`, which deletes only
        // its own wxImage object at the end of this block.
        image = *cleaned;
    }
    std::unique_ptr<wxImage> framed(image_wx_add_border(image, 40, mono));
    if (!framed)
        return false;
    // Set on the final image just before saving, so nothing depends on the turn, clean-up or
    // border carrying options over.
    autotype_set_resolution(framed.get(), dpi);
    wxLogNull quiet;  // a failed save is reported by the result, not a log window
    // A save that reports success but leaves an empty file counts as a failure. The size is looked
    // at only after SaveFile returned true.
    return framed->SaveFile(wxString::FromUTF8(path.c_str()),
                            tiff ? wxBITMAP_TYPE_TIFF : wxBITMAP_TYPE_PNG) &&
           util_file_size(path.c_str()) > 0;
}

bool autotype_write_ocr_images(const std::string& base_path, const wxImage& source, int dpi,
                               bool tiff_images, std::string* list_text)
{
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
        const std::string path =
            base_path + "_" + std::to_string(k) + (tiff_images ? ".tif" : ".png");
        // The save stands to the left of `&& ok`, so a failed orientation does not stop the later
        // ones from being written. All four paths enter the list, also after a failure, which only
        // the result tells. `tiff_images` serves as both `mono` and `tiff`.
        ok = autotype_save_ocr_image(source, k, 1, tiff_images, tiff_images, dpi, path) && ok;
        *list_text += path + "\n";
    }
    return ok;
}

autotype_pass_result autotype_ocr_pass(const session_info* s, const std::string& list_text,
                                       const std::string& list_path,
                                       const std::string& output_base,
                                       const std::string& command_path, bool phantom_spaces,
                                       int count, ocr_line_text** out)
{
    *out = nullptr;
    if (!write_text(list_path, list_text))
        return AUTOTYPE_PASS_LIST;
    const std::string output = output_base + ".tsv";
    // With the old output gone, a file found after the run must come from this run.
    util_unlink(output.c_str());
    bool command_written = false;
    bool ran = autotype_engine_run_list(s, list_path, output_base, command_path,
                                        &command_written);
    // Tested before `ran`, so a command file that could not be written gets its own result
    // whatever the run returned.
    if (!command_written)
        return AUTOTYPE_PASS_COMMAND;
    if (!ran) {
        // A failed or stopped engine may have left half an output.
        util_unlink(output.c_str());
        return AUTOTYPE_PASS_NO_OUTPUT;
    }
    // Only a negative size ends the pass here. An empty output has size 0 and goes on to the
    // reader, which decides whether it holds `count` readings.
    if (util_file_size(output.c_str()) < 0)
        return AUTOTYPE_PASS_NO_OUTPUT;
    if (!volume_auto__read_tsv(output.c_str(), phantom_spaces, out, count))
        return AUTOTYPE_PASS_READ;
    return AUTOTYPE_PASS_OK;
}

// The constant false lets a caller show the message and fail in one return statement.
bool autotype_report_error(const char* message, wxWindow* parent)
{
    MessageBox_replace(message, "Kendavor Auto-Type", MB_OK | MB_ICON_INFORMATION, parent);
    return false;
}

ocr_line_text* autotype_ocr_pass_reported(const session_info* s, const std::string& list_text,
                                          const std::string& list_path,
                                          const std::string& output_base,
                                          const std::string& command_path, bool phantom_spaces,
                                          int count, const autotype_pass_errors& errors,
                                          wxWindow* parent)
{
    ocr_line_text* entries = nullptr;
    const char* message = nullptr;
    // The switch has no default and `message` starts as null, so a new autotype_pass_result value
    // needs its own case here and its own text in autotype_pass_errors.
    switch (autotype_ocr_pass(s, list_text, list_path, output_base, command_path, phantom_spaces,
                              count, &entries)) {
    case AUTOTYPE_PASS_OK:
        return entries;
    case AUTOTYPE_PASS_LIST:
        message = errors.list;
        break;
    case AUTOTYPE_PASS_COMMAND:
        message = errors.command;
        break;
    case AUTOTYPE_PASS_NO_OUTPUT:
        message = errors.no_output;
        break;
    case AUTOTYPE_PASS_READ:
        message = errors.read;
        break;
    }
    autotype_report_error(message, parent);
    return nullptr;
}
