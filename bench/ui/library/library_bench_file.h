// The large own library file that the library's benchmarks load: written
// once per program into the temporary folder.
#pragma once

#include "core/util_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

enum { ENTRY_COUNT = 100000 };

// A version 11 file of ENTRY_COUNT entries: 70% feet, 30% meters, spread
// over 50 x 10 tags, every tenth entry (in meters) with an alias; the list
// for feet has 70,000 rows.
inline const std::string& library_file_path()
{
    static std::string path;
    if (!path.empty())
        return path;
    const char* folder = getenv("TMPDIR");
    char name[256];
    snprintf(name, sizeof name, "%s/kd_library_bench_XXXXXX", folder ? folder : "/tmp");
    int fd = mkstemp(name);
    if (fd < 0)
        abort();
    close(fd);
    path = name;
    std::string text = "library_ver=11\nnext_entry_id=" + std::to_string(ENTRY_COUNT + 1) +
                       "\nentry_count=" + std::to_string(ENTRY_COUNT) + "\n";
    const char* units[10] = {"meters", "feet", "feet", "feet", "feet", "feet", "feet", "feet",
                             "meters", "meters"};
    for (int i = 1; i <= ENTRY_COUNT; ++i) {
        char entry[2048];
        snprintf(entry, sizeof entry,
                 "entry:\nentry_id=%d\nraw_units=%s\nraw_desc=Length\nmult_1=1\nmult_var_1=\n"
                 "mult_2=1.25\nmult_var_2=\ndiv_1=1\ndiv_var_1=\ndiv_2=1\ndiv_var_2=\naddend=0\n"
                 "addend_var=\nlabor_unit=0.%d\nprec=2\nround=0\ntag1=Group %d\ntag2=Kind %d\n"
                 "tag3=\nitem_num=N-%d\ndesc=Item number %d with a description of usual "
                 "length\nvar_desc=\nunits=LF\nline_width=0\nline_width_var=\ncolor=%s\n"
                 "symbol_id=0\nend_entry\n",
                 i, units[i % 10], i % 97, i % 50, i % 10, i, i, i % 3 ? "" : "10,20,30");
        text += entry;
    }
    text += "symbol_count=0\ngeneric_desc_count=0\nalias_count=" + std::to_string(ENTRY_COUNT / 10) + "\n";
    for (int i = 10; i <= ENTRY_COUNT; i += 10)
        text += "alias:\nsource_id=0\nentry_id=" + std::to_string(i) +
                "\ntag1=Also\ntag2=\ntag3=\nend_alias\n";
    text += "end_library\n";
    if (util_write_file(path.c_str(), (int)text.size(), text.data()) != (int)text.size())
        abort();
    return path;
}

