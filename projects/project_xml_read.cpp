// The reader of "project.xml": header and volume list.
#include "projects/project_xml_read.h"

#include "core/bridge_app_title.h"
#include "core/bridge_message_box.h"
#include "core/bridge_translate.h"
#include "core/records/project_record.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_file.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "projects/bid_date.h"
#include "projects/member_name.h"
#include "projects/project_open.h"
#include "projects/project_xml_limits.h"
#include "projects/project_lock.h"
#include "projects/zip_member.h"
#include "volume/project_info_cache.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <memory>
#include <string>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace {

// Kept in English here and translated where it is shown.
const char* const SUPPORT_SENTENCE = "Please call Kendavor support by telephone for help.";

// Element names are compared in lower case, so "Documents" and "DOCUMENTS" are the same to this
// reader.
std::string lower(const wxString& text)
{
    return std::string(text.Lower().utf8_str());
}

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\n\r\f\v";
    size_t start = text.find_first_not_of(blanks);
    // Text of blanks only becomes empty, which callers treat like missing text.
    if (start == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(blanks);
    return text.substr(start, end - start + 1);
}

// The text of the element's first text child, trimmed.
std::string element_text(const wxXmlNode* node)
{
    // Stops at the first text or CDATA child; text that follows a nested element or a comment is
    // not joined to it.
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return trimmed(std::string(child->GetContent().utf8_str()));
    return std::string();
}

// Number of UTF-8 characters of the text.
size_t char_count(const std::string& text)
{
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é" is the two bytes C3
    // A9 and counts once.
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80)
            count++;
    return count;
}

// The text cut after its `limit`-th character.
std::string cut_chars(const std::string& text, size_t limit)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i++) {
        // Cuts only where a new character starts, so no character is split. For "aéb" with limit
        // 2, the byte of "b" at index 3 finds the count at 2, and the first three bytes are
        // returned.
        if (((unsigned char)text[i] & 0xc0) != 0x80) {
            if (count == limit)
                return text.substr(0, i);
            count++;
        }
    }
    return text;
}

// Two bounds apply: `limit` in characters, as the format counts, and `size` in bytes, as the field
// holds. Longer text is cut, not refused.
void store(char* field, int size, const std::string& text, size_t limit)
{
    util_strncpy(field, cut_chars(text, limit).c_str(), size);
}

// A decimal integer from the start of the text; 0 when it does not start
// with a number.
long long leading_integer(const std::string& text)
{
    // Trailing text is ignored: "12abc" gives 12. Use strict_int where that must be refused.
    return strtoll(text.c_str(), nullptr, 10);
}

// 1 and the value when the whole text is a decimal integer in 32 bits.
int strict_int(const std::string& text, int* value)
{
    if (text.empty())
        return 0;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good number.
    errno = 0;
    long long number = strtoll(text.c_str(), &end, 10);
    // `end` must have reached the end of the text, so "12 " and "2.0" are refused; callers that
    // allow blanks around a number trim it first.
    if (errno || *end || number < INT_MIN || number > INT_MAX)
        return 0;
    *value = (int)number;
    return 1;
}

// A missing attribute and an empty one both give an empty string; `present` tells them apart.
std::string attribute(const wxXmlNode* node, const char* name, bool* present = nullptr)
{
    wxString value;
    bool found = node->GetAttribute(name, &value);
    if (present)
        *present = found;
    return std::string(value.utf8_str());
}

void read_phases(const wxXmlNode* node, project_record* record)
{
    int count = (int)leading_integer(attribute(node, "Count"));
    record->phase_count = 0;
    // A count outside 1 to 12 leaves the project without phases instead of making it unreadable.
    if (count > 12 || count <= 0)
        return;
    int filled = 0;
    for (const wxXmlNode* child = node->GetChildren(); child && filled < count;
         child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || lower(child->GetName()) != "phase")
            continue;
        phase_name* phase = &record->phases[filled];
        util_strncpy(phase->name, element_text(child).c_str(), sizeof phase->name);
        phase->old_index = filled;
        filled++;
    }
    // The phases found decide, not the number announced: Count="5" with three Phase elements gives
    // 3.
    record->phase_count = filled;
}

// Counts the direct Folder and File children of the first Documents element without checking them,
// so a volume that volume_zad__read_volume_list would refuse is counted too.
int count_volumes_of(const wxXmlNode* root)
{
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || lower(child->GetName()) != "documents")
            continue;
        int count = 0;
        for (const wxXmlNode* item = child->GetChildren(); item; item = item->GetNext()) {
            std::string name = lower(item->GetName());
            if (item->GetType() == wxXML_ELEMENT_NODE && (name == "folder" || name == "file"))
                count++;
        }
        return count;
    }
    return 0;
}

// Takes the header fields in any order. Unknown elements are passed over, a field that is missing
// keeps the value it had in the record, and of a repeated one the last wins. Text too long for a
// field is cut, so no header field makes the read fail.
void read_header(const wxXmlNode* root, project_record* record, long long* backup_time)
{
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        std::string name = lower(child->GetName());
        std::string text = element_text(child);
        long long number = 0;
        if (name == "name")
            store(record->name, sizeof record->name, text, 150);
        else if (name == "projectstatus")
            store(record->proj_status, sizeof record->proj_status, text, 30);
        else if (name == "publisher")
            store(record->publisher_url, sizeof record->publisher_url, text, 120);
        else if (name == "id")
            store(record->publisher_id, sizeof record->publisher_id, text, 30);
        else if (name == "biddate")
            store(record->bid_date, sizeof record->bid_date, bid_date_without_zeros(text), 10);
        else if (name == "bidtime")
            store(record->bid_time, sizeof record->bid_time, text, 8);
        else if (name == "bidzone")
            store(record->bid_zone, sizeof record->bid_zone, text, 5);
        else if (name == "note")
            store(record->note, sizeof record->note, text, 80);
        else if (name == "createdby")
            record->created_by = (int32_t)leading_integer(text);
        else if (name == "createdtime")
            record->created = util_to_int64(text.c_str(), &number) ? number : 0;
        else if (name == "workedon")
            record->worked_on = util_to_int64(text.c_str(), &number) ? number : 0;
        else if (name == "backuptime") {
            // The braces keep the following `else` tied to the name test; without them it would
            // belong to this inner `if`, and phases would not be read.
            if (backup_time)
                *backup_time = util_to_int64(text.c_str(), &number) ? number : 0;
        } else if (name == "phases")
            read_phases(child, record);
    }
}

// 1 when the version attribute is present and a whole decimal number not
// above 2.
int version_ok(const wxXmlNode* root)
{
    // A missing attribute fails, and so does a version with trailing text such as "2.0", because
    // strict_int wants the whole text to be a number.
    bool present = false;
    std::string version = attribute(root, "KDStructVersion", &present);
    int value = 0;
    return present && strict_int(version, &value) && value <= PROJECT_XML_VERSION ? 1 : 0;
}

// Lets volume_zad__read_project_xml stay silent about an empty folder. A folder that cannot be
// opened counts as empty.
int folder_has_entries(const char* folder)
{
    DIR* dir = opendir(folder);
    if (!dir)
        return 0;
    int found = 0;
    while (struct dirent* entry = readdir(dir)) {
        // Every directory lists these two, so they do not make it non-empty.
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            found = 1;
            break;
        }
    }
    closedir(dir);
    return found;
}

void report_damaged(int organizer_mode, const char* path, int archive, wxWindow* parent)
{
    std::string message = bridge_translate(archive ? "Error reading project .zad: "
                                                   : "Error reading project info: ");
    message += path;
    message += "\n";
    message += bridge_translate(SUPPORT_SENTENCE);
    // Only an archive is a single file that the user could delete, so a folder's message ends with
    // the support line.
    if (archive)
        message += bridge_translate("\n\nIf you are sure you don't need\nthis project, you can delete the file.");
    MessageBox_replace(message.c_str(), app_title(organizer_mode, nullptr),
                       MB_OK | MB_ICON_INFORMATION, parent);
}

// The caller owns the returned document. Null stands for a bound passed, malformed text or a
// document without a root.
wxXmlDocument* parse(const std::string& bytes)
{
    // Every reader of project.xml passes here: a file beyond the format's
    // bounds is refused as damaged before the toolkit builds its tree.
    if (!project_xml_within_limits(bytes))
        return nullptr;
    // Keeps the toolkit from showing its own parse errors; the callers report the failure.
    wxLogNull quiet;
    // The stream reads the bytes in place, so `bytes` must stay unchanged until Load returns.
    wxMemoryInputStream input(bytes.data(), bytes.size());
    auto* document = new wxXmlDocument();
    if (!document->Load(input, "UTF-8") || !document->GetRoot()) {
        delete document;
        return nullptr;
    }
    return document;
}

// A name read for a member: trimmed, and plain when not empty.
int read_member_name(const std::string& text, char* field, int size, int required)
{
    std::string name = trimmed(text);
    if (name.empty())
        return required ? 0 : (field[0] = 0, 1);
    // The name is refused, not repaired: a changed name would no longer match the archive's
    // member.
    if (!volume_zad__member_name_ok(name.c_str()))
        return 0;
    util_strncpy(field, name.c_str(), size);
    return 1;
}

// A plain-made name (volume or sheet); 0 when more than `limit` characters
// remain, when a limit is given.
int read_plain_name(const std::string& text, char* field, int size, size_t limit)
{
    std::vector<char> buffer(text.size() * 4 + 16);
    util_strncpy(buffer.data(), text.c_str(), (int)buffer.size());
    util_wx_plain_text_c(buffer.data(), (int)buffer.size(), 1);
    std::string plain(buffer.data());
    // Counted after the conversion, in characters, and a longer name is refused where `store`
    // would cut it. With limit 0 this cannot fail, and only the field's size cuts the name.
    if (limit && char_count(plain) > limit)
        return 0;
    util_strncpy(field, plain.c_str(), size);
    return 1;
}

// Ids start at 1. A missing attribute reads as empty text and is refused, as are "0" and "7a".
int read_id(const wxXmlNode* node, const char* name, int32_t* id)
{
    int value = 0;
    if (!strict_int(trimmed(attribute(node, name)), &value) || value < 1)
        return 0;
    *id = value;
    return 1;
}

void read_has_meas(const wxXmlNode* node, char* field)
{
    std::string value = attribute(node, "HasMeas");
    // Only the exact letters "t" and "f" are kept, and anything else becomes empty; the 2 is the
    // letter and its end mark.
    util_strncpy(field, value == "t" || value == "f" ? value.c_str() : "", 2);
}

double read_inches(const wxXmlNode* node, const char* name)
{
    std::string value = trimmed(attribute(node, name));
    // The shortest valid value has four characters, a digit and " in". "34.5 in" loses its last
    // three and is parsed as 34.5; another unit or a bare number gives 0.
    if (value.size() < 4 || value.compare(value.size() - 3, 3, " in") != 0)
        return 0;
    double number = 0;
    std::string part = value.substr(0, value.size() - 3);
    // Locale-free: the reader of the program's own numbers.
    if (!util_parse_number(part.c_str(), &number))
        return 0;
    return number;
}

// A missing Type matches nothing; upper and lower case are treated alike.
int type_is(const wxXmlNode* node, const char* expected)
{
    bool present = false;
    std::string type = attribute(node, "Type", &present);
    return present && strcasecmp(type.c_str(), expected) == 0;
}

// A bad id, file name, old file name, type or an over-long description refuses the sheet, and with
// it the volume and the whole list. Rotation, width and height are lenient and fall back to 0.
int read_sheet(const wxXmlNode* node, sheet_record* sheet)
{
    if (!read_id(node, "SheetID", &sheet->sheet_id))
        return 0;
    if (!read_member_name(element_text(node), sheet->file_name, sizeof sheet->file_name, 1))
        return 0;
    if (!read_member_name(attribute(node, "OldFileName"), sheet->old_file_name,
                          sizeof sheet->old_file_name, 0))
        return 0;
    if (!type_is(node, "single drawing sheet image"))
        return 0;
    if (!read_plain_name(attribute(node, "Name"), sheet->description, sizeof sheet->description, 200))
        return 0;
    util_strncpy(sheet->source_url, attribute(node, "SourceURL").c_str(), sizeof sheet->source_url);
    int rotation = 0;
    // Only 0 to 3 are accepted; "4", "-1" or a missing attribute gives 0.
    sheet->rotation = strict_int(trimmed(attribute(node, "Rotation")), &rotation) && rotation >= 0 &&
                              rotation <= 3
                          ? rotation
                          : 0;
    sheet->new_file = attribute(node, "NewFile") == "1" ? 1 : 0;
    sheet->width_in = read_inches(node, "Width");
    sheet->height_in = read_inches(node, "Height");
    return 1;
}

// The attributes that plan and spec volumes share. The id and the old file name can fail the
// volume; the other fields take what they can get.
int read_common(const wxXmlNode* node, volume_record* volume)
{
    if (!read_id(node, "VolumeID", &volume->volume_id))
        return 0;
    volume->created_by = (int32_t)leading_integer(trimmed(attribute(node, "CreatedBy")));
    read_has_meas(node, volume->has_meas);
    // The result is ignored because a read without a limit does not fail.
    read_plain_name(attribute(node, "Name"), volume->name, sizeof volume->name, 0);
    util_strncpy(volume->source_url, attribute(node, "SourceURL").c_str(), sizeof volume->source_url);
    volume->new_file = attribute(node, "NewFile") == "1" ? 1 : 0;
    volume->valid = 1;
    return read_member_name(attribute(node, "OldFileName"), volume->old_file_name,
                            sizeof volume->old_file_name, 0);
}

// The base name comes from the FileName attribute here, while a spec volume carries it as its
// element text.
int read_plan_volume(const wxXmlNode* node, volume_record* volume)
{
    volume->spec = 0;
    if (!read_common(node, volume))
        return 0;
    if (!read_member_name(attribute(node, "FileName"), volume->file_base, sizeof volume->file_base, 1))
        return 0;
    // The record keeps no capacity for its sheets, so it is tracked here, from 0 for an array not
    // yet allocated.
    int capacity = 0;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || lower(child->GetName()) != "file")
            continue;
        if (!util_array_reserve(volume->sheet_count + 1, &volume->sheets, &capacity))
            return 0;
        if (!read_sheet(child, &volume->sheets[volume->sheet_count]))
            return 0;
        // Raised only after the sheet was read whole. On a failure the array stays in the record,
        // and volume_zad__read_volume_list frees it.
        volume->sheet_count++;
    }
    return 1;
}

int read_spec_volume(const wxXmlNode* node, volume_record* volume)
{
    volume->spec = 1;
    if (!read_common(node, volume))
        return 0;
    if (!read_member_name(element_text(node), volume->file_base, sizeof volume->file_base, 1))
        return 0;
    volume->page_count = (int32_t)leading_integer(trimmed(attribute(node, "PageCount")));
    // The type is tested last, and a mismatch refuses the volume although its fields are already
    // filled; the caller then discards them.
    return type_is(node, "multi-page specification pdf");
}

} // namespace

// The caller owns the document. Null also covers a missing, empty or oversized project.xml.
wxXmlDocument* volume_zad__load_folder_xml(const char* folder)
{
    if (!folder || !folder[0])
        return nullptr;
    std::string path(folder);
    // Either separator at the end is accepted, so that none is doubled.
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    path += "project.xml";
    // Tested before reading, so an oversized file is not loaded into memory first.
    long long size = util_file_size(path.c_str());
    if (size <= 0 || size > PROJECT_XML_MAX_BYTES)
        return nullptr;
    int length = 0;
    char* bytes = util_read_file(path.c_str(), &length);
    if (!bytes)
        return nullptr;
    std::string text(bytes, (size_t)length);
    free(bytes);
    return parse(text);
}

// The session serves only for the log and may be null. The caller owns the document.
wxXmlDocument* load_zipped_zad_xml(session_info* session, const char* path)
{
    const char* log = session ? session->log_path : nullptr;
    report__log(log, "volume_zad", __LINE__, 7, "load_zipped_zad_xml", path);
    std::string bytes;
    // The same byte bound as for a project.xml in a folder; anything but 1 counts as unreadable.
    if (zip_read_member(path, "project.xml", PROJECT_XML_MAX_BYTES, &bytes, nullptr) != 1) {
        report__log(log, "volume_zad", __LINE__, 7, "load_zipped_zad_xml: no readable project.xml",
                    path);
        return nullptr;
    }
    wxXmlDocument* document = parse(bytes);
    if (!document)
        report__log(log, "volume_zad", __LINE__, 7, "load_zipped_zad_xml: not well-formed", path);
    return document;
}

// Fills the record for one project and returns 1, or returns 0 with the record reset. The data
// comes from the info cache when that has it, else from project.xml; the fields set after that
// depend on the call and are filled in either way.
int volume_zad__read_project_xml(session_info* session, int organizer_mode, const char* path,
                                 int archive, int file_server, project_record* record,
                                 long long* backup_time, int count_volumes, wxWindow* parent)
{
    *record = project_record();
    if (backup_time)
        *backup_time = 0;
    // A path that does not fit the field together with its end mark is refused, since a cut one
    // would name another file.
    if (!path || !path[0] || strlen(path) >= sizeof record->path)
        return 0;
    // An archive whose session kept it only as A.editing is read (and
    // opened) again under its own name.
    if (archive && util_file_size(path) < 0)
        volume_zad__restore_from_editing(path, session ? session->log_path : nullptr);
    // Only archives read with a session are cached; a project folder is read from its project.xml
    // each time.
    int from_cache = archive && session &&
                     volume_aux__read_project_info(session, path, file_server, 0, record);
    // The record is cleared again first, so that nothing from an unsuccessful cache read remains
    // in it.
    if (!from_cache) {
        *record = project_record();
        // Frees the document on every way out of this block; `root` points into it and must not be
        // used afterwards.
        std::unique_ptr<wxXmlDocument> document(archive ? load_zipped_zad_xml(session, path)
                                                        : volume_zad__load_folder_xml(path));
        wxXmlNode* root = document ? document->GetRoot() : nullptr;
        if (!root || lower(root->GetName()) != "project" || !version_ok(root)) {
            // Without a parent window the failure is silent. A folder with nothing in it is no
            // damaged project and is not reported either.
            if (parent && (archive || folder_has_entries(path)))
                report_damaged(organizer_mode, path, archive, parent);
            *record = project_record();
            if (backup_time)
                *backup_time = 0;
            return 0;
        }
        read_header(root, record, backup_time);
        if (count_volumes)
            record->volume_count = count_volumes_of(root);
        // Without a usable WorkedOn the file's modification time stands in: the archive's own, or
        // that of project.xml inside a folder, as a folder's time does not follow edits to the
        // file. An unreadable time leaves 0.
        if (record->worked_on == 0) {
            std::string file(path);
            if (!archive)
                file += file.back() == '/' ? "project.xml" : "/project.xml";
            long long modified = util_file_mtime(file.c_str());
            record->worked_on = modified > 0 ? modified : 0;
        }
    }
    // Set after either source, so these values come from this call and not from the cache.
    record->kind = file_server ? 4 : 3;
    record->zipped = archive ? 1 : 0;
    record->project_id = -1;
    record->user_id = -1;
    util_strncpy(record->path, path, sizeof record->path);
    if (!record->proj_status[0])
        util_strncpy(record->proj_status, "New", sizeof record->proj_status);
    // Stored before the lock is looked at, so the "Online" set below does not go into the cache
    // with this record.
    if (!from_cache && archive && session)
        volume_aux__write_project_info(session, path, record);
    // Asked on every call, as a lock can come or go while the archive stays the same.
    if (volume_zad__lock_is_live(path, archive))
        util_strncpy(record->status, "Online", sizeof record->status);
    return 1;
}

// Appends to the caller's array, which the caller frees, sheets first, also after a failure. The
// first volume that does not read ends the list with 0; those before it stay counted.
int volume_zad__read_volume_list(wxXmlDocument* document, int* count, int* capacity,
                                 volume_record** volumes)
{
    wxXmlNode* root = document ? document->GetRoot() : nullptr;
    if (!root || lower(root->GetName()) != "project")
        return 0;
    const wxXmlNode* documents = nullptr;
    for (const wxXmlNode* child = root->GetChildren(); child && !documents; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && lower(child->GetName()) == "documents")
            documents = child;
    // A project without a Documents element is valid and simply has no volumes.
    if (!documents)
        return 1;
    for (const wxXmlNode* child = documents->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        std::string name = lower(child->GetName());
        if (name != "folder" && name != "file")
            continue;
        if (!util_array_reserve(*count + 1, volumes, capacity))
            return 0;
        // Taken only after the reserve, which may move the array; a pointer kept from an earlier
        // round could be stale.
        volume_record* volume = &(*volumes)[*count];
        int ok = name == "folder" ? read_plan_volume(child, volume) : read_spec_volume(child, volume);
        if (!ok) {
            // Only the volumes read whole stay for the caller.
            free(volume->sheets);
            *volume = volume_record();
            return 0;
        }
        (*count)++;
    }
    return 1;
}
