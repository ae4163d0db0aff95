// Doubles of the library file's services (see the header).
#include "tests/ui/library/store/library_file_services_double.h"

#include "core/util_array.h"
#include "core/util_line_reader.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "ui/library/store/library_file_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static std::vector<std::string> upgrade_notices;
static std::vector<std::string> conversions;
static std::string conversion_text;

std::vector<std::string>& library_double_upgrade_notices() { return upgrade_notices; }
std::vector<std::string>& library_double_conversions() { return conversions; }
void library_double_set_conversion(const std::string& text) { conversion_text = text; }
void library_double_reset()
{
    upgrade_notices.clear();
    conversions.clear();
    conversion_text.clear();
}

void show_upgrade_required(const char* message, int end_program, wxWindow* frame)
{
    upgrade_notices.push_back(message);
}

int legacy__upgrade_library(const char* path)
{
    conversions.push_back(path);
    if (conversion_text.empty())
        return 0;
    std::string target = std::string(path) + "_upgraded";
    FILE* file = fopen(target.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(conversion_text.data(), 1, conversion_text.size(), file);
    fclose(file);
    return 1;
}

static const char* value_of(char* line, const char* key)
{
    size_t length = strlen(key);
    return strncmp(line, key, length) == 0 ? line + length : nullptr;
}

// Reads "key=<int>" into *value.
static bool read_key_int(FILE* file, char* line, const char* key, int* value)
{
    if (util_read_line(file, line, 6000) <= 0)
        return false;
    const char* text = value_of(line, key);
    return text && util_to_int(text, value) == 1;
}

int symbols__read(char* unused, FILE* file, int source_id, char* line, int* count,
                  symbol_def** symbols, int* capacity)
{
    int number = 0;
    if (!read_key_int(file, line, "symbol_count=", &number) || number < 0 || number > 100000)
        return 0;
    for (int i = 0; i < number; ++i) {
        symbol_def symbol;
        memset(&symbol, 0, sizeof symbol);
        symbol.source = source_id;
        if (util_read_line(file, line, 6000) <= 0 || strcmp(line, "symbol:") != 0 ||
            !read_key_int(file, line, "symbol_id=", &symbol.symbol_id))
            return 0;
        if (util_read_line(file, line, 6000) <= 0 || !value_of(line, "symbol_name="))
            return 0;
        util_strncpy(symbol.name, line + 12, sizeof symbol.name);
        if (!read_key_int(file, line, "area_count=", &symbol.area_count) || symbol.area_count < 0 ||
            symbol.area_count > VS_SYMBOL_AREAS)
            return 0;
        for (int a = 0; a < symbol.area_count; ++a) {
            if (util_read_line(file, line, 6000) <= 0 || !value_of(line, "area="))
                return 0;
            symbol_area* area = &symbol.areas[a];
            const char* p = line + 5;
            area->t_flag = *p == 'T';
            area->w_flag = *p == 'W';
            char* end;
            area->point_count = (int)strtol(p + 1, &end, 10);
            if (area->point_count < 0 || area->point_count > VS_SYMBOL_AREA_POINTS)
                return 0;
            for (int k = 0; k < area->point_count; ++k) {
                area->points[k].x = (int)strtol(end + 1, &end, 10);
                area->points[k].y = (int)strtol(end + 1, &end, 10);
            }
        }
        if (util_read_line(file, line, 6000) <= 0 || strcmp(line, "end_symbol") != 0)
            return 0;
        if (!util_array_reserve(*count + 1, symbols, capacity))
            return 0;
        (*symbols)[(*count)++] = symbol;
    }
    return 1;
}

int mea_read__read_generics(char* unused, FILE* file, int shared, char* line, int* count,
                            generic_desc** generics, int* capacity)
{
    long start = ftell(file);
    int number = 0;
    if (util_read_line(file, line, 6000) <= 0 || !value_of(line, "generic_desc_count=")) {
        fseek(file, start, SEEK_SET);
        return 1;
    }
    if (util_to_int(line + 19, &number) != 1 || number < 0 || number > 1000000)
        return 0;
    for (int i = 0; i < number; ++i) {
        generic_desc generic;
        memset(&generic, 0, sizeof generic);
        generic.from_library = shared ? 1 : 0;
        if (util_read_line(file, line, 6000) <= 0 || strcmp(line, "generic:") != 0)
            return 0;
        if (util_read_line(file, line, 6000) <= 0 || !value_of(line, "item_num="))
            return 0;
        util_strncpy(generic.item_num, line + 9, 61);
        if (util_read_line(file, line, 6000) <= 0 || !value_of(line, "desc="))
            return 0;
        util_strncpy(generic.desc, line + 5, 251);
        if (util_read_line(file, line, 6000) <= 0 || strcmp(line, "end_generic") != 0)
            return 0;
        if (!util_array_reserve(*count + 1, generics, capacity))
            return 0;
        (*generics)[(*count)++] = generic;
    }
    return 1;
}

void symbol_area__format(const symbol_area* area, char* buffer, int size)
{
    std::string text = area->t_flag ? "T" : area->w_flag ? "W" : "S";
    text += std::to_string(area->point_count);
    for (int k = 0; k < area->point_count; ++k)
        text += "," + std::to_string(area->points[k].x) + "," + std::to_string(area->points[k].y);
    util_strncpy(buffer, text.c_str(), size);
}
