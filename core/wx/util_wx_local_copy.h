// Plain-path copies: a document whose path the file-name cleaner would
// change (characters outside plain ASCII, or ones it drops) is copied to a
// temporary file with a plain name before the external converter or the
// image check works on it.
#pragma once

#include <cstdint>
#include <wx/string.h>

// Returns the path the caller is to use for the document at `path`. A path
// the cleaner leaves unchanged is returned as it is with *copied 0; so is a
// missing document, unless the path with plain dashes and quotation marks
// (util_wx_plain_punctuation) names a file, which is then returned. An existing document with another path is copied to a
// new file "temp<random>[.<extension>]" made exclusively (mode 0600) in
// `temp_folder` (which should be the program's private folder, ending in a
// separator); that name is returned and *copied set to 1, and the caller
// deletes the copy after use. When the copy fails *copied stays 0 and the
// name of the removed copy is returned, so the caller's use fails. An
// empty path is returned when no temporary file can be made. `extension`
// is without its dot, or null. Trace lines go to `log_path`.
wxString util_wx_local_path_copy(const char* log_path, const wxString& path, uint8_t* copied,
                                 const wxString& temp_folder, const char* extension);
