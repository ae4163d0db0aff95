// The rules of the New Volume Name dialog without its window: the eight
// separation actions, the cleaned name, the name clash, and the recent
// volume names offered by its pull-down.
#pragma once

#include <string>
#include <vector>

struct recent_volume_entry;

// What one item of the Action box asks of the separation.
struct new_volume_action {
    bool move;          // the sheets leave the arranged volume
    bool measurements;  // their measurements go with them
    bool new_volume;    // a new volume with the typed name
    bool same_volume;   // copies inside the arranged volume (Sheet Location applies)
    bool existing;      // into the volume chosen under Existing Volume
};

// Item `item` (0..7) of the Action box; item 0's for any other value.
new_volume_action new_volume_name__action(int item);

// The longest volume name typed, in bytes.
const int NEW_VOLUME_NAME_MAX_BYTES = 300;

// The typed name as stored: cut to 300 bytes, line ends and tabs as
// blanks, blanks trimmed at both ends.
std::string new_volume_name__clean(const std::string& typed);

// True when `name` equals one of `names` with ASCII case ignored.
bool new_volume_name__clashes(const std::string& name, const std::vector<std::string>& names);

// The names of `entries` recorded on or after `cutoff` ("%Y-%m-%d"), in
// ascending byte order (upper case before lower case; a name recorded
// twice is listed twice). Entries without a valid date are left out.
std::vector<std::string> recent_volume_names(const recent_volume_entry* entries, int count,
                                             const std::string& cutoff);

// The local date `days` days before today, as "%Y-%m-%d".
std::string recent_volume_cutoff(int days);
