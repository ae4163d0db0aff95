// The writer of "project.xml": the exact text, line by line, that every
// reader of a local project (and the older versions of the program) reads.
#include "projects/project_xml_write.h"

#include "core/records/project_record.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_clock.h"
#include "core/util_escape.h"
#include "core/util_file.h"
#include "core/util_file_replace.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "projects/zip_member.h"

#include <wx/datetime.h>
#include <wx/zipstrm.h>

namespace {

// The value goes between the quotes exactly as given, so this form is only for numbers and fixed
// words. Text that may hold a quote, & or < must go through add_escaped_attribute, or the document
// stops being well-formed.
void add_attribute(std::string& xml, const char* name, const std::string& value)
{
    xml += ' ';
    xml += name;
    xml += "=\"";
    xml += value;
    xml += '"';
}

void add_attribute(std::string& xml, const char* name, long long value)
{
    add_attribute(xml, name, std::to_string(value));
}

// An attribute whose value is `text` escaped.
void add_escaped_attribute(std::string& xml, const char* name, const char* text)
{
    xml += ' ';
    xml += name;
    xml += "=\"";
    util_xml_escape_append(&xml, text);
    xml += '"';
}

// An element on a line of its own, its content `text` escaped.
void add_element(std::string& xml, const char* indent, const char* name, const char* text)
{
    xml += indent;
    xml += '<';
    xml += name;
    xml += '>';
    util_xml_escape_append(&xml, text);
    xml += "</";
    xml += name;
    xml += ">\n";
}

// The unit is part of the attribute's value: the formatted number, a space, then "in".
std::string inches(double value)
{
    char number[64];
    util_format_number(value, number, sizeof number);
    return std::string(number) + " in";
}

// A spec volume is a single File element with no sheets inside. Its file_base is the element's
// content, while a plan volume carries it in the FileName attribute.
void add_spec_volume(std::string& xml, volume_record* volume, int partial)
{
    xml += "  <File";
    add_attribute(xml, "CreatedBy", volume->created_by);
    add_attribute(xml, "VolumeID", volume->volume_id);
    add_attribute(xml, "PageCount", volume->page_count);
    // Takes exactly one character, so has_meas must not be empty here: an empty one would put a
    // zero byte in the XML. volume_zad__make_project_xml fills it in before the call.
    add_attribute(xml, "HasMeas", std::string(1, volume->has_meas[0]));
    add_escaped_attribute(xml, "Name", volume->name);
    if (partial) {
        add_attribute(xml, "NewFile", volume->new_file ? 1 : 0);
        add_escaped_attribute(xml, "OldFileName", volume->old_file_name);
    }
    if (volume->source_url[0])
        add_escaped_attribute(xml, "SourceURL", volume->source_url);
    add_attribute(xml, "Type", "multi-page specification pdf");
    xml += '>';
    util_xml_escape_append(&xml, volume->file_base);
    xml += "</File>\n";
}

void add_sheet(std::string& xml, const sheet_record* sheet, int partial)
{
    xml += "   <File";
    add_attribute(xml, "SheetID", sheet->sheet_id);
    add_escaped_attribute(xml, "Name", sheet->description);
    if (partial) {
        add_attribute(xml, "NewFile", sheet->new_file ? 1 : 0);
        add_escaped_attribute(xml, "OldFileName", sheet->old_file_name);
    }
    add_attribute(xml, "Type", "single drawing sheet image");
    if (sheet->source_url[0])
        add_escaped_attribute(xml, "SourceURL", sheet->source_url);
    // The size is written as a pair or not at all: a sheet with width 36 and height 0 gets neither
    // attribute.
    if (sheet->width_in != 0 && sheet->height_in != 0) {
        add_attribute(xml, "Width", inches(sheet->width_in));
        add_attribute(xml, "Height", inches(sheet->height_in));
    }
    // Rotation 0 is expressed by leaving the attribute out.
    if (sheet->rotation != 0)
        add_attribute(xml, "Rotation", sheet->rotation);
    xml += '>';
    util_xml_escape_append(&xml, sheet->file_name);
    xml += "</File>\n";
}

// A plan volume is a Folder element whose content is its sheets, in array order. PageCount and
// Type are not written for it.
void add_plan_volume(std::string& xml, volume_record* volume, int partial)
{
    xml += "  <Folder";
    add_attribute(xml, "CreatedBy", volume->created_by);
    add_attribute(xml, "VolumeID", volume->volume_id);
    add_attribute(xml, "HasMeas", std::string(1, volume->has_meas[0]));
    add_escaped_attribute(xml, "Name", volume->name);
    add_escaped_attribute(xml, "FileName", volume->file_base);
    xml += ">\n";
    // A null sheet array gives a Folder without sheets, whatever sheet_count says.
    for (int i = 0; i < volume->sheet_count && volume->sheets; i++)
        add_sheet(xml, &volume->sheets[i], partial);
    xml += "  </Folder>\n\n";
}

// A description past the size the reader takes would make the project
// unreadable: it is never written, so the one before it stays.
bool readable_size(const std::string& xml)
{
    // Counts the bytes of the finished text, after escaping; a text of exactly the limit still
    // passes.
    return (long long)xml.size() <= PROJECT_XML_MAX_BYTES;
}

} // namespace

// Builds the whole text in memory and touches no file, so callers can check its size before they
// replace or add anything. `project` must not be null; the callers here that take one check it
// first.
std::string volume_zad__make_project_xml(const project_record* project, int partial,
                                         long long backup_time, int volume_count,
                                         volume_record* volumes, int update_only)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n<Project";
    // The same number as PROJECT_XML_VERSION in project_xml_read.h; the two must change together.
    add_attribute(xml, "KDStructVersion", 2);
    if (partial)
        add_attribute(xml, "PartialSave", 1);
    xml += ">\n\n";
    // Publisher and ID go out only together; if either is empty, both are left out.
    if (project->publisher_url[0] && project->publisher_id[0]) {
        add_element(xml, " ", "Publisher", project->publisher_url);
        add_element(xml, " ", "ID", project->publisher_id);
    }
    if (project->proj_status[0])
        add_element(xml, " ", "ProjectStatus", project->proj_status);
    add_element(xml, " ", "Name", project->name);
    add_element(xml, " ", "BidDate", project->bid_date);
    add_element(xml, " ", "BidTime", project->bid_time);
    add_element(xml, " ", "BidZone", project->bid_zone);
    add_element(xml, " ", "Note", project->note);
    add_element(xml, " ", "CreatedBy", std::to_string(project->created_by).c_str());
    add_element(xml, " ", "CreatedTime", std::to_string(project->created).c_str());
    add_element(xml, " ", "WorkedOn", std::to_string(util_clock_now()).c_str());
    if (partial && backup_time != 0)
        add_element(xml, " ", "BackupTime", std::to_string(backup_time).c_str());
    // With more than 12 phases the whole Phases element is dropped, not cut to 12. With none it is
    // still written, with Count="0" and nothing inside.
    if (project->phase_count <= 12) {
        xml += "\n <Phases";
        add_attribute(xml, "Count", project->phase_count);
        xml += ">\n";
        for (int i = 0; i < project->phase_count; i++)
            add_element(xml, "  ", "Phase", project->phases[i].name);
        xml += " </Phases>\n\n";
    }
    xml += "\n <Documents>\n";
    for (int i = 0; i < volume_count && volumes; i++) {
        volume_record* volume = &volumes[i];
        // Skipped before has_meas is touched, so the record of an unlisted volume stays unchanged.
        if (update_only && !volume->in_update)
            continue;
        // Must come before the element is written, since both volume writers take has_meas[0] as
        // it stands.
        if (!volume->has_meas[0])
            util_strncpy(volume->has_meas, "f", sizeof volume->has_meas);
        if (volume->spec)
            add_spec_volume(xml, volume, partial);
        else
            add_plan_volume(xml, volume, partial);
    }
    xml += " </Documents>\n\n</Project>\n";
    return xml;
}

// The size is checked before the target is touched, so a refused text leaves the existing
// project.xml in place.
int volume_zad__write_project_xml_text(const char* folder, const std::string& xml, int swept)
{
    if (!folder || !folder[0] || !readable_size(xml))
        return 0;
    std::string target(folder);
    // "jobs/a" and "jobs/a/" lead to the same file. back() needs a non-empty string, which the
    // check above ensures.
    if (target.back() != '/' && target.back() != '\\')
        target += '/';
    target += "project.xml";
    int ok = util_write_file_whole(target.c_str(), xml.data(), xml.size(), 0644, swept);
    // Done only after a successful replacement, and its outcome does not change the result
    // returned.
    if (ok)
        util_sync_folder_of(target.c_str());
    return ok;
}

// Writes the full form, with no backup time and every volume listed, whatever its in_update says.
int volume_zad__write_project_xml(const char* folder, const project_record* project,
                                  int volume_count, volume_record* volumes)
{
    if (!folder || !folder[0] || !project)
        return 0;
    return volume_zad__write_project_xml_text(
        folder, volume_zad__make_project_xml(project, 0, 0, volume_count, volumes, 0));
}

int volume_zad__write_xml_to_zip(wxZipOutputStream* zip, const project_record* project,
                                 int partial, long long backup_time, int volume_count,
                                 volume_record* volumes, int update_only)
{
    if (!zip || !project)
        return 0;
    // Made and measured before the member is started, so a text that is too long adds nothing to
    // the archive.
    std::string xml =
        volume_zad__make_project_xml(project, partial, backup_time, volume_count, volumes, update_only);
    if (!readable_size(xml))
        return 0;
    // PutNextEntry takes ownership of the entry, so it is not deleted here on any path.
    wxZipEntry* entry = new wxZipEntry("project.xml", wxDateTime((time_t)util_clock_now()));
    if (!zip->PutNextEntry(entry))
        return 0;
    // A failure here returns with the member still open and possibly cut short, so after a 0 the
    // caller must not keep the archive.
    if (!zip->WriteAll(xml.data(), xml.size()) || !zip->IsOk())
        return 0;
    // Closing flushes the remaining compressed data and completes the member, so it can fail even
    // when every byte was accepted above.
    return zip->CloseEntry() ? 1 : 0;
}
