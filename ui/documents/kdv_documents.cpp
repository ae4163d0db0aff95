// Walking the document tree of a project link into its volume list.
#include "ui/documents/kdv_documents.h"
#include "ui/documents/kdv_text.h"

#include "core/records/session_info.h"
#include "core/records/volume_records.h"
#include "core/report_log.h"
#include "core/util_array.h"
#include "core/util_huge_pages.h"
#include "core/util_string.h"
#include "core/util_text_convert.h"
#include "imaging/image_kind.h"
#include "volume/curl_http.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

enum { NAME_MAX_BYTES = 500, DESCRIPTION_MAX = 200, ADDRESS_MAX = 2047, DATE_MAX = 10 };

std::string cut_bytes(const std::string& text, int max_bytes)
{
    return text.substr(0, (size_t)util_utf8_prefix_length(text.c_str(), max_bytes));
}

// The "Name" of an entry: cut to 500 bytes, made plain text with line ends
// as blanks, "%27" and "%23" decoded.
std::string entry_name(const kdv_entry_tree& tree, const kdv_entry& entry)
{
    char buffer[NAME_MAX_BYTES + 1];
    kdv_copy_field(buffer, sizeof buffer, tree.at(entry.name));
    util_wx_plain_text_c(buffer, sizeof buffer, 1);
    return kdv_decode_marks(buffer);
}

std::string dashed(std::string name)
{
    for (char& c : name)
        if (c == '/')
            c = '-';
    return name;
}

std::string date_of(const std::string& value)
{
    return value.size() <= DATE_MAX ? value : "";
}

struct entry_facts {
    bool is_link = false;
    bool external = false;       // "Viewer" is "external"
    bool external_pdf = false;
    bool shown = false;          // a document the program shows
    std::string name;
    std::string address;         // "" when too long or not a usable address
    bool address_too_long = false;
};

// The address of a file or link: its text trimmed, "%27" and "%23" decoded.
std::string address_of(const kdv_entry_tree& tree, const kdv_entry& entry)
{
    return kdv_decode_marks(kdv_trim(tree.at(entry.content)));
}

bool is_external_pdf(const kdv_entry& entry, int type)
{
    return entry.kind == KDV_ENTRY_FILE && entry.external && type == IMAGE_KIND_PDF;
}

entry_facts facts_of(const kdv_entry_tree& tree, const kdv_entry& entry)
{
    entry_facts f;
    bool is_link = entry.kind == KDV_ENTRY_LINK;
    f.is_link = is_link;
    f.external = entry.external;
    f.name = entry_name(tree, entry);
    std::string address = address_of(tree, entry);
    int type = image_type_by_extension(address.c_str());
    if (!is_link) {
        f.external_pdf = is_external_pdf(entry, type);
        f.shown = type == IMAGE_KIND_BY_EXTENSION || (type == IMAGE_KIND_PDF && !f.external);
    }
    f.address_too_long = address.size() > ADDRESS_MAX;
    // The address is fetched or opened later: only a secure one (or one on
    // this machine, for tests) is kept.
    if (!f.address_too_long && curl_http_origin_usable(address.c_str()))
        f.address = address;
    return f;
}

// A new zero-filled volume at the end of the link's list; null when memory
// runs out.
volume_record* append_volume(session_info* s)
{
    if (!util_array_reserve(s->kdv_volume_count + 1, &s->kdv_volumes, &s->kdv_volume_capacity))
        return nullptr;
    volume_record* v = &s->kdv_volumes[s->kdv_volume_count++];
    // Its position is its id too: the volume switch, the document look-up
    // of the reload and the lists tell the link's volumes apart by id.
    v->volume_number = s->kdv_volume_count;
    v->volume_id = s->kdv_volume_count;
    return v;
}

// Appends a sheet to `v`. A volume's first block holds `sheets_ahead`
// records, the most the walk can still append to it: the records are large
// (some 2.8 KB), so neither a volume of one external PDF nor one of a
// folder's hundred drawings gets the growable array's margin of a hundred.
sheet_record* append_sheet(volume_record* v, int sheets_ahead)
{
    if (!v->sheets) {
        int capacity = sheets_ahead > 1 ? sheets_ahead : 1;
        size_t bytes = (size_t)capacity * sizeof(sheet_record);
        v->sheets = static_cast<sheet_record*>(malloc(bytes));
        if (!v->sheets)
            return nullptr;
        // Every record of the block is written: its pages are mapped at
        // once, not one fault at a time.
        util_populate_pages(v->sheets, bytes);
        memset(static_cast<void*>(v->sheets), 0, bytes);
        v->sheet_capacity = capacity;
    }
    if (!util_array_reserve(v->sheet_count + 1, &v->sheets, &v->sheet_capacity))
        return nullptr;
    sheet_record* sheet = &v->sheets[v->sheet_count++];
    sheet->sheet_id = v->sheet_count;
    return sheet;
}

// Walks one file or link; `sheets_ahead` bounds the sheets that a volume it
// opens will get.
void walk_file(session_info* s, int depth, int* last_kind, int* last_depth,
               const kdv_entry_tree& tree, const kdv_entry& entry, int sheets_ahead,
               std::string& display_path, std::string& folder_path, const std::string& created,
               const std::string& modified)
{
    entry_facts f = facts_of(tree, entry);
    if (f.name == "Thumbs.db" || f.name == "desktop.ini")
        return;
    bool opens = *last_kind == KDV_WALK_START || *last_kind == KDV_WALK_FOLDER ||
                 *last_kind == KDV_WALK_EXTERNAL_PDF || *last_depth != depth ||
                 s->kdv_volume_count == 0;
    *last_depth = depth;
    *last_kind = f.external_pdf ? KDV_WALK_EXTERNAL_PDF : KDV_WALK_OTHER;

    if (f.external_pdf || opens) {
        std::string name, folder;
        if (f.external_pdf) {
            name = display_path.empty() ? f.name : display_path + " - " + f.name;
            folder = display_path.empty() ? dashed(f.name) : folder_path + "/" + dashed(f.name);
        } else {
            if (display_path.empty())
                display_path = folder_path = "Documents";
            name = display_path;
            folder = folder_path;
        }
        volume_record* v = append_volume(s);
        if (!v) {
            report__log(s->log_path, __FILE__, __LINE__, REPORT_TRACE,
                        "file_load_documents, out of memory", nullptr);
            return;
        }
        kdv_copy_field(v->name, sizeof v->name, name);
        kdv_copy_field(v->path_name, sizeof v->path_name, folder);
        kdv_copy_field(v->created, sizeof v->created, date_of(created));
        kdv_copy_field(v->modified, sizeof v->modified, date_of(modified));
        if (f.external_pdf) {
            const char* own = tree.at(entry.modified);
            if (!*own)
                own = tree.at(entry.created);
            if (*own)
                kdv_copy_field(v->modified, sizeof v->modified, own);
            if (!f.address_too_long) {
                kdv_copy_field(v->source_url, sizeof v->source_url, f.address);
                v->spec = 1;
                v->is_document = 1;
                v->page_count = kdv_read_count(tree.at(entry.page_count));
            }
        }
        v->doc_volume = (f.shown || f.external_pdf) ? 1 : 0;
    }

    sheet_record* sheet = append_sheet(&s->kdv_volumes[s->kdv_volume_count - 1], sheets_ahead);
    if (!sheet) {
        report__log(s->log_path, __FILE__, __LINE__, REPORT_TRACE,
                    "file_load_documents, out of memory", nullptr);
        return;
    }
    sheet->rotation = kdv_read_count(tree.at(entry.rotation));
    if (sheet->rotation > 3)
        sheet->rotation = 0;
    long long size = kdv_read_size(tree.at(entry.size));
    if (size > 0)
        sheet->file_size = size;
    else
        s->kdv_sizes_known = 0;
    kdv_copy_field(sheet->description, sizeof sheet->description, kdv_sheet_description(f.name));
    if (!f.external_pdf)
        kdv_copy_field(sheet->source_url, sizeof sheet->source_url, f.address);
    sheet->is_link = f.is_link ? 1 : 0;
}

} // namespace

int kdv_read_count(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        text++;
    if (*text < '0' || *text > '9')
        return 0;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno != 0 || *end != 0 || value > 0x7fffffffL)
        return 0;
    return (int)value;
}

long long kdv_read_size(const char* text)
{
    std::string t = kdv_trim(text ? text : "");
    for (char& c : t)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    auto ends = [&t](const char* suffix) {
        size_t n = strlen(suffix);
        return t.size() >= n && t.compare(t.size() - n, n, suffix) == 0;
    };
    // The leading decimal number; beyond 10^15 bytes it is no size.
    auto leading = [](const char* s, bool fraction) {
        double value = 0, scale = 0.1;
        bool point = false;
        int digits = 0;
        for (; *s; s++) {
            if (*s >= '0' && *s <= '9') {
                if (point) {
                    value += (*s - '0') * scale;
                    scale /= 10;
                } else {
                    value = value * 10 + (*s - '0');
                }
                digits++;
            } else if (*s == '.' && fraction && !point) {
                point = true;
            } else {
                break;
            }
        }
        return digits > 0 && digits <= 18 ? value : 0.0;
    };
    double bytes = 0;
    if (ends("kb"))
        bytes = leading(t.c_str(), true) * 1000;
    else if (ends("mb"))
        bytes = leading(t.c_str(), true) * 1000000;
    else if (ends("b"))
        bytes = leading(t.c_str(), false);
    if (bytes < 1 || bytes > 1e15)
        return 0;
    return (long long)bytes;
}

std::string kdv_sheet_description(const std::string& name)
{
    std::string text = name;
    auto drop = [&text](const char* extension) {
        size_t n = strlen(extension);
        if (text.size() >= n && strcasecmp(text.c_str() + text.size() - n, extension) == 0) {
            text.resize(text.size() - n);
            return true;
        }
        return false;
    };
    if (!drop(".tiff") && !drop(".jpeg"))
        for (const char* e : {".tif", ".pdf", ".jpg", ".kdi", ".png"})
            if (drop(e))
                break;
    text = cut_bytes(kdv_trim(text), DESCRIPTION_MAX);
    return text.empty() ? "File" : text;
}

namespace {

// The files and links of `folder` in the order the walk takes them (files
// the program shows, then external files and links), each with the most
// sheets a volume it opens can get: itself and the ones after it up to the
// next external PDF, which always stands alone.
std::vector<std::pair<int, int>> files_in_walk_order(const kdv_entry_tree& tree,
                                                     const kdv_entry& folder)
{
    std::vector<std::pair<int, int>> order;
    for (int pass = 0; pass < 2; pass++)
        for (int child = folder.first_child; child >= 0;
             child = tree.entries[(size_t)child].next_sibling) {
            const kdv_entry& c = tree.entries[(size_t)child];
            bool take = pass == 0 ? c.kind == KDV_ENTRY_FILE && !c.external
                                  : (c.kind == KDV_ENTRY_FILE && c.external) ||
                                        c.kind == KDV_ENTRY_LINK;
            if (take)
                order.emplace_back(child, 1);
        }
    int run = 0;
    for (size_t k = order.size(); k-- > 0;) {
        const kdv_entry& e = tree.entries[(size_t)order[k].first];
        bool alone = e.external && e.kind == KDV_ENTRY_FILE &&
                     is_external_pdf(e, image_type_by_extension(address_of(tree, e).c_str()));
        run = alone ? 0 : run + 1;
        order[k].second = alone ? 1 : run;
    }
    return order;
}

void walk_entry(session_info* session, int depth, int* last_kind, int* last_depth,
                int* top_name_length, const kdv_entry_tree& tree, int index, int sheets_ahead,
                std::string& display_path, std::string& folder_path, const std::string& created,
                const std::string& modified)
{
    if (depth > KDV_DEPTH_MAX || index < 0 || index >= (int)tree.entries.size())
        return;
    const kdv_entry& entry = tree.entries[(size_t)index];
    if (entry.kind != KDV_ENTRY_FOLDER) {
        walk_file(session, depth, last_kind, last_depth, tree, entry, sheets_ahead,
                  display_path, folder_path, created, modified);
        return;
    }
    *last_kind = KDV_WALK_FOLDER;
    std::string name = entry_name(tree, entry);
    std::string own_created = tree.at(entry.created);
    std::string own_modified = tree.at(entry.modified);
    std::string own_display, own_folder;
    if (display_path.empty()) {
        if (depth == 0)
            *top_name_length = (int)name.size();
        own_display = name;
        own_folder = dashed(name);
    } else {
        own_display = display_path + " - " + name;
        own_folder = folder_path + "/" + dashed(name);
    }
    // Files the program shows, then external files and links, then folders.
    for (const auto& file : files_in_walk_order(tree, entry))
        walk_entry(session, depth + 1, last_kind, last_depth, top_name_length, tree, file.first,
                   file.second, own_display, own_folder, own_created, own_modified);
    for (int child = entry.first_child; child >= 0;
         child = tree.entries[(size_t)child].next_sibling)
        if (tree.entries[(size_t)child].kind == KDV_ENTRY_FOLDER)
            walk_entry(session, depth + 1, last_kind, last_depth, top_name_length, tree, child,
                       0, own_display, own_folder, own_created, own_modified);
}

} // namespace

void file_load_documents(session_info* session, int depth, int* last_kind, int* last_depth,
                         int* top_name_length, const kdv_entry_tree& tree, int index,
                         std::string& display_path, std::string& folder_path,
                         const std::string& created, const std::string& modified)
{
    walk_entry(session, depth, last_kind, last_depth, top_name_length, tree, index, 1,
               display_path, folder_path, created, modified);
}
