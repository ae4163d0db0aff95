// Reading the project XML of a project link as it is parsed: the
// description's elements and, one child of "documents" at a time, the
// document tree. Parsed by expat with the settings the toolkit's XML
// document uses, so that the same replies are accepted and the same texts
// read.
#include "ui/documents/kdv_xml.h"

#include "core/bridge_message_box.h"
#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_string.h"
#include "ui/documents/kdv_documents.h"
#include "ui/documents/kdv_text.h"
#include "volume/curl_http.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <expat.h>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>
#include <wx/frame.h>
#include <wx/strconv.h>

namespace {

void trace(const char* log_path, int line, const char* message)
{
    report__log(log_path, __FILE__, line, REPORT_TRACE, message, nullptr);
}

// The name texts: the first 150 bytes, then "%27" and "%23" decoded.
std::string project_name(const std::string& value)
{
    return kdv_decode_marks(value.substr(0, (size_t)util_utf8_prefix_length(value.c_str(), 150)));
}

// "loadpage": an optional sign and digits from the start; none, or a
// number out of range, gives 0.
int read_page(const std::string& value)
{
    const char* s = value.c_str();
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        s++;
    long long number = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        number = number * 10 + (*s - '0');
        if (number > 0x7fffffffLL)
            return 0;
    }
    return (int)(negative ? -number : number);
}

// The children of the root that describe the link, by their lower-case
// names; any other child but "documents" is ignored.
enum description_field {
    FIELD_MODE, FIELD_NO_MEASURE, FIELD_MIN_VERSION, FIELD_LOAD_FILE, FIELD_LOAD_PAGE,
    FIELD_SEARCH_TERM, FIELD_NAME, FIELD_FULL_NAME, FIELD_BID_DATE, FIELD_BID_TIME,
    FIELD_BID_ZONE, FIELD_PUBLISHER, FIELD_ID, FIELD_CACHE_SERVER, FIELD_SPEED_SCRIPT,
    FIELD_SPEED_KDVURL, FIELD_COUNT
};
const char* const field_names[FIELD_COUNT] = {
    "mode",     "kendavornomeasure", "kendavorminimumversion", "loadfile",
    "loadpage", "searchterm",        "name",                   "fullname",
    "biddate",  "bidtime",           "bidzone",                "publisher",
    "id",       "cacheserver",       "moravinscripturl",       "moravinkdvurl"};

int field_of(const std::string& name)
{
    for (int f = 0; f < FIELD_COUNT; f++)
        if (name == field_names[f])
            return f;
    return -1;
}

// Sets description field `field` from `text`, the element's first text.
void read_field(session_info* s, int field, const std::string& text)
{
    std::string value = kdv_trim(text);
    switch (field) {
    case FIELD_MODE:
        if (strcasecmp(value.c_str(), "limited") == 0)
            s->kdv_limited = 1;
        break;
    case FIELD_NO_MEASURE:
        if (strcasecmp(value.c_str(), "true") == 0)
            s->kdv_no_measure = 1;
        break;
    case FIELD_MIN_VERSION:
        kdv_copy_field(s->kdv_min_version, sizeof s->kdv_min_version, value);
        break;
    case FIELD_LOAD_FILE:
        // The document is fetched later: only a secure address is kept.
        if (curl_http_origin_usable(value.c_str()))
            kdv_copy_field(s->kdv_load_file, sizeof s->kdv_load_file, value);
        break;
    case FIELD_LOAD_PAGE:
        s->kdv_load_page = read_page(value);
        break;
    case FIELD_SEARCH_TERM:
        kdv_copy_field(s->kdv_search_term, sizeof s->kdv_search_term, value);
        break;
    case FIELD_NAME:
        if (!s->kdv_project.name[0])
            kdv_copy_field(s->kdv_project.name, sizeof s->kdv_project.name, project_name(value));
        break;
    case FIELD_FULL_NAME:
        kdv_copy_field(s->kdv_project.name, sizeof s->kdv_project.name, project_name(value));
        break;
    case FIELD_BID_DATE:
        kdv_copy_field(s->kdv_bid_date, sizeof s->kdv_bid_date, value, 50);
        break;
    case FIELD_BID_TIME:
        kdv_copy_field(s->kdv_bid_time, sizeof s->kdv_bid_time, value, 8);
        break;
    case FIELD_BID_ZONE:
        kdv_copy_field(s->kdv_bid_zone, sizeof s->kdv_bid_zone, value, 5);
        break;
    case FIELD_PUBLISHER:
        kdv_copy_field(s->kdv_project.publisher_url, sizeof s->kdv_project.publisher_url, value,
                       120);
        break;
    case FIELD_ID:
        kdv_copy_field(s->kdv_project.publisher_id, sizeof s->kdv_project.publisher_id, value,
                       30);
        break;
    case FIELD_CACHE_SERVER:
        if (value.size() <= 200)
            kdv_copy_field(s->kdv_cache_prefix, sizeof s->kdv_cache_prefix, value, 200);
        break;
    case FIELD_SPEED_SCRIPT:
        // The service is asked later: only a secure address is kept.
        if (value.size() <= 200 && curl_http_origin_usable(value.c_str()))
            kdv_copy_field(s->kdv_speed_script, sizeof s->kdv_speed_script, value, 200);
        break;
    case FIELD_SPEED_KDVURL:
        if (value.size() <= 2047)
            kdv_copy_field(s->kdv_speed_kdvurl, sizeof s->kdv_speed_kdvurl, value, 2047);
        break;
    }
}

// Appends one UTF-8 encoded character.
void append_utf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += (char)code;
    } else if (code < 0x800) {
        out += (char)(0xc0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += (char)(0xe0 | (code >> 12));
        out += (char)(0x80 | ((code >> 6) & 0x3f));
        out += (char)(0x80 | (code & 0x3f));
    } else {
        out += (char)(0xf0 | (code >> 18));
        out += (char)(0x80 | ((code >> 12) & 0x3f));
        out += (char)(0x80 | ((code >> 6) & 0x3f));
        out += (char)(0x80 | (code & 0x3f));
    }
}

// An element name in lower case. Names are compared as the toolkit's
// strings lower them, character by character, so a non-ASCII capital that
// the C library lowers to an ASCII letter counts as that letter. The parser
// hands over well-formed UTF-8 only.
std::string lower_name(const char* name)
{
    std::string out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(name);
    while (*s) {
        unsigned code = *s;
        int extra = code >= 0xf0 ? 3 : code >= 0xe0 ? 2 : code >= 0xc0 ? 1 : 0;
        if (extra)
            code &= 0x3f >> extra;
        s++;
        for (int i = 0; i < extra && (*s & 0xc0) == 0x80; i++, s++)
            code = (code << 6) | (*s & 0x3f);
        if (code < 0x80)
            out += (char)(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
        else
            append_utf8(out, (unsigned)towlower((wint_t)code));
    }
    return out;
}

// What the reader does with an element.
enum element_role {
    ROLE_ROOT,       // the root
    ROLE_FIELD,      // a description element: its first text is kept
    ROLE_DOCUMENTS,  // "documents": its children are walked one by one
    ROLE_ENTRY,      // a folder, file or link of the tree
    ROLE_OTHER       // read past
};

// The first text of an element, as the toolkit's tree has it: the first
// text or CDATA node among its children, where a text node is a run of
// character data up to the next markup that is not an entity reference,
// and a run of white space alone makes no node.
enum text_state { TEXT_NONE, TEXT_OPEN, TEXT_CLOSED };

struct open_element {
    int role;
    int index;  // ROLE_FIELD: its place in fields; ROLE_ENTRY: its entry
    int text;   // text_state; TEXT_CLOSED for elements whose text is not read
};

struct stream_reader {
    XML_Parser parser = nullptr;
    session_info* session = nullptr;
    int* top_name_length = nullptr;
    bool project = false;
    bool stopped = false;  // nested too deeply: the parse is abandoned
    std::vector<open_element> open;
    std::string first_text;  // the innermost element's first text while it runs
    // The description, applied in document order once the reply parsed.
    std::vector<std::pair<int, std::string>> fields;
    kdv_entry_tree tree;
    // The walk of the current "documents".
    int last_kind = KDV_WALK_START, last_depth = 0;
    std::string display_path, folder_path;
};

// Ends the innermost element's first text: it is kept where the element's
// role wants it.
void close_text(stream_reader* r)
{
    if (r->open.empty() || r->open.back().text != TEXT_OPEN)
        return;
    open_element& e = r->open.back();
    e.text = TEXT_CLOSED;
    if (e.role == ROLE_FIELD) {
        r->fields[(size_t)e.index].second.swap(r->first_text);
    } else {
        r->tree.entries[(size_t)e.index].content = (int)r->tree.text.size();
        r->tree.text.append(r->first_text).push_back('\0');
    }
    r->first_text.clear();
}

int keep_text(kdv_entry_tree& tree, const char* value)
{
    if (!*value)
        return 0;
    int offset = (int)tree.text.size();
    tree.text.append(value).push_back('\0');
    return offset;
}

// Adds a "folder", "file" or "link" element to the tree, below `parent`
// (an entry; -1 for a child of "documents"). Returns its index.
int add_entry(stream_reader* r, int parent, int kind, const char** attributes)
{
    kdv_entry_tree& tree = r->tree;
    kdv_entry entry;
    entry.kind = kind;
    for (const char** a = attributes; a[0]; a += 2) {
        const char* name = a[0];
        const char* value = a[1];
        if (strcmp(name, "Name") == 0)
            entry.name = keep_text(tree, value);
        else if (strcmp(name, "Viewer") == 0)
            entry.external = strcasecmp(value, "external") == 0;
        else if (strcmp(name, "Created") == 0)
            entry.created = keep_text(tree, value);
        else if (strcmp(name, "Modified") == 0)
            entry.modified = keep_text(tree, value);
        else if (strcmp(name, "PageCount") == 0)
            entry.page_count = keep_text(tree, value);
        else if (strcmp(name, "Rotation") == 0)
            entry.rotation = keep_text(tree, value);
        else if (strcmp(name, "Size") == 0)
            entry.size = keep_text(tree, value);
    }
    int index = (int)tree.entries.size();
    tree.entries.push_back(entry);
    if (parent >= 0) {
        kdv_entry& p = tree.entries[(size_t)parent];
        if (p.last_child >= 0)
            tree.entries[(size_t)p.last_child].next_sibling = index;
        else
            p.first_child = index;
        p.last_child = index;
    }
    return index;
}

int entry_kind_of(const std::string& name)
{
    if (name == "file")
        return KDV_ENTRY_FILE;
    if (name == "link")
        return KDV_ENTRY_LINK;
    if (name == "folder")
        return KDV_ENTRY_FOLDER;
    return -1;
}

void XMLCALL start_element(void* data, const XML_Char* name, const XML_Char** attributes)
{
    stream_reader* r = static_cast<stream_reader*>(data);
    if (r->stopped)
        return;
    if ((int)r->open.size() >= KDV_XML_MAX_DEPTH) {
        r->stopped = true;
        XML_StopParser(r->parser, XML_FALSE);
        return;
    }
    close_text(r);
    std::string lower = lower_name(name);
    open_element e{ROLE_OTHER, -1, TEXT_CLOSED};
    size_t depth = r->open.size();
    const open_element* parent = depth ? &r->open.back() : nullptr;
    if (!parent) {
        e.role = ROLE_ROOT;
        r->project = lower == "project";
    } else if (parent->role == ROLE_ROOT && r->project) {
        int field = field_of(lower);
        if (lower == "documents") {
            e.role = ROLE_DOCUMENTS;
            r->last_kind = KDV_WALK_START;
            r->last_depth = 0;
            r->display_path.clear();
            r->folder_path.clear();
        } else if (field >= 0) {
            e = {ROLE_FIELD, (int)r->fields.size(), TEXT_NONE};
            r->fields.emplace_back(field, std::string());
        }
    } else if (parent->role == ROLE_DOCUMENTS ||
               (parent->role == ROLE_ENTRY &&
                r->tree.entries[(size_t)parent->index].kind == KDV_ENTRY_FOLDER &&
                (int)depth - 2 <= KDV_DEPTH_MAX)) {
        int kind = entry_kind_of(lower);
        if (kind >= 0) {
            int above = parent->role == ROLE_ENTRY ? parent->index : -1;
            e = {ROLE_ENTRY, add_entry(r, above, kind, attributes),
                 kind == KDV_ENTRY_FOLDER ? TEXT_CLOSED : TEXT_NONE};
        }
    }
    r->open.push_back(e);
}

void XMLCALL end_element(void* data, const XML_Char*)
{
    stream_reader* r = static_cast<stream_reader*>(data);
    // The parser may still end the empty element it was stopped in.
    if (r->stopped || r->open.empty())
        return;
    close_text(r);
    open_element e = r->open.back();
    r->open.pop_back();
    // A child of "documents" is complete: walk it into volumes.
    if (e.role == ROLE_ENTRY && !r->open.empty() && r->open.back().role == ROLE_DOCUMENTS) {
        static const std::string no_date;
        file_load_documents(r->session, 0, &r->last_kind, &r->last_depth, r->top_name_length,
                            r->tree, e.index, r->display_path, r->folder_path, no_date,
                            no_date);
        r->tree.entries.clear();
        r->tree.text.assign(1, '\0');
    }
}

bool white_only(const char* s, int length)
{
    for (int i = 0; i < length; i++)
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\n' && s[i] != '\r')
            return false;
    return true;
}

void XMLCALL character_data(void* data, const XML_Char* s, int length)
{
    stream_reader* r = static_cast<stream_reader*>(data);
    if (r->open.empty())
        return;
    open_element& e = r->open.back();
    if (e.text == TEXT_OPEN) {
        r->first_text.append(s, (size_t)length);
    } else if (e.text == TEXT_NONE && !white_only(s, length)) {
        e.text = TEXT_OPEN;
        r->first_text.assign(s, (size_t)length);
    }
}

void XMLCALL start_cdata(void* data)
{
    stream_reader* r = static_cast<stream_reader*>(data);
    if (r->open.empty())
        return;
    if (r->open.back().text == TEXT_NONE) {
        // A CDATA section is a text node even when it is empty.
        r->open.back().text = TEXT_OPEN;
        r->first_text.clear();
    } else {
        close_text(r);
    }
}

void XMLCALL end_markup(void* data)
{
    close_text(static_cast<stream_reader*>(data));
}

void XMLCALL comment(void* data, const XML_Char*)
{
    close_text(static_cast<stream_reader*>(data));
}

void XMLCALL processing_instruction(void* data, const XML_Char*, const XML_Char*)
{
    close_text(static_cast<stream_reader*>(data));
}

// Everything else, with references to internal entities in text: those are
// not expanded, as in the toolkit's reader.
void XMLCALL other_markup(void*, const XML_Char*, int) {}

// Encodings the parser does not know itself: single-byte ones, through the
// toolkit's converter, one byte at a time with its length given, so the
// converter never looks for a terminator past it; a byte that does not
// convert is invalid. An encoding whose characters take several bytes
// each (a two- or four-byte NUL, as "UTF16" and "UCS-4" have) cannot be
// described byte by byte, and an unknown name converts nothing: both are
// refused, which fails the reply.
int XMLCALL unknown_encoding(void*, const XML_Char* name, XML_Encoding* info)
{
    wxCSConv conv(name);
    if (!conv.IsOk() || conv.GetMBNulLen() != 1)
        return XML_STATUS_ERROR;
    info->map[0] = 0;
    for (int byte = 1; byte < 256; byte++) {
        const char in = (char)byte;
        wchar_t out[4] = {};
        info->map[byte] = conv.ToWChar(out, 4, &in, 1) == 1 ? (int)out[0] : -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Parses the reply, walking the tree into the session's volumes as it
// goes. False when it is not well-formed XML or nests too deeply.
bool parse_reply(stream_reader* r, const char* reply, int length)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser)
        return false;
    r->parser = parser;
    XML_SetUserData(parser, r);
    XML_SetElementHandler(parser, start_element, end_element);
    XML_SetCharacterDataHandler(parser, character_data);
    XML_SetCdataSectionHandler(parser, start_cdata, end_markup);
    XML_SetCommentHandler(parser, comment);
    XML_SetProcessingInstructionHandler(parser, processing_instruction);
    XML_SetDefaultHandler(parser, other_markup);
    XML_SetUnknownEncodingHandler(parser, unknown_encoding, nullptr);
    // In pieces: the parser copies what it is given into a buffer of its
    // own, which then stays small.
    enum { PIECE = 64 * 1024 };
    bool parsed = true;
    for (int at = 0; parsed && at < length; at += PIECE) {
        int piece = length - at < PIECE ? length - at : PIECE;
        parsed = XML_Parse(parser, reply + at, piece, at + piece == length) == XML_STATUS_OK;
    }
    XML_ParserFree(parser);
    r->parser = nullptr;
    return parsed;
}

// Drops the volumes a failed reply appended after the first `count`.
void drop_volumes_after(session_info* s, int count)
{
    for (int i = count; i < s->kdv_volume_count; i++) {
        free(s->kdv_volumes[i].sheets);
        memset(&s->kdv_volumes[i], 0, sizeof s->kdv_volumes[i]);
    }
    s->kdv_volume_count = count;
}

} // namespace

bool load_kdv_url(session_info* session, frame_info* frame, const char* url, char* reply,
                  int length, int status, int* top_name_length)
{
    const char* log = session->log_path;
    char line[300];
    snprintf(line, sizeof line, "load_kdv_url top, xml url: %s", url ? url : "");
    line[util_utf8_prefix_length(line, sizeof line - 1)] = 0;
    trace(log, __LINE__, line);
    if (status == 404) {
        free(reply);
        return false;
    }
    if (reply && length >= 5 && strncasecmp(reply, "error", 5) == 0) {
        char message[100];
        kdv_copy_field(message, sizeof message,
                       std::string(reply, (size_t)(length < 99 ? length : 99)), 99);
        trace(log, __LINE__, message);
        MessageBox_replace(message, "Kendavor", MB_OK | MB_ICON_INFORMATION,
                           frame ? static_cast<wxWindow*>(frame->window) : nullptr);
        free(reply);
        return false;
    }
    if (!reply || length <= 0) {
        snprintf(line, sizeof line, "load_kdv_url, bytes_read = 0, http resp: %d", status);
        trace(log, __LINE__, line);
        free(reply);
        return false;
    }

    stream_reader r;
    r.session = session;
    int top_before = *top_name_length;
    r.top_name_length = top_name_length;
    int volumes_before = session->kdv_volume_count;
    uint8_t sizes_known_before = session->kdv_sizes_known;
    bool parsed = length <= KDV_XML_MAX_BYTES && parse_reply(&r, reply, length);
    if (!parsed) {
        // Whatever the walk appended before the fault goes again.
        drop_volumes_after(session, volumes_before);
        session->kdv_sizes_known = sizes_known_before;
        *top_name_length = top_before;
        snprintf(line, sizeof line, "load_kdv_url, xml.Load error, http resp: %d:", status);
        trace(log, __LINE__, line);
        if (length <= KDV_XML_MAX_BYTES)
            report__log(log, nullptr, 0, REPORT_TRACE, reply, nullptr);
        else
            trace(log, __LINE__, "load_kdv_url, reply larger than 32 MB not kept");
        free(reply);
        MessageBox_replace("Error parsing xml (saved to log for debugging", "Kendavor",
                           MB_OK | MB_ICON_INFORMATION,
                           frame ? static_cast<wxWindow*>(frame->window) : nullptr);
        return false;
    }
    free(reply);
    if (!r.project) {
        trace(log, __LINE__, "load_kdv_url, can not get project folder in xml");
        return false;
    }
    for (const auto& field : r.fields)
        read_field(session, field.first, field.second);
    return true;
}
