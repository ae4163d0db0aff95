// Turning a cycle of file names round by exchanging names two at a time:
// k files in k - 1 exchanges, none of them set aside. An exchange leaves
// the folder's names as they were, so where an interrupted cycle stands is
// read from the sizes of its files, which a copy of the folder keeps too;
// a cycle is only turned this way when those sizes tell its files apart.
#pragma once

#include <string>
#include <vector>

// A cycle of names: names[i]'s file goes to names[i + 1], the last one's
// to names[0]; sizes[i] is the size of the file at names[i] before the
// cycle was turned.
struct exchanged_cycle {
    std::vector<std::string> names;
    std::vector<long long> sizes;
};

// True when the files of a cycle can be told apart by `sizes`: each one
// known (not negative) and no two the same but for empty files, whose
// bytes are the same anyway.
bool cycle_sizes_tell_files_apart(const std::vector<long long>& sizes);

// Turns `cycle` round in the folder open on `at`: from its start when
// `fresh`, else from wherever an interruption left it (seen from the sizes
// of its files, once a file set aside under its name and `aside_suffix` is
// put back). On a file system that cannot exchange names the rest of the
// cycle goes through such an aside name. Each step refuses to replace a
// file it does not expect, so a folder that is not as supposed stops it.
// 1 when the cycle is done.
int turn_exchanged_cycle(int at, const exchanged_cycle& cycle, bool fresh,
                         const char* aside_suffix);
