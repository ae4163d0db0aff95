// Control of the translation look-up's test double.
#pragma once

// From now on `english` translates to `translated`.
void bridge_translate_double_set(const char* english, const char* translated);

// Forgets every translation set.
void bridge_translate_double_clear();
