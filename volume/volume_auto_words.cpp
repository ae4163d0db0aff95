// Word fixes for OCR readings: the zero/O and five/S confusions by
// context, small words in lower case and known abbreviations in capitals.
#include "volume/volume_auto.h"

#include <cstring>

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A word matches only in the exact spelling and case listed. The loop ends at the null entry, so a
// table passed here must have nullptr last.
bool in_table(const char* word, int length, const char* const* table)
{
    for (; *table; ++table)
        if (volume_auto__starts_with(word, *table, length))
            return true;
    return false;
}

const char* const SMALL_WORDS[] = {"Of", "At", "To", "In", "And", "For", "With", nullptr};

const char* const CAPITAL_WORDS[] = {
    "Ii",  "Iii", "Iv",  "Vi",  "Vii", "Viii", "Ix",  "Ada", "Sw",   "S.w.", "Se",  "S.e.",
    "Nw",  "N.w.", "Ne", "N.e.", "'a'", "'b'", "'c'", "'d'", "Stc",  "Aia",  "Rm",  "Mh",
    "Ac",  "Dc",  "Sta", "Ec",  "Rcp", "Hc",   "Ul",  "La",  "Pb",   "Aa",   "Bb",  "Cc",
    "Dd",  "Ee",  "Dwv", "Tesc", "Esc", "Rtu", "Cmu", "Mua", "Dh",   "Osha", "H.v.a.c.",
    "Hvac", nullptr};

// Zero and letter O by their neighbours, left to right over the word as
// it is being changed.
void fix_zeros(char* word, int length)
{
    // This is set after each character has been changed, so a zero already turned into 'o' counts
    // as a non-digit. "R00m" shows it: the first zero changes because R came before, the second
    // because it now follows 'o', giving "Room".
    bool non_digit_before = false;
    for (int i = 0; i < length; ++i) {
        char next = i + 1 < length ? word[i + 1] : 0;
        if (word[i] == '0') {
            if (i == 0) {
                if (!is_digit(next))
                    word[i] = 'O';
            } else if ((!is_digit(word[i - 1]) && !is_digit(next)) ||
                       (next == '0' && non_digit_before)) {
                word[i] = 'o';
            }
        } else if (word[i] == 'o' && i > 0 && is_digit(word[i - 1])) {
            word[i] = '0';
        }
        if (!is_digit(word[i]))
            non_digit_before = true;
    }
}

// Fives read for S in a word that is otherwise not a number.
void fix_fives(char* word, int length)
{
    bool other_digit = false, non_digit = false;
    for (int i = 0; i < length; ++i) {
        // Zeros that fix_zeros left as digits count here, so "A50" stays as it is, while "5heet"
        // becomes "Sheet" and a bare "55" is left a number.
        if (is_digit(word[i]))
            other_digit = other_digit || word[i] != '5';
        else
            non_digit = true;
    }
    if (other_digit || !non_digit)
        return;
    for (int i = 0; i < length; ++i)
        if (word[i] == '5')
            word[i] = i == 0 ? 'S' : 's';
}

} // namespace

bool volume_auto__starts_with(const char* word, const char* table_word, int length)
{
    // Despite the name, the whole word has to match. Comparing the lengths first keeps memcmp
    // inside table_word, and word needs no terminating NUL.
    return length >= 0 && (int)strlen(table_word) == length &&
           memcmp(word, table_word, (size_t)length) == 0;
}

void volume_auto__fix_word_case(char* word, int length, bool first)
{
    if (!word || length < 2)
        return;
    fix_zeros(word, length);
    fix_fives(word, length);
    // These two cases undo fix_zeros where a double zero is meant: "O0" became "Oo" and ends as
    // "00", and "3+00" became "3+oo" and is put back.
    if (volume_auto__starts_with(word, "Oo", length)) {
        word[0] = word[1] = '0';
    } else if (length > 2 && word[length - 3] == '+' && word[length - 2] == 'o' &&
               word[length - 1] == 'o') {
        word[length - 2] = word[length - 1] = '0';
    }
    // The first word of a text keeps its capital. The subtraction below relies on each small word
    // in the table starting with A to Z.
    if (!first && in_table(word, length, SMALL_WORDS)) {
        word[0] = (char)(word[0] - 'A' + 'a');
        return;
    }
    if (in_table(word, length, CAPITAL_WORDS))
        for (int i = 1; i < length; ++i)
            if (word[i] >= 'a' && word[i] <= 'z')
                word[i] = (char)(word[i] - 'a' + 'A');
}
