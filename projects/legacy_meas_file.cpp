// The old measurement file's four sections (scales by sheet, groups,
// measurements, items) converted record by record into the version 2
// measurement text. A record that fails a test ends its section; what the
// reader of the new text would refuse (a group without a sheet, a
// measurement of a group not converted, an item left without raw units, a
// negative point count) is dropped or put right here, and the whole text
// is loaded once before it replaces anything.
#include "projects/legacy_meas_file.h"

#include "core/item_formula.h"
#include "core/records/volume_records.h"
#include "core/util_file.h"
#include "core/util_number.h"
#include "core/util_string.h"
#include "measure/model/meas_file.h"
#include "measure/model/meas_file_limits.h"
#include "measure/model/vector_saved_access.h"
#include "projects/legacy_config.h"
#include "ui/measure/measure_type_names.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

enum { MAX_SECTION_COUNT = 100000 };

// A key of record `n` of a section: "/<section>/<n>/<name>".
std::string key(const char* section, int n, const char* name)
{
    return std::string("/") + section + "/" + std::to_string(n) + "/" + name;
}

// A number in fixed notation with six significant digits and "." as the
// decimal mark, trailing zeros dropped: never an exponent, which the
// measurement reader would stop at (6.35e-05 must not read as 6.35).
std::string number(double value)
{
    if (!std::isfinite(value) || value == 0)
        return "0";
    int exponent = (int)std::floor(std::log10(std::fabs(value)));
    int decimals = 5 - exponent;
    if (decimals < 0) {
        double unit = std::pow(10.0, -decimals);
        value = std::round(value / unit) * unit;
        decimals = 0;
    }
    // Below 1e-40 a value is no measure of anything; it is written as 0
    // rather than as a text too long for the reader's numbers.
    if (decimals > 45)
        return "0";
    char text[400];
    auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed,
                                decimals);
    *result.ptr = 0;
    if (strchr(text, '.'))
        util_trim_zeros(text);
    if (strcmp(text, "-0") == 0)
        return "0";
    return text;
}

// `text` kept on one line within `max_bytes` (a line break would start a
// line of its own in the new text).
std::string one_line(const std::string& text, int max_bytes)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    meas_limits__fit_line(buffer.data(), max_bytes);
    return buffer.data();
}

// The three numbers of an "r,g,b" text, each limited to 0..255; false
// unless the text is not empty, at most 49 characters and has two commas.
bool parse_color(const std::string& text, int rgb[3])
{
    size_t first = text.find(',');
    if (text.empty() || legacy_characters(text) > 49 || first == std::string::npos)
        return false;
    size_t second = text.find(',', first + 1);
    if (second == std::string::npos)
        return false;
    const char* parts[3] = {text.c_str(), text.c_str() + first + 1, text.c_str() + second + 1};
    for (int i = 0; i < 3; i++) {
        int v = legacy_leading_int(parts[i]);
        rgb[i] = v < 0 ? 0 : v > 255 ? 255 : v;
    }
    return true;
}

// The decimal number at the start of `text` (blanks and a sign accepted,
// reading stops at the first character that does not fit; 0 when none).
double leading_number(const char* text)
{
    while (*text == ' ' || *text == '\t')
        text++;
    const char* start = text;
    if (*text == '-' || *text == '+')
        text++;
    while (isdigit((unsigned char)*text) || *text == '.')
        text++;
    double value = 0;
    const char* first = *start == '+' ? start + 1 : start;
    std::from_chars(first, text, value);
    return value;
}

// The sheet's entry in the scale table.
struct sheet_scale {
    std::string units;
    double factor = 0;
};

struct converter {
    const legacy_config& old;
    const sheet_record* sheets;
    int sheet_count;
    std::vector<sheet_scale> scales;
    std::set<int> groups_written;
    std::string out;

    void line(const std::string& text) { out += text + "\n"; }
    void line(const char* name, const std::string& value) { out += name + value + "\n"; }
    void line(const char* name, int value) { line(name, std::to_string(value)); }

    // The table entry of the first listed sheet with this id, or null.
    const sheet_scale* scale_of(int sheet_id) const
    {
        for (int i = 0; i < sheet_count; i++)
            if (sheets[i].sheet_id == sheet_id)
                return &scales[i];
        return nullptr;
    }

    void write_scales()
    {
        scales.assign(sheet_count > 0 ? sheet_count : 0, sheet_scale());
        std::vector<int> scaled;
        for (int i = 0; i < sheet_count; i++) {
            std::string group = "/Scales/Sheet_ID_" + std::to_string(sheets[i].sheet_id) + "/";
            double factor = legacy_config_number(old, group + "Factor", -1);
            if (!(factor > 0))
                continue;
            std::string units = legacy_config_text(old, group + "Units", "Inches");
            if (legacy_characters(units) > 12)
                units = "invalid";
            scales[i].units = one_line(units, MEAS_LIMIT_SCALE_UNITS);
            scales[i].factor = factor;
            scaled.push_back(i);
        }
        line("scale_count=", (int)scaled.size());
        for (int i : scaled) {
            std::string group = "/Scales/Sheet_ID_" + std::to_string(sheets[i].sheet_id) + "/";
            line("scale:");
            line("sheet_id=", sheets[i].sheet_id);
            line("units=", scales[i].units);
            line("factor=", number(scales[i].factor));
            line("dpi=", legacy_config_int(old, group + "DPI", 1));
            line("end_scale");
        }
    }

    void write_symbols()
    {
        line("symbol_count=1");
        line("symbol:");
        line("symbol_id=1");
        line("area_count=1");
        line("area=S,12,-22,-50,22,-50,22,-22,50,-22,50,22,22,22,22,50,-22,50,-22,22,-50,22,-50,"
             "-22,-22,-22");
        line("end_symbol");
    }

    // One group: "" when record n is invalid, else its block ("-" for a
    // valid record that the new text cannot hold and is left out).
    std::string group_block(int n)
    {
        int sheet_id = legacy_config_int(old, key("Groups", n, "Sheet_ID"), -1);
        int group_id = legacy_config_int(old, key("Groups", n, "Group_Num"), -1);
        std::string location = legacy_config_text(old, key("Groups", n, "Location"));
        std::string units = legacy_config_text(old, key("Groups", n, "Units"));
        int rgb[3];
        if (sheet_id == -1 || group_id == -1 || legacy_characters(location) > 30 ||
            legacy_characters(units) > 12 ||
            !parse_color(legacy_config_text(old, key("Groups", n, "Line_Color")), rgb))
            return "";
        double width = legacy_config_number(old, key("Groups", n, "Length_Width"), 0);
        // Groups belong to a sheet; the reader refuses one without.
        if (sheet_id <= 0)
            return "-";
        if (units.empty())
            if (const sheet_scale* s = scale_of(sheet_id))
                units = s->units;
        groups_written.insert(group_id);
        return "group:\nsheet_id=" + std::to_string(sheet_id) +
               "\ngroup_id=" + std::to_string(group_id) +
               "\nlocation=" + one_line(location, MEAS_LIMIT_LOCATION) +
               "\nunits=" + one_line(units, MEAS_LIMIT_GROUP_UNITS) + "\ncolor=" +
               std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," +
               std::to_string(rgb[2]) + "\nlength_width=" + number(width) +
               "\nvalues=\nsymbol_id=0\nend_group\n";
    }

    std::string measure_block(int n)
    {
        static const struct {
            const char* old_name;
            int code;
        } tools[] = {{"Rectangle", 1}, {"Area", 2}, {"Length", 5}, {"Count", 6}};
        int sheet_id = legacy_config_int(old, key("Measurements", n, "Sheet_ID"), -1);
        int group_id = legacy_config_int(old, key("Measurements", n, "Group_Num"), -1);
        std::string tool = legacy_config_text(old, key("Measurements", n, "Tool"));
        int code = 0;
        for (const auto& t : tools)
            if (tool == t.old_name)
                code = t.code;
        double thickness =
            legacy_config_number(old, key("Measurements", n, "Line_Thickness"), -1);
        double symbol_size =
            legacy_config_number(old, key("Measurements", n, "Symbol_Size"), -1);
        int rgb[3];
        if (sheet_id == -1 || group_id == -1 || !code || thickness == -1 || symbol_size == -1 ||
            !parse_color(legacy_config_text(old, key("Measurements", n, "Line_Color")),
                         rgb))
            return "";
        int point_count = legacy_config_int(old, key("Measurements", n, "Point_Count"), 0);
        std::string points;
        for (int p = 0; p < point_count; p++) {
            std::string text = legacy_config_text(
                old, key("Measurements", n, "Points/") + std::to_string(p));
            size_t comma = text.find(',');
            if (text.empty() || legacy_characters(text) > 49 || comma == std::string::npos)
                return "";
            points += std::to_string(legacy_leading_int(text.c_str())) + "," +
                      std::to_string(legacy_leading_int(text.c_str() + comma + 1)) + "\n";
        }
        // A measurement lives in its group: without the group it cannot be
        // read back.
        if (!groups_written.count(group_id))
            return "-";
        double scale = legacy_config_number(old, key("Measurements", n, "Scale"), 0);
        if (scale == 0)
            if (const sheet_scale* s = scale_of(sheet_id))
                scale = s->factor;
        wxString name;
        measure_type_name_legacy(code, &name);
        return "measurement:\ngroup_id=" + std::to_string(group_id) +
               "\nsheet_id=" + std::to_string(sheet_id) + "\ntool=" +
               std::string(name.utf8_str()) + "\nscale=" + number(scale) +
               "\nline_thickness=" + number(thickness) + "\nsymbol_size=" + number(symbol_size) +
               "\npoint_count=" + std::to_string(point_count > 0 ? point_count : 0) + "\n" +
               points + "end_points\nend_measurement\n";
    }

    std::string item_block(int n)
    {
        auto text = [&](const char* name) {
            return legacy_config_text(old, key("Items", n, name));
        };
        auto value = [&](const char* name) {
            return legacy_config_number(old, key("Items", n, name), -1);
        };
        int group_id = legacy_config_int(old, key("Items", n, "Group_Num"), -1);
        std::string raw_what = text("Raw_What"), raw_units = text("Raw_Units");
        std::string code = text("Code"), description = text("Description");
        std::string units = text("Units"), quantity = text("Quantity");
        double raw_quantity = value("Raw_Quantity"), mult_1 = value("Multiplier_1"), mult_2 = 1;
        if (mult_1 != -1) {
            mult_2 = value("Multiplier_2");
            if (!(mult_2 > 0))
                return "";
        } else {
            mult_1 = value("Multiplier");
            if (!(mult_1 > 0))
                return "";
        }
        double divisor = value("Divisor");
        int precision = legacy_config_int(old, key("Items", n, "Precision"), -1);
        int kind = item_calc_unit_kind(raw_what.c_str());
        if (group_id == -1 || raw_what.empty() || legacy_characters(raw_what) > 25 || kind < 1 ||
            raw_quantity == -1 || raw_units.empty() || legacy_characters(raw_units) > 20 ||
            !(divisor > 0) || precision < 0 || precision > 3 || legacy_characters(code) > 14 ||
            legacy_characters(description) > 40 || (description.empty() && code.empty()) ||
            units.empty() || legacy_characters(units) > 20 || quantity.empty() ||
            legacy_characters(quantity) > 14 || leading_number(quantity.c_str()) < 0)
            return "";
        if (kind == 1 && raw_units.compare(0, 4, "Sq. ") == 0)
            raw_units.erase(0, 4);
        // "Sq. " alone leaves no units, which the reader refuses.
        if (raw_units.empty())
            return "-";
        char raw[64];
        util_format_number(raw_quantity, raw, sizeof raw);
        int round_up = legacy_config_int(old, key("Items", n, "Round_Up"), 0) != 0;
        return "item:\ngroup_id=" + std::to_string(group_id) + "\nraw_what=" + raw_what +
               "\nraw_quantity=" + raw + "\nraw_units=" +
               one_line(raw_units, MEAS_LIMIT_ITEM_UNITS) + "\nmult_1=" + number(mult_1) +
               "\nmult_2=" + number(mult_2) + "\ndivisor=" + number(divisor) +
               "\nprecision=" + std::to_string(precision) +
               "\nround_up=" + std::to_string(round_up) +
               "\ncode=" + one_line(code, MEAS_LIMIT_ITEM_NUM) +
               "\ndescription=" + one_line(description, MEAS_LIMIT_DESCRIPTION) +
               "\nunits=" + one_line(units, MEAS_LIMIT_ITEM_UNITS) +
               "\nquantity=" + one_line(quantity, 100) + "\nend_item\n";
    }

    // Writes a section's count line and blocks: the records before the
    // first invalid one, less those left out. False for a count over
    // MAX_SECTION_COUNT.
    template <typename Block>
    bool write_section(const char* count_key, const char* count_line, Block block)
    {
        int count = legacy_config_int(old, count_key, 0);
        if (count > MAX_SECTION_COUNT)
            return false;
        std::string blocks;
        int written = 0;
        for (int n = 0; n < count; n++) {
            std::string b = block(n);
            if (b.empty())
                break;
            if (b != "-") {
                blocks += b;
                written++;
            }
        }
        line(count_line, written);
        out += blocks;
        return true;
    }

    bool convert()
    {
        line("kendavor measurements:");
        line("measurement_ver=2");
        write_scales();
        write_symbols();
        return write_section("/Groups/Group_Count", "group_count=",
                             [this](int n) { return group_block(n); }) &&
               write_section("/Measurements/Measure_Count", "measure_count=",
                             [this](int n) { return measure_block(n); }) &&
               write_section("/Items/Item_Count", "item_count=",
                             [this](int n) { return item_block(n); }) &&
               (line("annotation_count=0"), true);
    }
};

// True when `text` loads as a measurement file.
bool loads(const char* path, const std::string& text)
{
    vector_saved* store = vector_saved__new(0);
    if (!store)
        return false;
    store->path = strdup(path);
    bool ok = store->path &&
              load_measure_file(store, nullptr, text.data(), (int)text.size(), nullptr) == 1;
    vector_saved__free(store);
    return ok;
}

} // namespace

bool legacy__upgrade_meas_file(const char* path, const sheet_record* sheets, int sheet_count)
{
    if (!path || !*path || util_file_size(path) < 0)
        return false;
    legacy_config old = legacy_config_open(path);
    converter c{old, sheets, sheets ? sheet_count : 0, {}, {}, {}};
    if (!c.convert() || !loads(path, c.out))
        return false;
    std::string backup = std::string(path) + ".ver1_back";
    // The backup is a whole copy before the path changes at all.
    bool copied = util_file_size(path) > 0 ? util_copy_file(backup.c_str(), path) == 1
                                           : legacy_write_whole(backup.c_str(), "", 0) == 1;
    if (!copied)
        return false;
    return util_write_file(path, (int)c.out.size(), c.out.data()) == (int)c.out.size();
}

void legacy__mark_measured_sheets(const char* path, int sheet_count, sheet_record* sheets)
{
    if (!path || !sheets)
        return;
    legacy_config old = legacy_config_open(path);
    if (legacy_config_int(old, "/Measurements/Version", -1) == -1)
        return;
    int count = legacy_config_int(old, "/Measurements/Measure_Count", 0);
    if (count < 1 || count > MAX_SECTION_COUNT)
        return;
    int previous = -1;
    for (int n = 0; n < count; n++) {
        int sheet_id = legacy_config_int(old, key("Measurements", n, "Sheet_ID"), -1);
        if (sheet_id == -1)
            return;
        if (sheet_id == previous)
            continue;
        previous = sheet_id;
        int index = -1;
        for (int i = 0; i < sheet_count && index < 0; i++)
            if (sheets[i].sheet_id == sheet_id)
                index = i;
        if (index < 0)
            return;
        sheets[index].phase_marks[0][0] = sheets[index].phase_marks[0][1] = 1;
    }
}
