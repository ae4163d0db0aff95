// Downloading the documents of a project to the user's disk: fetching one
// document, target names from volume and sheet names (cleaned, numbered,
// made unique, kept inside the chosen folder), saving a plan sheet in one
// of four forms and adding it as a page of a combined PDF. The download
// dialog sets the choices in session_info (download_type,
// download_subfolders, download_preserve_sort, download_folder).
//
// Every operation returns 0 on failure without removing what it wrote
// before; only volume_aux__download_file shows messages. The operations
// that store a file set session->download_failure to why one could not be
// stored ("" when it was, or when no cause is known). GUI thread only.
#pragma once

struct pdf_writer;
struct session_info;
class wxFrame;
class wxWindow;

// Forms of plan sheets (download_type).
enum {
    DOWNLOAD_ORIGINAL = 1,     // the original image files
    DOWNLOAD_MONO_TIFF = 2,    // black-and-white Group 4 TIFF
    DOWNLOAD_SHEET_PDF = 3,    // one PDF per sheet
    DOWNLOAD_VOLUME_PDF = 4    // one PDF per plan volume
};

enum { DOWNLOAD_MAX_NUMBER = 9999 };  // the highest " (n)" a unique name gets
enum { DOWNLOAD_NAME_MAX = 255 };    // the longest file or folder name, in bytes

// Fetches the document of internet volume `volume_index` (its own address
// for a specification volume, else that of sheet `sheet_index`) into the
// file cache, numbering the status text with `progress_number`. The
// address goes to `address` (2048 bytes), the local path to `path`. 1 with
// the path; 0 in limited mode, after a cancel (quietly) or after telling
// `parent` the file was not found.
int volume_aux__download_file(session_info* session, int volume_index, int sheet_index,
                              int progress_number, char* address, char* path, int path_size,
                              wxFrame* frame, wxWindow* parent);

// Cleans `text` (a buffer of `size` bytes) for a file name in place: "/",
// "\" and "|" become "-", "&" becomes "and", each pair of blanks one blank.
void volume_aux__clean_name(char* text, int size);

// Appends `suffix` to `path` (a buffer of `size` bytes); while a file of
// that name exists, " (1)" up to " (9999)" goes between the base and the
// suffix. The base's last name is cut (at a character boundary) so that
// it stays within DOWNLOAD_NAME_MAX bytes with the number and the suffix.
// 1 with a free name in `path`; 0 (and an empty path) when every number is
// taken, so that no user's file is overwritten.
int volume_aux__unique_path(char* path, int size, const char* suffix);

// `name` with " (n)" added when n is not 0: before a .jpg, .kdi, .tif,
// .pdf or .png extension (either case) with `before_extension`, else at
// the end.
void volume_aux__numbered_name(const char* name, int n, int before_extension, char* out,
                               int out_size);

// The relative file name of sheet `sheet_index` (from 0) of a stored
// project's volume: the volume name (" (n)" for a repeat number n), "/"
// with sub-folders else " - ", and the cleaned sheet name without its
// extension, prefixed "<position>_" when the sort is preserved.
void volume_aux__download_name(session_info* session, const char* volume_name, int repeat,
                               int sheet_index, const char* sheet_name, char* out, int out_size);

// The same for an internet volume, whose sub-folder layout uses the
// volume's full name.
void volume_aux__download_sheet_name(session_info* session, const char* volume_name,
                                     const char* full_name, int repeat, int sheet_index,
                                     const char* sheet_name, char* out, int out_size);

// `download_folder` followed by the relative `name` made safe: every
// segment between "/" or "\" cleaned as a file name and cut to
// DOWNLOAD_NAME_MAX bytes, empty, "." and ".." segments dropped. 1 with
// the path in `out` when it lies inside the download folder; 0 (and an
// empty `out`) otherwise. Creates nothing.
int volume_aux__download_target(session_info* session, const char* name, char* out,
                                int out_size);

// The free ".pdf" path (1024 bytes) of a specification document named by
// its full name (sub-folders) or name, with its folders created. 1, or 0.
int volume_aux__download_pdf_path(session_info* session, char* out, const char* name,
                                  const char* full_name);

// The free ".pdf" path (1024 bytes) for one cleaned name, with its folders
// created. 1, or 0.
int volume_aux__download_sheet_pdf_path(session_info* session, char* out, const char* name);

// Sets session->download_failure to why the file `path` (`bytes` long, 0
// when unknown) could not be stored: the errno `error` the failed writer
// left when it names a cause, else what a look at the place finds; "" when
// neither does.
void volume_aux__note_store_failure(session_info* session, const char* path, int error,
                                    long long bytes);

// Copies `file` to the path of volume_aux__download_pdf_path or
// volume_aux__download_sheet_pdf_path. 1 when the copy is complete.
int volume_aux__copy_volume_pdf(session_info* session, const char* name, const char* full_name,
                                const char* file);
int volume_aux__copy_sheet_pdf(session_info* session, const char* name, const char* file);

// Saves the fetched sheet `image_path` (original extension `extension`,
// with its dot) under the relative `target_name` in the form of
// download_type, turned by `rotation` quarter turns, with `page_title` as a
// PDF page's title. 1 when written.
int volume_aux__save_download_sheet(session_info* session, const char* extension,
                                    const char* target_name, int rotation,
                                    const char* page_title, const char* image_path);

// Writes `image_path` as the one-page PDF `target_path` (its producer the
// program's title with `version`), turned and titled. 1 when written.
int volume_aux__image_to_pdf(int edition, const char* version, int rotation,
                             const char* page_title, const char* image_path,
                             const char* work_folder, const char* target_path);

// Adds the sheet `image_path` (an image, or a one-page PDF rendered first)
// as the next page of the combined PDF `writer`; only with download_type
// 4. 1 when added.
int volume_aux__add_pdf_page(session_info* session, pdf_writer* writer, int rotation,
                             const char* page_title, const char* image_path);

// Renders a one-page PDF to an image in the working folder ("pdf2image_tmp"
// with ".tif", ".jpg" or ".kdi"); black and white for download_type 2. The
// image's path, in one buffer shared by all callers (the next call
// overwrites it), or null.
const char* volume_aux__pdf_to_image(session_info* session, const char* pdf_path);

// Writes `image_path` turned by `rotation` quarter turns at the free name
// of `target_base` (no extension): a black-and-white image as a Group 4
// TIFF (".tif"), any other as a JPEG (".jpg"). 1 when written.
int volume_aux__convert_image(int rotation, const char* image_path, const char* work_folder,
                              const char* target_base);
