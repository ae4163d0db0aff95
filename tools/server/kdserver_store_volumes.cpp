// The stand-in server's stored settings, volumes, sheets and file ids.
#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_store_sql.h"

namespace {

// Implements the settings, volumes, sheets and file ids of the store, with the same pattern of
// lock, prepare, bind and step throughout. Statements that must hit an existing row report through
// changed(), which gives 1 when a row was touched, -1 when none was and 0 on an error. Lookups of
// a single row go through one_row with sheet_row or volume_row as the reader, while the list
// functions loop over the rows themselves. Deleting a project or a volume also deletes what hangs
// under it by explicit statements. The helpers take no lock, so they must be called with the
// store's lock held.
int changed(kdserver_store* store, int rc)
{
    if (rc != SQLITE_DONE) return 0;
    return sqlite3_changes(store->db) > 0 ? 1 : -1;
}

// One list shared by every sheet SELECT and the INSERT, so its order is fixed in three places:
// here, in sheet_row and in kdserver_store_put_sheet. Result columns count from 0 and parameters
// from 1: file_sha is column 10 when read and ?11 when written.
const char* const sheet_columns =
    "volume_id, sheet_id, file_id, file_size, rotation, page_count, sort, mtime, description,"
    " source_url, file_sha, mime_type, upload_status";

// Reads the current row, so the last step must have returned SQLITE_ROW and the query must select
// sheet_columns first.
kdserver_sheet sheet_row(kdserver_statement& s)
{
    kdserver_sheet sheet;
    sheet.volume_id = sqlite3_column_int(s.stmt, 0);
    sheet.sheet_id = sqlite3_column_int(s.stmt, 1);
    sheet.file_id = sqlite3_column_int(s.stmt, 2);
    sheet.file_size = sqlite3_column_int(s.stmt, 3);
    sheet.rotation = sqlite3_column_int(s.stmt, 4);
    sheet.page_count = sqlite3_column_int(s.stmt, 5);
    sheet.sort = sqlite3_column_int(s.stmt, 6);
    sheet.mtime = sqlite3_column_int64(s.stmt, 7);
    sheet.description = s.column_bytes(8);
    sheet.source_url = s.column_bytes(9);
    sheet.file_sha = s.column_bytes(10);
    sheet.mime_type = s.column_bytes(11);
    sheet.upload_status = s.column_bytes(12);
    return sheet;
}

// Expects the six columns in the order that kdserver_store_volume and kdserver_store_volumes spell
// out in their SELECTs.
kdserver_volume volume_row(kdserver_statement& s)
{
    kdserver_volume volume;
    volume.volume_id = sqlite3_column_int(s.stmt, 0);
    volume.project_id = sqlite3_column_int(s.stmt, 1);
    volume.created_by = sqlite3_column_int(s.stmt, 2);
    volume.sort = sqlite3_column_int(s.stmt, 3);
    volume.name = s.column_bytes(4);
    volume.source_url = s.column_bytes(5);
    return volume;
}

// Runs a one-row query; the row through `read`. 1, -1 when none, 0.
template <typename Read>
int one_row(kdserver_statement& s, Read read)
{
    // Tested here so that callers may bind before checking: SQLite answers a bind on a null
    // statement with an error code and does nothing else.
    if (!s.ok()) return 0;
    int rc = s.step();
    if (rc == SQLITE_DONE) return -1;
    if (rc != SQLITE_ROW) return 0;
    // Called only when there is a row, so the caller's output stays as it was on -1 and 0. Further
    // rows are not looked at.
    read(s);
    return 1;
}

} // namespace

int kdserver_store_set_value(kdserver_store* store, const std::string& scope,
                             const std::string& key, const std::string& value, bool remove)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // (scope, key) is the primary key, so setting an existing value replaces it.
    kdserver_statement s(store->db, remove ? "DELETE FROM vals WHERE scope = ?1 AND key = ?2"
                                           : "INSERT OR REPLACE INTO vals(scope, key, value)"
                                             " VALUES(?1, ?2, ?3)");
    if (!s.ok()) return 0;
    s.text(1, scope);
    s.text(2, key);
    // The DELETE has no ?3 to bind.
    if (!remove) s.blob(3, value);
    // Removing a value that does not exist also gives 1, since the statement still runs to its
    // end.
    return s.step() == SQLITE_DONE ? 1 : 0;
}

int kdserver_store_get_value(kdserver_store* store, const std::string& scope,
                             const std::string& key, std::string* value)
{
    // Cleared before the lookup, so an absent value leaves an empty string along with the -1.
    value->clear();
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db, "SELECT value FROM vals WHERE scope = ?1 AND key = ?2");
    if (!s.ok()) return 0;
    s.text(1, scope);
    s.text(2, key);
    return one_row(s, [value](kdserver_statement& row) { *value = row.column_bytes(0); });
}

int kdserver_store_delete_project(kdserver_store* store, int project_id, int user_id)
{
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db, "DELETE FROM projects WHERE project_id = ?1 AND user_id = ?2");
    if (!s.ok()) return 0;
    s.integer(1, project_id);
    s.integer(2, user_id);
    // The project row goes first because its WHERE clause is the ownership test. With another
    // account's user_id nothing matches, and -1 is returned before any volume or sheet is touched.
    int rc = changed(store, s.step());
    if (rc <= 0) return rc;
    // Finds the sheets through the volumes table, so it has to run while the project's volumes are
    // still there.
    kdserver_statement sheets(store->db, "DELETE FROM sheets WHERE volume_id IN"
                                         " (SELECT volume_id FROM volumes WHERE project_id = ?1)");
    kdserver_statement volumes(store->db, "DELETE FROM volumes WHERE project_id = ?1");
    if (!sheets.ok() || !volumes.ok()) return 0;
    sheets.integer(1, project_id);
    volumes.integer(1, project_id);
    // && steps the sheets first and the volumes only if that worked. In the reverse order the
    // subquery would find no volumes and the sheets would stay behind.
    return sheets.step() == SQLITE_DONE && volumes.step() == SQLITE_DONE ? 1 : 0;
}

int kdserver_store_new_volume(kdserver_store* store, const kdserver_volume& volume)
{
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db, "INSERT INTO volumes(project_id, created_by, sort, name,"
                                    " source_url) VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!s.ok()) return 0;
    s.integer(1, volume.project_id);
    s.integer(2, volume.created_by);
    s.integer(3, volume.sort);
    s.text(4, volume.name);
    s.text(5, volume.source_url);
    if (s.step() != SQLITE_DONE) return 0;
    // volume_id is left out of the INSERT, so SQLite picks it; the lock keeps another thread's
    // insert from changing the value read here.
    return (int)sqlite3_last_insert_rowid(store->db);
}

int kdserver_store_volume(kdserver_store* store, int volume_id, kdserver_volume* volume)
{
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db, "SELECT volume_id, project_id, created_by, sort, name,"
                                    " source_url FROM volumes WHERE volume_id = ?1");
    s.integer(1, volume_id);
    // A failed prepare is caught inside one_row, which then returns 0.
    return one_row(s, [volume](kdserver_statement& row) { *volume = volume_row(row); });
}

int kdserver_store_update_volume(kdserver_store* store, const kdserver_volume& volume)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // created_by and source_url are not written, so changes to them in the caller's struct have no
    // effect. Setting project_id can move the volume to another project, and its sheets follow
    // because they refer only to the volume.
    kdserver_statement s(store->db, "UPDATE volumes SET name = ?1, project_id = ?2, sort = ?3"
                                    " WHERE volume_id = ?4");
    if (!s.ok()) return 0;
    s.text(1, volume.name);
    s.integer(2, volume.project_id);
    s.integer(3, volume.sort);
    s.integer(4, volume.volume_id);
    return changed(store, s.step());
}

int kdserver_store_delete_volume(kdserver_store* store, int volume_id)
{
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db, "DELETE FROM volumes WHERE volume_id = ?1");
    kdserver_statement sheets(store->db, "DELETE FROM sheets WHERE volume_id = ?1");
    if (!s.ok() || !sheets.ok()) return 0;
    s.integer(1, volume_id);
    sheets.integer(1, volume_id);
    // changed() must run before the sheets are deleted, because sqlite3_changes reports on the
    // latest statement only.
    int rc = changed(store, s.step());
    // Sheets are deleted only when the volume existed; for an unknown id the -1 passes straight
    // through.
    if (rc > 0 && sheets.step() != SQLITE_DONE) return 0;
    return rc;
}

int kdserver_store_volumes(kdserver_store* store, int project_id,
                           std::vector<kdserver_volume>* volumes)
{
    volumes->clear();
    std::lock_guard<std::mutex> guard(store->lock);
    // The id settles equal sort numbers, which keeps the order stable: (sort 1, id 7), (sort 1, id
    // 9), (sort 2, id 3).
    kdserver_statement s(store->db, "SELECT volume_id, project_id, created_by, sort, name,"
                                    " source_url FROM volumes WHERE project_id = ?1"
                                    " ORDER BY sort, volume_id");
    if (!s.ok()) return 0;
    s.integer(1, project_id);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) volumes->push_back(volume_row(s));
    return rc == SQLITE_DONE ? 1 : 0;
}

int kdserver_store_put_sheet(kdserver_store* store, const kdserver_sheet& sheet)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // Replaces the whole row when the pair (volume_id, sheet_id) exists. To change one field, a
    // caller has to read the sheet, alter it and put it back, or the other fields are overwritten
    // with the struct's defaults.
    std::string sql = std::string("INSERT OR REPLACE INTO sheets(") + sheet_columns +
                      ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
    kdserver_statement s(store->db, sql.c_str());
    if (!s.ok()) return 0;
    s.integer(1, sheet.volume_id);
    s.integer(2, sheet.sheet_id);
    s.integer(3, sheet.file_id);
    s.integer(4, sheet.file_size);
    s.integer(5, sheet.rotation);
    s.integer(6, sheet.page_count);
    s.integer(7, sheet.sort);
    s.integer(8, sheet.mtime);
    s.text(9, sheet.description);
    s.text(10, sheet.source_url);
    s.text(11, sheet.file_sha);
    s.text(12, sheet.mime_type);
    s.text(13, sheet.upload_status);
    return s.step() == SQLITE_DONE ? 1 : 0;
}

int kdserver_store_sheet(kdserver_store* store, int volume_id, int sheet_id, kdserver_sheet* sheet)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // Both ids are needed, because sheet ids are unique only within a volume.
    std::string sql = std::string("SELECT ") + sheet_columns +
                      " FROM sheets WHERE volume_id = ?1 AND sheet_id = ?2";
    kdserver_statement s(store->db, sql.c_str());
    s.integer(1, volume_id);
    s.integer(2, sheet_id);
    return one_row(s, [sheet](kdserver_statement& row) { *sheet = sheet_row(row); });
}

int kdserver_store_sheet_by_file(kdserver_store* store, int file_id, kdserver_sheet* sheet)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // The table does not make file_id unique. If several sheets share one, only a single row is
    // read, and the query sets no order among them.
    std::string sql = std::string("SELECT ") + sheet_columns + " FROM sheets WHERE file_id = ?1";
    kdserver_statement s(store->db, sql.c_str());
    s.integer(1, file_id);
    return one_row(s, [sheet](kdserver_statement& row) { *sheet = sheet_row(row); });
}

int kdserver_store_done_file(kdserver_store* store, int user_id, const std::string& file_sha,
                             int file_size, kdserver_sheet* sheet)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // The nested queries go from account to projects to volumes, so a matching file of another
    // account is not found. Hash and size must both match, and sheets in any state but 'done' are
    // passed over. Of several matches the lowest file id wins: with 12 and 8 the sheet with 8 is
    // returned.
    std::string sql = std::string("SELECT ") + sheet_columns +
                      " FROM sheets WHERE upload_status = 'done' AND file_sha = ?1"
                      " AND file_size = ?2 AND volume_id IN (SELECT volume_id FROM volumes WHERE"
                      " project_id IN (SELECT project_id FROM projects WHERE user_id = ?3))"
                      " ORDER BY file_id LIMIT 1";
    kdserver_statement s(store->db, sql.c_str());
    s.text(1, file_sha);
    s.integer(2, file_size);
    s.integer(3, user_id);
    return one_row(s, [sheet](kdserver_statement& row) { *sheet = sheet_row(row); });
}

int kdserver_store_delete_sheet(kdserver_store* store, int volume_id, int sheet_id)
{
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db, "DELETE FROM sheets WHERE volume_id = ?1 AND sheet_id = ?2");
    if (!s.ok()) return 0;
    s.integer(1, volume_id);
    s.integer(2, sheet_id);
    // A pair that matches no row gives -1, and the volume itself is not affected.
    return changed(store, s.step());
}

int kdserver_store_sheets(kdserver_store* store, int volume_id, std::vector<kdserver_sheet>* sheets)
{
    // Emptied first, so the list holds only this volume's sheets; a volume without sheets gives 1
    // and an empty list.
    sheets->clear();
    std::lock_guard<std::mutex> guard(store->lock);
    std::string sql = std::string("SELECT ") + sheet_columns +
                      " FROM sheets WHERE volume_id = ?1 ORDER BY sort, sheet_id";
    kdserver_statement s(store->db, sql.c_str());
    if (!s.ok()) return 0;
    s.integer(1, volume_id);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) sheets->push_back(sheet_row(s));
    // Anything but SQLITE_DONE means the loop stopped early, and *sheets may then hold only part
    // of the rows.
    return rc == SQLITE_DONE ? 1 : 0;
}

int kdserver_store_new_file_id(kdserver_store* store)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // The row exists only to draw a number. AUTOINCREMENT keeps ids rising even after rows are
    // deleted, so an id once handed out does not come to mean another file.
    kdserver_statement s(store->db, "INSERT INTO file_ids(made) VALUES(strftime('%s','now'))");
    if (!s.ok() || s.step() != SQLITE_DONE) return 0;
    return (int)sqlite3_last_insert_rowid(store->db);
}
