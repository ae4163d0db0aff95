// Statement building for the library store: every text goes through the
// item database's quoting, with a buffer sized for the text so that no
// valid field is ever refused for its length.
#include "ui/library/store/library_sql.h"

#include "core/util_number.h"
#include "ui/library/store/item_db.h"

#include <cmath>
#include <cstdio>
#include <vector>

std::string library_sql_flat(const char* text)
{
    std::string flat = text ? text : "";
    for (char& c : flat)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return flat;
}

library_sql& library_sql::add(const char* piece)
{
    text += piece;
    return *this;
}

library_sql& library_sql::integer(int value)
{
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%d", value);
    text += buffer;
    return *this;
}

library_sql& library_sql::number(double value)
{
    if (!std::isfinite(value)) {
        ok = false;
        text += "NULL";
        return *this;
    }
    char buffer[400];
    text += util_format_number(value, buffer, sizeof buffer);
    return *this;
}

library_sql& library_sql::quoted(const char* value)
{
    std::string flat = library_sql_flat(value);
    std::vector<char> buffer(flat.size() * 2 + 5);
    if (!item_db__quote(flat.c_str(), buffer.data(), (int)buffer.size()))
        ok = false;
    else
        text += buffer.data();
    return *this;
}

library_sql& library_sql::tag(const char* value)
{
    if (!value || !*value) {
        text += "''";
        return *this;
    }
    return quoted(value);
}
