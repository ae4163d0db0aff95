// Bringing library records within the library file reader's limits.
#include "ui/library/store/library_limits.h"

#include "measure/model/meas_file_limits.h"

// Shortens an entry's texts in place, so callers that must keep the full wording pass a copy. The
// text fields are limited by their own array sizes, the variable names by one shared limit.
void library_limits__fit_entry(measure_item* e)
{
    if (!e)
        return;
    char* const lines[] = {e->raw_units, e->raw_what, e->tag_1,       e->tag_2,
                           e->tag_3,     e->item_num, e->description, e->var_desc,
                           e->units};
    // Must list the fields in the same order as lines; the sizes are taken here because a char* no
    // longer knows its array's size.
    const int sizes[] = {sizeof e->raw_units, sizeof e->raw_what, sizeof e->tag_1,
                         sizeof e->tag_2,     sizeof e->tag_3,    sizeof e->item_num,
                         sizeof e->description, sizeof e->var_desc, sizeof e->units};
    // One byte less than the array, leaving room for the terminator.
    for (int i = 0; i < (int)(sizeof lines / sizeof lines[0]); ++i)
        meas_limits__fit_line(lines[i], sizes[i] - 1);
    char* const variables[] = {e->mult_var_1,    e->mult_var_2, e->divisor_var_1,
                               e->divisor_var_2, e->addend_var, e->line_width_var};
    for (char* variable : variables)
        meas_limits__fit_line(variable, MEAS_LIMIT_VARIABLE);
}

// Unlike its neighbours it makes no null check of its own.
void library_limits__fit_symbol_name(char* name)
{
    meas_limits__fit_line(name, MEAS_LIMIT_SYMBOL_NAME);
}

void library_limits__fit_symbol(symbol_def* symbol)
{
    if (symbol)
        library_limits__fit_symbol_name(symbol->name);
}

void library_limits__fit_generic(generic_desc* generic)
{
    if (generic)
        meas_limits__fit_generic(generic);
}
