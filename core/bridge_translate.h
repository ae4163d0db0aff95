// The translation look-up for core code: declared here so that the core can
// word texts without seeing toolkit headers; the GUI layer implements it
// (core/wx) and core tests link a double that can hold a few translations.
#pragma once

// The translation of the UTF-8 text `english` in the user's language, or
// `english` itself when there is none. The returned text stays valid for
// the next 15 calls on the same thread, so that a few look-ups can share one
// expression. A null text gives "".
const char* bridge_translate(const char* english);
