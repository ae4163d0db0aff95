// The plain item list of Copy Complete Item List; see the header.
#include "ui/library/library_item_list.h"

#include "ui/library/store/library_db.h"

#include <memory>

// Turns the rows that library_db__select_shown yields into tab-separated text, reading them one
// after another into a single reused entry.
bool library__item_list(sqlite3** db, std::string* list)
{
    list->clear();
    item_db_rows rows;
    if (library_db__select_shown(db, &rows) < 0)
        return false;
    std::unique_ptr<measure_item> entry(new measure_item());
    bool ok = true;
    for (int i = 0; ok && i < rows.count; i++) {
        ok = library_db__parse_entry_row(0, rows.rows[i], entry.get()) == 1;
        if (ok && entry->item_num[0])
            *list += std::string(entry->item_num) + "\t" + entry->description + "\t" +
                     entry->units + "\n";
    }
    item_db__free_rows(&rows);
    // A row that cannot be read ends the loop and empties the text, so a caller gets no partial
    // list.
    if (!ok)
        list->clear();
    return ok;
}
