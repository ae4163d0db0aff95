// Renewing a stored symbol's checksum text (see symbol_cksum.h).
#include "measure/model/symbol_cksum.h"

#include "imaging/symbol_text.h"
#include "measure/model/meas_modify_store.h"
#include "measure/model/meas_modify_symbols.h"
#include "measure/model/vector_saved_access.h"

// Works on a copy of the symbol and writes back only the checksum text; the && keeps the store
// untouched when the computation fails.
bool symbol_cksum(vector* vec, int phase, int n)
{
    symbol_def symbol;
    if (!vector_saved__get_symbol(meas_modify__phase_store(vec, phase), n, &symbol))
        return false;
    return symbol__compute_checksum(&symbol) &&
           meas_modify__set_symbol_cksum(vec, phase, n, symbol.checksum);
}
