// Auto-Type's OCR run over a page: one engine start for all number images
// and one for all description images.
#include "ui/documents/autotype_run_ocr.h"

#include "core/records/session_info.h"
#include "core/util_string.h"
#include "ui/documents/autotype_ocr_files.h"

#include <cstdlib>
#include <string>

namespace {

// Filled by position, so the order must stay that of the struct's members: list, command,
// no_output, read.
const autotype_pass_errors RUN_ERRORS = {
    "Unexpected Auto-Type error (15)", "Unexpected Auto-Type error (15b)",
    "Unexpected Auto-Type error (16)", "Unexpected Auto-Type error (17)"};

} // namespace

bool autotype_run_ocr(session_info* s, int orientation, int fill_level, bool phantom_spaces,
                      const char* name, int count, autotype_ocr_entry* entries, wxWindow* parent)
{
    if (!s->cache_path[0])
        return autotype_report_error("Unexpected Auto-Type error (11)", parent);
    // File names are appended without a separator, so cache_path has to end in one.
    const std::string cache = s->cache_path;
    const std::string base = cache + "tess_" + name;
    std::string list_text;
    // File numbers start at 1 and array indexes at 0: entries[0] named "num" is saved as
    // "tess_num_1.tif" or "tess_num_1.png".
    for (int n = 1; n <= count; n++) {
        const autotype_ocr_entry& entry = entries[n - 1];
        if (!entry.image || !entry.image->IsOk())
            return autotype_report_error("Unexpected Auto-Type error (12)", parent);
        if (orientation < 0 || orientation > 3)
            return autotype_report_error("Unexpected Auto-Type error (13)", parent);
        // `bilevel` settles three things together: a bilevel entry becomes a mono TIFF cleaned at
        // `fill_level`, any other a PNG with fill level 0.
        const std::string path = base + "_" + std::to_string(n) + (entry.bilevel ? ".tif" : ".png");
        // A file that could not be written would leave the previous page's
        // image to be read as this row's.
        if (!autotype_save_ocr_image(*entry.image, orientation, entry.bilevel ? fill_level : 0,
                                     entry.bilevel != 0, entry.bilevel != 0, entry.dpi, path))
            return autotype_report_error("Unexpected Auto-Type error (14)", parent);
        // The list follows the order of `entries`, and the readings are matched back by position
        // alone, so no entry may be skipped or reordered.
        list_text += path + "\n";
    }
    ocr_line_text* readings =
        autotype_ocr_pass_reported(s, list_text, base + "_list.txt", base,
                                   cache + "tess_command.txt", phantom_spaces, count, RUN_ERRORS,
                                   parent);
    if (!readings)
        return false;
    // Copying starts only once the whole pass has succeeded, which is why a failure leaves the
    // earlier readings untouched. util_strncpy gets the size of the entry's own text buffer as its
    // bound.
    for (int n = 0; n < count; n++) {
        entries[n].reading.confidence = readings[n].confidence;
        util_strncpy(entries[n].reading.text, readings[n].text, sizeof entries[n].reading.text);
    }
    free(readings);
    return true;
}
