// Writing a group's values text: the "Name:number" entries, separated by
// commas, from which the item formula takes its variables.
#pragma once

// Appends "name:value" (",name:value" when the text is not empty) to
// `values` (a buffer of `capacity` bytes), the number written locale-free
// without trailing zeros and the pair cut to 29 characters. 1 on success;
// 0 without change when the text would grow beyond 120 characters, or on a
// missing argument.
int group__append_value(char* values, int capacity, const char* name, double value);
