// The sort order and the sheet names of an import (see volume_import.h).
#include "ui/documents/import_file.h"
#include "ui/documents/volume_import.h"

#include "core/util_natural_order.h"
#include "core/util_string.h"
#include "core/wx/util_text_wx.h"
#include "core/wx/util_wx_doc_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Decides the order in which picked files are imported and what their sheets are called. The
// comparison cuts a dot plus three characters from both names and leaves the rest to
// strnatcasecmp; the sort applies it to whole paths. The other functions are independent of it and
// turn a file name, a PDF page or a sheet number into text. No state is kept between calls, and
// null names count as empty.
int volume_import_compare_names(const char* a, const char* b)
{
    char first[1024], second[1024];
    util_strncpy(first, a ? a : "", sizeof first);
    util_strncpy(second, b ? b : "", sizeof second);
    for (char* text : {first, second}) {
        size_t length = strlen(text);
        if (length >= 4 && text[length - 4] == '.')
            text[length - 4] = 0;
    }
    return strnatcasecmp(first, second);
}

void volume_import_sort_paths(std::vector<std::string>* paths)
{
    // Stable, so "a.pdf" and "a.png", which compare equal once cut, stay in the order they were
    // picked.
    std::stable_sort(paths->begin(), paths->end(), [](const std::string& x, const std::string& y) {
        return volume_import_compare_names(x.c_str(), y.c_str()) < 0;
    });
}

std::string volume_import_normalise_name(const char* name, bool strip_number)
{
    wxString text = wxString::FromUTF8(name ? name : "");
    util_wx_strip_doc_extension(text);
    util_wx_plain_punctuation(text);
    if (strip_number)
        util_wx_strip_order_prefix(text);
    return text.utf8_string();
}

wxString volume_import_name_pages(int page_count, int index, const pdf_page_info* page,
                                  bool several_files, const char* source_name)
{
    wxString name = wxString::FromUTF8(page->title);
    wxString generic = wxString::Format("Page %d", index + 1);
    // A first page titled "Page 1" in an import of several files becomes "Page 1, A" for A.pdf,
    // which tells the files apart; a third page titled "Page 3" falls through the branches below
    // and keeps its title.
    bool keep = !name.empty() && page_count != 1 && !(name == generic && several_files);
    if (!keep) {
        wxString stem = wxString::FromUTF8(source_name ? source_name : "");
        if (stem.length() >= 4 && stem.Right(4).Lower() == ".pdf")
            stem = stem.Left(stem.length() - 4);
        if (page_count <= 1)
            name = stem;
        else if (index == 0)
            name = wxString::Format("Page %d, ", 1) + stem;
        else if (name.empty())
            name = generic;
    }
    util_wx_plain_punctuation(name);
    if (name.StartsWith("- "))
        name = name.Mid(2);
    if (name.length() > 200)
        name = name.Left(200);
    return name;
}

std::string import_sheet_file_name(const char* base_name, int number, const char* extension)
{
    char digits[24];
    // Number 7 gives "_0007"; 12345 is not cut and gives "_12345".
    snprintf(digits, sizeof digits, "_%04d", number);
    return std::string(base_name ? base_name : "") + digits + (extension ? extension : "");
}
