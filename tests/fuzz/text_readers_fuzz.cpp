// Feeds arbitrary bytes to the text readers and escapes of the core: the
// line and field readers, the in-place escapes, the number reader and
// writer, the path helpers and the natural-order compare.
#include "core/util_escape.h"
#include "core/util_line_reader.h"
#include "core/util_natural_order.h"
#include "core/util_number.h"
#include "core/util_path.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    int small = 2 + (data[0] & 0x07);
    std::vector<char> bytes(data + 1, data + size);
    int length = (int)bytes.size();
    std::string text(bytes.begin(), bytes.end());
    text = text.c_str(); // up to the first zero byte

    // Lines from memory: always forward, never past the end.
    std::vector<char> line(small);
    int position = 0, calls = 0;
    while (position < length) {
        int before = position;
        int n = util_buffer_line(bytes.data(), length, &position, line.data(), small);
        assert(n >= 0 && n < small && (int)strlen(line.data()) <= n);
        assert(position > before && position <= length);
        assert(++calls <= length);
    }

    // Tab fields.
    position = 0;
    calls = 0;
    while (text[position] && util_next_field(text.c_str(), &position, line.data(), small))
        assert(++calls <= (int)text.size() + 1);

    // Escapes: a success fits its buffer; newlines round-trip.
    for (int buffer_size : {small, 64, 4096}) {
        std::vector<char> buffer(buffer_size + text.size() + 1);
        strcpy(buffer.data(), text.c_str());
        if (util_xml_escape(buffer.data(), buffer_size))
            assert((int)strlen(buffer.data()) < buffer_size);
        strcpy(buffer.data(), text.c_str());
        if (util_escape_newlines(buffer.data(), buffer_size) &&
            text.find("\\n") == std::string::npos) {
            util_unescape_newlines(buffer.data());
            assert(text == buffer.data());
        }
    }

    // Numbers: whatever is read is written and read back (the reader takes
    // up to 50 characters, so larger written numbers are not read again).
    double value = 0;
    if (util_parse_number(text.c_str(), &value)) {
        char written[64];
        util_format_number(value, written, sizeof written);
        double back = 0;
        if (strlen(written) <= 50)
            assert(util_parse_number(written, &back) == 1);
    }
    position = 0;
    util_parse_digits(text.c_str(), &position);

    // Paths.
    std::vector<char> path(text.size() + 8);
    strcpy(path.data(), text.c_str());
    util_set_extension(path.data(), (int)path.size(), ".pdf");
    util_cut_to_folder(path.data());
    util_add_separator(path.data(), (int)path.size());

    // Natural order is antisymmetric.
    size_t half = text.size() / 2;
    std::string a = text.substr(0, half), b = text.substr(half);
    assert(strnatcmp(a.c_str(), b.c_str()) == -strnatcmp(b.c_str(), a.c_str()));
    assert(strnatcasecmp(a.c_str(), b.c_str()) == -strnatcasecmp(b.c_str(), a.c_str()));
    return 0;
}
