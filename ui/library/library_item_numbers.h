// The labour side of an item and item numbers: the company production
// rate of an item number from the server, the offer to keep a rate as an
// item number's default, whether an item number is in use, and the next
// free number of the account's item-number generator.
#pragma once

#include <string>
#include <unordered_set>

struct session_info;
struct vector;
struct vector_saved;
class wxWindow;

// Asks the server for the company rate of the item number and stores it
// locally (a rate of 0 from the server removes the local one). When the
// server cannot be read the local rate is kept; a rate that cannot be
// stored locally is told. The server's rate; 0 when it gives none or cannot
// be read.
double library__labor_from_server(session_info* session, const char* item_num, wxWindow* parent);

// Asks whether to keep `rate` as the default of the item number: for the
// own entries of that number without a labour unit, or (when there are
// none but every shared entry of it is global and the company has no rate
// for it) as the company rate on the server, then kept locally as the
// server gives it back (told when it cannot be). Asks nothing otherwise.
void library__offer_default_prod_rate(session_info* session, vector* vec, const char* item_num,
                                      double rate, wxWindow* parent);

// 1 when a shown library entry has the item number (ASCII case ignored), or
// an item of the current measurement store has it (or cannot be read); 0
// otherwise.
int item_num_in_use(session_info* session, vector* vec, const char* item_num);

// Sets the generator's result to the first "<prefix><number>" from its
// next number on that is not in use, advancing the stored next number past
// the numbers in use. false (result empty) without a prefix, without a
// positive next number, after 250,000 numbers in use, or when the numbers
// run out of the int range.
bool item_num_next_free(session_info* session, vector* vec);

// The same, with the item numbers of every store in `stores` (null entries
// skipped) counting as in use in place of the current store's.
bool item_num_next_free_in(session_info* session, const vector_saved* const* stores,
                           int store_count);

// Every item number in use, folded (item_num_folded): the shown library
// entries' and the current store's items'. false when one cannot be read.
bool item_num_used_set(session_info* session, vector* vec, std::unordered_set<std::string>* used);

// An item number as the in-use sets hold it (ASCII letters in lower case).
std::string item_num_folded(const char* item_num);

// As item_num_next_free with `used` as the numbers in use (none free when
// `readable` is false), for a run of numbers given one after another.
bool item_num_next_free_among(session_info* session, const std::unordered_set<std::string>& used,
                              bool readable);
