// Percent-encoding of parameter values for addresses sent to the project
// server, the problem reports and the mail composer.
#pragma once

// A new text (the caller frees it with free()) in which ASCII letters,
// digits, '-', '.', '_' and '~' stay and every other byte, those of 0x80
// and above included, becomes '%' and two lower-case hexadecimal digits.
// A null text gives an empty result. Null when memory runs out.
char* url_encode(const char* text);
