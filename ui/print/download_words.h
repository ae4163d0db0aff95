// The words and small rules of the download and export dialog, without the
// toolkit: the two status lines, the file-type radio positions and their
// stored texts, the output path of a chosen folder or PDF file and the
// folders remembered for the next run.
#pragma once

#include <string>

struct session_info;
struct download_request;

// The file type of the stored text of "Download_Settings/File_Type":
// "IMAGES" 1, "MONO_TIFF" 2, "SINGLE_PDFS" 3, anything else 4.
int download_type_of_text(const char* text);
// The stored text of a file type ("" for one outside 1 to 4).
const char* download_text_of_type(int type);
// The radio position of `dl_file_type` of a file type, and back (-1 for a
// position outside 0 to 3).
int download_position_of_type(int type);
int download_type_of_position(int position);

// "Save Plan Sheets As:  ..." for the request in `session` (untranslated
// parts joined after translation by `tr`).
std::string download_type_status(const session_info* session, const download_request& request,
                                 std::string (*tr)(const char*));
// "Save to: ..." or empty.
std::string download_naming_status(const session_info* session,
                                   const download_request& request,
                                   std::string (*tr)(const char*));

// The output folder of a chosen folder: with one trailing "/".
std::string download_output_folder(const std::string& chosen);
// The PDF file of a chosen file name: ".pdf" appended unless it ends with
// ".pdf" or ".PDF".
std::string download_output_pdf(const std::string& chosen);
// What to remember after a run to `output`: the PDF file's folder
// (marked up), else the parent of the output folder.
std::string download_remembered_folder(const std::string& output, bool marked_up);

// The sizes of the checked internet files add up past 1,000,000 bytes (the
// size question is asked); `megabytes` gets the total.
bool download_size_needs_question(long long bytes, double* megabytes);

// The line of a run's closing message that names what failed: `what`
// befell sheet `sheet` of volume `volume` (`sheet` null: the volume itself,
// its document or combined PDF), with ": reason" when `reason` says one.
std::string download_failure_line(const char* volume, const char* sheet, const char* what,
                                  const std::string& reason);
// Why the file at `path` could not be written, from the errno its writer
// left (`error`) and a look at the place; "" when neither tells.
std::string download_write_reason(const char* path, int error);
