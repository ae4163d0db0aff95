// The program's title for the core's message boxes: declared here so that
// core code can title them without seeing the application shell, which
// defines it (app/app_names.cpp); tests link a double.
#pragma once

// "Kendavor Organizer" with the organizer flag, else "Kendavor Estimator";
// with a text, the edition name, " - " and the text. A static buffer that
// the next call overwrites (GUI thread only).
const char* app_title(int organizer, const char* text);
