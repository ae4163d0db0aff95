// The two built-in stamps (Check and X) and the memory of the last six
// symbol stamps in the configuration.
#pragma once

struct session_info;
struct vector;

// 1 when the stamp in progress is the built-in Check (green), 2 the
// built-in X (red), else 0.
int vector_annot__symbol_by_preset(vector* v);

// Moves the stamp's symbol name, colour and time-stamp option to the front
// of the six remembered combinations
// (/UserPreferences/Annot/Last_Symbol_Combo_<n>_Name, _Color, _Timestamp);
// nothing for an empty name or a built-in stamp.
void vector_annot__remember_symbol_combo(session_info* s, vector* v);
