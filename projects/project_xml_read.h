// Reading "project.xml": loading it from a project folder or out of an
// archive, its header into a `project_record`, and its volume list into
// `volume_record` and `sheet_record` arrays.
//
// Lenient where the writer is exact (element names without case, unknown
// elements skipped, texts trimmed and cut to their fields), strict where a
// wrong value would break the project: the version, identities, member
// names and the two Type values.
#pragma once

struct project_record;
struct session_info;
struct volume_record;
class wxWindow;
class wxXmlDocument;

// The newest version of project.xml (its KDStructVersion) this program
// reads and writes.
const int PROJECT_XML_VERSION = 2;

// The document parsed from "project.xml" in the folder, or null when the
// folder or file is missing or the file is not well-formed XML. The caller
// deletes it.
wxXmlDocument* volume_zad__load_folder_xml(const char* folder);

// The document parsed from the archive's member named exactly
// "project.xml" (read whole, at most PROJECT_XML_MAX_BYTES, its CRC
// checked), or null when the archive is missing or unreadable, has no such
// member or the member is not well-formed. `session` (may be null) is for
// trace lines. The caller deletes it.
wxXmlDocument* load_zipped_zad_xml(session_info* session, const char* path);

// Fills `record` from the description of the archive or folder at `path`:
// from the archive's project information cache when `session` is given and
// the cache is fresh, else from "project.xml" (writing the cache for an
// archive when `session` is given). `file_server`: kind 4 instead of 3.
// *backup_time (may be null) gets the BackupTime of a partial save.
// `count_volumes`: set `volume_count`. With a `parent`, a damaged project
// is reported in a message box titled for `organizer_mode`. A path that
// does not fit the record's `path` whole is refused. 1 when the record was
// filled; 0 otherwise with the record emptied.
int volume_zad__read_project_xml(session_info* session, int organizer_mode, const char* path,
                                 int archive, int file_server, project_record* record,
                                 long long* backup_time, int count_volumes, wxWindow* parent);

// Appends the volumes of the document's Documents element to the array
// (*count used of *capacity, grown with util_array_reserve), each plan
// volume with its sheets. 1 when the whole list was read; 0 at the first
// broken rule (non-positive ids, empty FileName, a name that is not plain
// or longer than 40 bytes, a sheet name over 200 characters, a wrong Type,
// a root not named project), leaving what was appended for the caller to
// free.
int volume_zad__read_volume_list(wxXmlDocument* document, int* count, int* capacity,
                                 volume_record** volumes);
