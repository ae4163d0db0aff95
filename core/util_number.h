// Numbers to and from text, independent of the user's locale. The number
// form written here ("%.8f" with trailing zeros and point removed, "." as
// decimal mark, never an exponent) is the one in which the program's files
// store decimal numbers.
#pragma once

// Reads a number: leading white space skipped, then digits, "-" and "." up
// to the first other character. Returns 1 and the value, or 0 (value
// untouched) when a character other than those comes before any digit or
// the number runs over 50 characters. An empty text gives 0 with result 1.
// Examples: "  12.5kg" -> 12.5, "1.2.3" -> 1.2, "1-2" -> 1, ".5" -> 0.5.
int util_parse_number(const char* text, double* value);

// Writes `value` as "%.8f" without trailing zeros and point, whatever the
// locale (12.10 -> "12.1", 100 -> "100", 0.000000004 -> "0"). A text longer
// than the buffer is cut at the end. Returns the buffer, or null for a null
// buffer or a size <= 0.
char* util_format_number(double value, char* buffer, int size);

// Removes trailing "0" characters and then one trailing ".".
void util_trim_zeros(char* text);

// The decimal number formed by the run of digits at text[*position],
// advancing the position past it. -1 when there is no digit there or the
// run is eight digits or longer (the position then stays).
int util_parse_digits(const char* text, int* position);

// strtol-style conversions (leading white space skipped, "0x" hexadecimal,
// leading 0 octal, trailing characters ignored, no digits = 0). 1 and the
// value, or 0 (result untouched) on a range error. util_to_uint negates a
// "-" number in 32 bits ("-1" gives 4294967295).
int util_to_int(const char* text, int* result);
int util_to_int64(const char* text, long long* result);
int util_to_uint(const char* text, unsigned int* result);

// The number formed by four leading digits followed by "^", else -1.
int util_order_prefix(const char* text);

// The smaller of a and b.
int util_min(int a, int b);
// True for a NaN.
bool util_is_nan(double value);
// 1 / value when value > 0, else 0.
double util_inverse(double value);
