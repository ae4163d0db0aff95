// Writing "project.xml", the description of a local project: its exact
// text, into a project folder, and as the member of an archive being
// written.
#pragma once

#include "volume/zad_store.h" // volume_zad__write_project_xml

#include <string>

struct project_record;
struct volume_record;
class wxZipOutputStream;

// The text of "project.xml" for the project, its `volume_count` volumes and
// the backup time: the full form, or with `partial` the form of a partial
// save (PartialSave, NewFile, OldFileName and a non-zero BackupTime). With
// `update_only` only volumes whose `in_update` is set are listed. WorkedOn
// is the time of writing. An empty `has_meas` of a listed volume becomes
// "f" in the record itself.
std::string volume_zad__make_project_xml(const project_record* project, int partial,
                                         long long backup_time, int volume_count,
                                         volume_record* volumes, int update_only);

// Puts `xml` in place as "project.xml" of the project folder: whole or not
// at all, flushed to disk. 1 when replaced; a text longer than the reader
// takes (PROJECT_XML_MAX_BYTES) is not written. `swept` set: the folder's
// stale temporaries were removed moments ago by another replacement of the
// same operation and are not looked for again (see util_replace_open_swept).
int volume_zad__write_project_xml_text(const char* folder, const std::string& xml, int swept = 0);

// Adds the member "project.xml" (stamped with the current time) to the
// archive being written on `zip`, in the form given. 1 when the text was
// written and the member closed; 0 without a member for a text longer
// than the reader takes.
int volume_zad__write_xml_to_zip(wxZipOutputStream* zip, const project_record* project,
                                 int partial, long long backup_time, int volume_count,
                                 volume_record* volumes, int update_only);
