// Reading the OCR engine's tab-separated output: one line of text and one
// mean confidence per page, each page being one region image of the list.
#include "volume/volume_auto.h"

#include "core/util_file.h"
#include "core/util_string.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char TSV_HEADER[] =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext";

enum { COL_PAGE = 1, COL_LINE = 4, COL_LEFT = 6, COL_WIDTH = 8, COL_CONF = 10, COL_TEXT = 11 };
enum { TEXT_MAX = 1000 };

// A value read as the engine's integer: the leading digits with their
// sign (a real confidence is truncated), held to a range that no sum or
// difference below can overflow.
long long field_integer(const std::string& field)
{
    long long value = strtoll(field.c_str(), nullptr, 10);
    const long long limit = 1000000000LL;
    return value > limit ? limit : (value < -limit ? -limit : value);
}

// Characters (not bytes) of a UTF-8 text, at least 1.
long long char_count(const std::string& text)
{
    long long n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n > 0 ? n : 1;
}

// The fields of one line, split at tabs with empty fields skipped (so a
// row without text has no text column).
std::vector<std::string> split_fields(const char* line, size_t length)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
        if (i == length || line[i] == '\t') {
            if (i > start)
                fields.emplace_back(line + start, i - start);
            start = i + 1;
        }
    return fields;
}

// One page being collected.
struct page_words {
    std::string text;
    double confidence_sum = 0;
    int words = 0;
    bool seen = false;
    // the previous word with text on this page, for the join test
    bool chain = false;
    long long previous_line = 0, previous_left = 0, previous_width = 0;
    std::string previous_word;
};

void append_word(page_words* page, const std::vector<std::string>& fields, bool join)
{
    const std::string& word = fields[COL_TEXT];
    long long line = field_integer(fields[COL_LINE]);
    long long left = field_integer(fields[COL_LEFT]);
    long long width = field_integer(fields[COL_WIDTH]);
    bool blank = page->words > 0;
    if (blank && join && page->chain && line == page->previous_line) {
        long long gap = left - (page->previous_left + page->previous_width);
        double char_width = (double)(width + page->previous_width) /
                            (double)(char_count(word) + char_count(page->previous_word));
        if (char_width > 0 && gap / char_width <= 0.37)
            blank = false;
    }
    if (blank)
        page->text += ' ';
    page->text += word;
    page->confidence_sum += (double)field_integer(fields[COL_CONF]);
    page->words++;
    page->chain = true;
    page->previous_line = line;
    page->previous_left = left;
    page->previous_width = width;
    page->previous_word = word;
}

} // namespace

bool volume_auto__read_tsv_text(const char* data, long long size, bool join, ocr_line_text** out,
                                int expected)
{
    *out = nullptr;
    if (!data || size <= 0 || expected <= 0 || expected > 100000)
        return false;
    std::vector<page_words> pages((size_t)expected);
    const char* end = data + size;
    const char* line = data;
    bool header = true;
    while (line < end) {
        const char* stop = (const char*)memchr(line, '\n', (size_t)(end - line));
        if (!stop)
            stop = end;
        size_t length = (size_t)(stop - line);
        if (length > 0 && line[length - 1] == '\r')
            --length;
        if (header) {
            if (length != sizeof TSV_HEADER - 1 || memcmp(line, TSV_HEADER, length) != 0)
                return false;
            header = false;
        } else {
            std::vector<std::string> fields = split_fields(line, length);
            if (fields.size() > COL_PAGE) {
                // Every row names its page: a page whose image held no
                // words still has its rows, and is placed by its number.
                long long page = field_integer(fields[COL_PAGE]);
                if (page < 1 || page > expected)
                    return false;
                page_words* p = &pages[(size_t)(page - 1)];
                p->seen = true;
                if (fields.size() > COL_TEXT)
                    append_word(p, fields, join);
                else
                    p->chain = false;
            }
        }
        line = stop + 1;
    }
    if (header)
        return false;
    for (const page_words& p : pages)
        if (!p.seen)
            return false;
    ocr_line_text* records = (ocr_line_text*)calloc((size_t)expected, sizeof(ocr_line_text));
    if (!records)
        return false;
    for (int i = 0; i < expected; ++i) {
        const page_words& p = pages[(size_t)i];
        int keep = util_utf8_prefix_length(p.text.c_str(), TEXT_MAX);
        memcpy(records[i].text, p.text.data(), (size_t)keep);
        records[i].text[keep] = 0;
        records[i].confidence = p.words > 0 ? p.confidence_sum / p.words : 0;
    }
    *out = records;
    return true;
}

bool volume_auto__read_tsv(const char* path, bool join, ocr_line_text** out, int expected)
{
    *out = nullptr;
    if (!path || expected <= 0)
        return false;
    int length = 0;
    char* data = util_read_file(path, &length);
    if (!data)
        return false;
    bool ok = volume_auto__read_tsv_text(data, length, join, out, expected);
    free(data);
    return ok;
}
