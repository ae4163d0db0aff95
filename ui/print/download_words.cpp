// The download dialog's words and path rules (see download_words.h).
#include "ui/print/download_words.h"

#include "core/records/session_info.h"
#include "core/util_write_failure.h"
#include "ui/print/download_request.h"

#include <cstring>

// The comparison minds case, so "images" gives 4, as a missing setting (null) does.
int download_type_of_text(const char* text)
{
    if (!text)
        return 4;
    if (std::strcmp(text, "IMAGES") == 0)
        return 1;
    if (std::strcmp(text, "MONO_TIFF") == 0)
        return 2;
    if (std::strcmp(text, "SINGLE_PDFS") == 0)
        return 3;
    return 4;
}

const char* download_text_of_type(int type)
{
    switch (type) {
    case 1: return "IMAGES";
    case 2: return "MONO_TIFF";
    case 3: return "SINGLE_PDFS";
    case 4: return "COMBINED_PDF";
    default: return "";
    }
}

// The inverse of the table in download_type_of_position. An unknown type lands on position 0,
// which reads back as type 4.
int download_position_of_type(int type)
{
    switch (type) {
    case 3: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
    }
}

int download_type_of_position(int position)
{
    // Indexed by position and tied to the switch above, so change both together: position 2 gives
    // type 1, and type 1 gives position 2.
    static const int types[4] = {4, 3, 1, 2};
    return position >= 0 && position < 4 ? types[position] : -1;
}

std::string download_type_status(const session_info* s, const download_request& r,
                                 std::string (*tr)(const char*))
{
    if (r.destination)
        return "";
    // Stays in the line when the session holds a type outside 1 to 4.
    const char* words = "Error";
    switch (s->download_type) {
    case 1: words = "Image Files (original format)"; break;
    case 2: words = "Monochrome TIFF Images"; break;
    case 3: words = "Separate PDFs"; break;
    case 4: words = r.marked_up ? "PDF with Measurements" : "One PDF per Plan Volume"; break;
    }
    std::string line = tr("Save Plan Sheets As:  ") + tr(words);
    // Added for the user's own projects when the sheets go out without their measurements; an
    // internet project does not get it.
    if (s->kdv_loaded <= 0 && !r.marked_up)
        line += tr(", No Markups");
    return line;
}

std::string download_naming_status(const session_info* s, const download_request& r,
                                   std::string (*tr)(const char*))
{
    if (r.destination || r.marked_up)
        return "";
    return tr("Save to: ") + tr(s->download_subfolders ? "Sub-Folders, " : "One Folder, ") +
           tr(s->download_preserve_sort ? "Preserve Sort" : "No Number Prefix");
}

std::string download_output_folder(const std::string& chosen)
{
    if (!chosen.empty() && chosen.back() == '/')
        return chosen;
    return chosen + "/";
}

std::string download_output_pdf(const std::string& chosen)
{
    size_t n = chosen.size();
    // The length test comes first because `n - 4` would wrap round for a shorter name. Mixed case
    // is not recognised: "plan.Pdf" becomes "plan.Pdf.pdf".
    if (n >= 4 && (chosen.compare(n - 4, 4, ".pdf") == 0 || chosen.compare(n - 4, 4, ".PDF") == 0))
        return chosen;
    return chosen + ".pdf";
}

// Marked up, "/a/b/x.pdf" gives "/a/b"; otherwise "/a/b/" gives "/a". Without a slash to cut at,
// the result is empty.
std::string download_remembered_folder(const std::string& output, bool marked_up)
{
    if (marked_up) {
        size_t slash = output.rfind('/');
        return slash == std::string::npos ? "" : output.substr(0, slash);
    }
    std::string folder = output;
    // The trailing slashes must go first, or the search below would find them and return the
    // output folder itself instead of its parent.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : folder.substr(0, slash);
}

// A megabyte is 1,000,000 bytes here, and the limit itself does not ask: 1,000,000 gives 1.0 and
// false, 1,500,000 gives 1.5 and true. The total is written in both cases.
bool download_size_needs_question(long long bytes, double* megabytes)
{
    double total = (double)bytes / 1000000.0;
    if (megabytes)
        *megabytes = total;
    return total > 1.0;
}

// Gives, for example: Sheet "A1" of "Plans" could not be saved: reason. `volume` and `what` must
// not be null, as they are joined to a string as they stand.
std::string download_failure_line(const char* volume, const char* sheet, const char* what,
                                  const std::string& reason)
{
    std::string text = sheet ? std::string("Sheet \"") + sheet + "\" of \"" + volume + "\" " + what
                             : std::string("\"") + volume + "\" " + what;
    if (!reason.empty())
        text += ": " + reason;
    return text;
}

std::string download_write_reason(const char* path, int error)
{
    return util_write_failure_text(util_write_failure(path, error, 0));
}
