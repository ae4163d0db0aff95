// Orientation and fill-level detection for Auto-Type: at most two engine
// starts per call (eight or two images, then four).
#include "ui/documents/autotype_detect.h"

#include "core/bridge_status_text.h"
#include "core/records/session_info.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "ui/documents/autotype_images.h"
#include "ui/documents/autotype_ocr_files.h"
#include "volume/volume_auto.h"

#include <wx/frame.h>
#include <wx/intl.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The result of autotype_report_error is passed straight on, so a caller can show the message and
// leave with its failure value in one return statement.
bool report(const char* message, wxWindow* parent)
{
    return autotype_report_error(message, parent);
}

// A null or empty path counts as absent before stat is tried. stat follows symbolic links, so a
// link to a regular file passes while a folder does not.
bool engine_present(const char* path)
{
    struct stat info;
    return path && path[0] && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Both tables fill the same four slots, 3 to 5 for the rotation pass and 8 to 10 for the fill
// pass, so the number in a message tells which pass failed.
const autotype_pass_errors ROTATION_ERRORS = {
    "Unexpected Auto-Type error (3)", "Unexpected Auto-Type error (3b)",
    "Unexpected Auto-Type error (4)", "Unexpected Auto-Type error (5)"};
const autotype_pass_errors FILL_ERRORS = {
    "Unexpected Auto-Type error (8)", "Unexpected Auto-Type error (8b)",
    "Unexpected Auto-Type error (9)", "Unexpected Auto-Type error (10)"};

// Runs one pass; shows its error and returns null on failure.
ocr_line_text* run_pass(const session_info* s, const std::string& list_text, const char* name,
                        bool phantom_spaces, int count, const autotype_pass_errors& errors,
                        wxWindow* parent)
{
    // The path is joined without a separator, so cache_path has to end in a slash. The pass name
    // is part of each file name ("rotation" gives tess_rotation_list.txt), which keeps the second
    // pass from overwriting the first one's files.
    const std::string cache = s->cache_path;
    return autotype_ocr_pass_reported(s, list_text, cache + "tess_" + name + "_list.txt",
                                      cache + "tess_" + name + "_test",
                                      cache + "tess_" + name + "_command.txt", phantom_spaces,
                                      count, errors, parent);
}

void take_reading(const ocr_line_text& entry, double* confidence, char* text, int text_size)
{
    *confidence = entry.confidence;
    // Text and confidence are replaced together, so the pair handed back belongs to one reading.
    util_strncpy(text, entry.text, text_size);
}

// Fill choice for one region: P (level 0), F (level 2) against the first
// pass's R (level 1); the first pass's reading stays for level 1.
void choose_fill(const ocr_line_text& level0, const ocr_line_text& level2, int* fill_level,
                 double* confidence, char* text, int text_size)
{
    // With r = 80, p = 90 and f = 85 give level 0, and p = 85 and f = 90 give level 2. A tie p = f
    // = 90 fails the first test and goes to level 2; a level that only equals r does not replace
    // it.
    const double p = level0.confidence, f = level2.confidence, r = *confidence;
    if (p > f && p > r) {
        *fill_level = 0;
        take_reading(level0, confidence, text, text_size);
    } else if (f > r) {
        *fill_level = 2;
        take_reading(level2, confidence, text, text_size);
    } else {
        *fill_level = 1;
    }
}

} // namespace

bool autotype_detect_rotation(session_info* s, const wxImage* num_image, const wxImage* desc_image,
                              unsigned dpi, bool orientation_fixed, bool tiff_images,
                              bool phantom_spaces, int* num_orientation, int* desc_orientation,
                              int* num_fill_level, int* desc_fill_level, double* num_confidence,
                              double* desc_confidence, char* num_text, char* desc_text,
                              int text_size, wxFrame* main_frame, wxWindow* parent)
{
    *num_fill_level = *desc_fill_level = 0;
    // With a fixed orientation the two values are input and must survive; otherwise they are
    // cleared so that an early failure leaves 0 in them.
    if (!orientation_fixed)
        *num_orientation = *desc_orientation = 0;
    if (!num_image || !desc_image || !num_image->IsOk() || !desc_image->IsOk())
        return report("Unexpected Auto-Type error (1)", parent);
    // An empty prefix would turn the test file names into relative ones and put them in the
    // current folder.
    if (!s->cache_path[0])
        return report("Unexpected Auto-Type error (2)", parent);
    // Tested before any image is written, so a missing engine costs no image work.
    if (!engine_present(s->tesseract_path))
        return report("Can not perform Auto-Type Sheet Names because an OCR utility can not be "
                      "found.",
                      parent);
    volume_auto__fetch_ocr_data(s, s->cache_path, main_frame, parent);
    if (main_frame) {
        bridge_status_text(main_frame, 0, wxGetTranslation("Detecting Rotation and Text").utf8_str());
        // Update paints the new status text at once. The engine run blocks without handling
        // events, so a repaint left in the queue would not show until it was over.
        main_frame->Update();
    }
    // The cap comes before the cast because a large unsigned value would not fit an int.
    const int page_dpi = (int)(dpi > 100000 ? 100000 : dpi);
    const std::string cache = s->cache_path;
    std::string list;
    int count = 0;
    if (orientation_fixed) {
        const wxImage* images[2] = {num_image, desc_image};
        const int orientations[2] = {*num_orientation, *desc_orientation};
        for (int i = 0; i < 2; ++i) {
            // These values come from the caller; 0, the unturned image, is allowed here.
            if (orientations[i] < 0 || orientations[i] > 3)
                return report("Unexpected Auto-Type error (6)", parent);
            const std::string path = cache + "tess_rotation_" + std::to_string(i + 1) + "_" +
                                     std::to_string(orientations[i]) + ".tif";
            // The image is saved at level 1, the level choose_fill later assumes for the first
            // pass's reading.
            if (!autotype_save_ocr_image(*images[i], orientations[i], 1, tiff_images, true,
                                         page_dpi, path))
                return report("Unexpected Auto-Type error (6)", parent);
            // Order matters: the reading at index i belongs to the i-th path of the list, here the
            // number region first and the description second.
            list += path + "\n";
        }
        count = 2;
    } else {
        // The number region has to come first: its four turns are read back as entries 0 to 3, the
        // description's as 4 to 7. The second call is skipped when the first fails.
        if (!autotype_write_ocr_images(cache + "tess_rotation_1", *num_image, page_dpi,
                                       tiff_images, &list) ||
            !autotype_write_ocr_images(cache + "tess_rotation_2", *desc_image, page_dpi,
                                       tiff_images, &list))
            return report("Unexpected Auto-Type error (6)", parent);
        count = 8;
    }
    ocr_line_text* entries =
        run_pass(s, list, "rotation", phantom_spaces, count, ROTATION_ERRORS, parent);
    if (!entries)
        return false;
    if (orientation_fixed) {
        take_reading(entries[0], num_confidence, num_text, text_size);
        take_reading(entries[1], desc_confidence, desc_text, text_size);
    } else {
        // Starting at -1 lets a confidence of 0 win over nothing. The strict comparison keeps the
        // earlier of two equals: 70, 91, 91, 12 gives orientation 1.
        int best_num = 0, best_desc = 4;
        *num_confidence = *desc_confidence = -1.0;
        for (int i = 0; i < 4; ++i)
            if (entries[i].confidence > *num_confidence) {
                *num_confidence = entries[i].confidence;
                best_num = i;
            }
        for (int i = 4; i < 8; ++i)
            if (entries[i].confidence > *desc_confidence) {
                *desc_confidence = entries[i].confidence;
                best_desc = i;
            }
        *num_orientation = best_num;
        *desc_orientation = best_desc - 4;
        // Texts are copied only once the winners are known. If entry 6 is the description's best,
        // its orientation is 6 - 4 = 2 but its text still comes from entries[6].
        util_strncpy(num_text, entries[best_num].text, text_size);
        util_strncpy(desc_text, entries[best_desc].text, text_size);
    }
    // The array belongs to this function once run_pass returns it, and it is released with free
    // before the variable is reused for the second pass.
    free(entries);
    // Without the second pass both fill levels keep the 0 set at the start.
    if (!tiff_images)
        return true;

    // Leftover paths from the first pass would be read again and shift the entries of this one.
    list.clear();
    const wxImage* images[2] = {num_image, desc_image};
    // These are now the settled orientations, so only the winning turn of each region is tested
    // for fill.
    const int orientations[2] = {*num_orientation, *desc_orientation};
    const char* turn_errors[2] = {"Unexpected Auto-Type error (6)",
                                  "Unexpected Auto-Type error (7)"};
    // The loops list number 0, number 2, description 0, description 2, which is the order the two
    // choose_fill calls below index.
    for (int i = 0; i < 2; ++i)
        for (int level : {0, 2}) {
            const std::string path = cache + "tess_filled_" + std::to_string(i + 1) + "_" +
                                     std::to_string(level) + ".tif";
            if (!autotype_save_ocr_image(*images[i], orientations[i], level, true, true, page_dpi,
                                         path))
                return report(turn_errors[i], parent);
            list += path + "\n";
        }
    entries = run_pass(s, list, "filled", phantom_spaces, 4, FILL_ERRORS, parent);
    if (!entries)
        return false;
    // The confidence still holds the first pass's value here and serves as the level 1 score to
    // beat.
    choose_fill(entries[0], entries[1], num_fill_level, num_confidence, num_text, text_size);
    choose_fill(entries[2], entries[3], desc_fill_level, desc_confidence, desc_text, text_size);
    free(entries);
    return true;
}
