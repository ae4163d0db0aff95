// Runs a test's numbers under a decimal-comma locale for as long as the
// guard lives, then puts the C locale's numbers back.
#pragma once

#include <clocale>
#include <string>

struct numeric_locale {
    bool active = false;
    explicit numeric_locale(const char* name)
    {
        active = setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~numeric_locale() { setlocale(LC_NUMERIC, "C"); }
    numeric_locale(const numeric_locale&) = delete;
    numeric_locale& operator=(const numeric_locale&) = delete;
};

// The decimal-comma locale the tests use (installed by scripts/install-deps).
inline const char* comma_locale()
{
    return "de_DE.UTF-8";
}
