// The stand-in server's SQLite storage: accounts, files, projects and the
// reports received.
#include "tools/server/kdserver_store.h"
#include "tools/server/kdserver_store_sql.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <ctime>
#include <mutex>


namespace {

// Implements the accounts, files, projects, crash reports and issue reports of the store over one
// SQLite connection. Apart from opening and closing, each call takes the store's lock, prepares a
// kdserver_statement, binds its values, steps it and turns the SQLite result into the small
// integer codes of the header. Passwords pass through password_hash both when they are set and
// when they are checked, and that slow step runs outside the lock. The lock also keeps
// sqlite3_changes and sqlite3_last_insert_rowid tied to the statement just run, because both
// report on the connection as a whole.
const int password_iterations = 20000;
const int salt_size = 16;
const int hash_size = 32;

// Run at every open, so each statement has to be harmless on a database that already has its
// tables. IF NOT EXISTS leaves an existing table as it is: a column added here does not reach
// older files. An INTEGER PRIMARY KEY is SQLite's rowid, which is why sqlite3_last_insert_rowid
// can return the new ids. AUTOINCREMENT on file_ids further keeps a deleted id from being given
// out again.
const char* const schema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS accounts(user_id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL,"
    " salt BLOB NOT NULL, hash BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS files(key TEXT PRIMARY KEY, bytes BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS projects(project_id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL,"
    " status TEXT, bid_date TEXT, bid_time TEXT, bid_zone TEXT, title TEXT, note TEXT,"
    " proj_status_id INTEGER, created_by INTEGER, volume_count INTEGER, publisher_url TEXT,"
    " publisher_id TEXT, created INTEGER, worked_on INTEGER);"
    "CREATE TABLE IF NOT EXISTS vals(scope TEXT NOT NULL, key TEXT NOT NULL, value BLOB,"
    " PRIMARY KEY(scope, key));"
    "CREATE TABLE IF NOT EXISTS volumes(volume_id INTEGER PRIMARY KEY, project_id INTEGER,"
    " created_by INTEGER, sort INTEGER, name TEXT, source_url TEXT);"
    "CREATE TABLE IF NOT EXISTS sheets(volume_id INTEGER NOT NULL, sheet_id INTEGER NOT NULL,"
    " file_id INTEGER, file_size INTEGER, rotation INTEGER, page_count INTEGER, sort INTEGER,"
    " mtime INTEGER, description TEXT, source_url TEXT, file_sha TEXT, mime_type TEXT,"
    " upload_status TEXT, PRIMARY KEY(volume_id, sheet_id));"
    "CREATE TABLE IF NOT EXISTS file_ids(file_id INTEGER PRIMARY KEY AUTOINCREMENT, made INTEGER);"
    "CREATE TABLE IF NOT EXISTS crashes(crash_id INTEGER PRIMARY KEY, kd_version TEXT,"
    " platform TEXT, opened INTEGER);"
    "CREATE TABLE IF NOT EXISTS crash_uploads(crash_id INTEGER NOT NULL, kind TEXT,"
    " bytes BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS issues(kd_version TEXT, platform TEXT, message TEXT,"
    " received INTEGER);";


// Derives hash_size bytes with PBKDF2 over SHA-256. The iteration count is not stored with the
// account, so changing it, or hash_size, makes the passwords already stored fail their check.
bool password_hash(const std::string& password, const std::string& salt, std::string* hash)
{
    unsigned char out[hash_size];
    if (!PKCS5_PBKDF2_HMAC(password.data(), (int)password.size(),
                           reinterpret_cast<const unsigned char*>(salt.data()), (int)salt.size(),
                           password_iterations, EVP_sha256(), hash_size, out)) {
        return false;
    }
    hash->assign(reinterpret_cast<const char*>(out), hash_size);
    return true;
}

// Fills eight consecutive parameters, first to first + 7, so with first = 1 the next free one is
// ?9. The order must match the column order in both the INSERT of kdserver_store_new_project and
// the UPDATE of kdserver_store_set_project.
void bind_project_fields(kdserver_statement& s, const kdserver_project& p, int first)
{
    s.text(first, p.bid_date);
    s.text(first + 1, p.bid_time);
    s.text(first + 2, p.bid_zone);
    s.text(first + 3, p.title);
    s.text(first + 4, p.note);
    s.integer(first + 5, p.proj_status_id);
    s.text(first + 6, p.publisher_url);
    s.text(first + 7, p.publisher_id);
}

} // namespace

kdserver_store* kdserver_store_open(const std::string& folder)
{
    kdserver_store* store = new kdserver_store;
    std::string path = folder.empty() ? std::string(":memory:") : folder + "/kdserver.sqlite";
    if (sqlite3_open_v2(path.c_str(), &store->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(store->db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, so the failure path closes it
        // too; closing a null connection does nothing.
        kdserver_store_close(store);
        return nullptr;
    }
    // Another process may hold the same file, such as a kdserver run with --put-file. A locked
    // database is then retried for up to 5000 milliseconds before a step fails.
    sqlite3_busy_timeout(store->db, 5000);
    return store;
}

void kdserver_store_close(kdserver_store* store)
{
    if (!store) return;
    // sqlite3_close refuses while statements are still unfinalised. The helper finalises each one
    // at the end of its scope, so no other call may be running on the store here; the lock is
    // deleted with it as well.
    sqlite3_close(store->db);
    delete store;
}

int kdserver_store_add_account(kdserver_store* store, const std::string& user,
                               const std::string& password)
{
    if (user.empty()) return 0;
    unsigned char salt_bytes[salt_size];
    // Each call draws a new salt, so the same password set twice gives different hashes.
    if (RAND_bytes(salt_bytes, salt_size) != 1) return 0;
    std::string salt(reinterpret_cast<const char*>(salt_bytes), salt_size);
    std::string hash;
    if (!password_hash(password, salt, &hash)) return 0;

    std::lock_guard<std::mutex> guard(store->lock);
    // The upsert keeps the row and its user_id when the name exists. INSERT OR REPLACE would
    // delete the row and could assign a new id, cutting the account off from its projects.
    kdserver_statement s(store->db,
                "INSERT INTO accounts(name, salt, hash) VALUES(?1, ?2, ?3)"
                " ON CONFLICT(name) DO UPDATE SET salt = excluded.salt, hash = excluded.hash");
    if (!s.ok()) return 0;
    s.text(1, user);
    // salt and hash are bound in place; they are declared before the statement and so outlive it.
    s.blob(2, salt);
    s.blob(3, hash);
    if (s.step() != SQLITE_DONE) return 0;
    // Looked up by name because the update branch of the upsert inserts no row, which leaves
    // sqlite3_last_insert_rowid without the wanted id.
    kdserver_statement id(store->db, "SELECT user_id FROM accounts WHERE name = ?1");
    if (!id.ok()) return 0;
    id.text(1, user);
    return id.step() == SQLITE_ROW ? sqlite3_column_int(id.stmt, 0) : 0;
}

int kdserver_store_check_account(kdserver_store* store, const std::string& user,
                                 const std::string& password)
{
    int user_id = 0;
    std::string salt, stored;
    {
        // Held only while the row is copied out, so the key derivation below does not hold up
        // other threads.
        std::lock_guard<std::mutex> guard(store->lock);
        kdserver_statement s(store->db, "SELECT user_id, salt, hash FROM accounts WHERE name = ?1");
        if (!s.ok()) return 0;
        s.text(1, user);
        if (s.step() != SQLITE_ROW) return 0;
        user_id = sqlite3_column_int(s.stmt, 0);
        salt = s.column_bytes(1);
        stored = s.column_bytes(2);
    }
    std::string hash;
    // The order matters: the sizes are compared before CRYPTO_memcmp reads hash.size() bytes from
    // both buffers. Its running time does not depend on where the bytes differ.
    if (!password_hash(password, salt, &hash) || hash.size() != stored.size() ||
        CRYPTO_memcmp(hash.data(), stored.data(), hash.size()) != 0) {
        return 0;
    }
    return user_id;
}

int kdserver_store_put_file(kdserver_store* store, const std::string& key, const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // The key is the primary key, so a second put under the same key replaces the earlier bytes.
    kdserver_statement s(store->db, "INSERT OR REPLACE INTO files(key, bytes) VALUES(?1, ?2)");
    if (!s.ok()) return 0;
    s.text(1, key);
    s.blob(2, bytes);
    return s.step() == SQLITE_DONE ? 1 : 0;
}

int kdserver_store_get_file(kdserver_store* store, const std::string& key, std::string* bytes)
{
    // Cleared first, so the caller finds it empty whenever the result is not 1.
    bytes->clear();
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db, "SELECT bytes FROM files WHERE key = ?1");
    if (!s.ok()) return 0;
    s.text(1, key);
    int rc = s.step();
    // Finishing without a row means the key is absent, which is kept apart from an SQLite error
    // (0).
    if (rc == SQLITE_DONE) return -1;
    if (rc != SQLITE_ROW) return 0;
    *bytes = s.column_bytes(0);
    return 1;
}

int kdserver_store_new_project(kdserver_store* store, const kdserver_project& project)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // ?13 appears twice, so created and worked_on start out equal.
    kdserver_statement s(store->db,
                "INSERT INTO projects(bid_date, bid_time, bid_zone, title, note, proj_status_id,"
                " publisher_url, publisher_id, user_id, status, created_by, volume_count, created,"
                " worked_on) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?13)");
    if (!s.ok()) return 0;
    bind_project_fields(s, project, 1);
    s.integer(9, project.user_id);
    s.text(10, project.status);
    s.integer(11, project.created_by);
    s.integer(12, project.volume_count);
    // A created time of 0 means not given and becomes the current time; a value such as 1000 is
    // stored as it is.
    s.integer(13, project.created ? project.created : (long long)std::time(nullptr));
    if (s.step() != SQLITE_DONE) return 0;
    return (int)sqlite3_last_insert_rowid(store->db);
}

// Leaves status, created_by, volume_count and created alone, and sets worked_on to the current
// time whatever the caller passed in.
int kdserver_store_set_project(kdserver_store* store, const kdserver_project& project)
{
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db,
                "UPDATE projects SET bid_date = ?1, bid_time = ?2, bid_zone = ?3, title = ?4,"
                " note = ?5, proj_status_id = ?6, publisher_url = ?7, publisher_id = ?8,"
                " worked_on = ?9 WHERE project_id = ?10 AND user_id = ?11");
    if (!s.ok()) return 0;
    bind_project_fields(s, project, 1);
    s.integer(9, (long long)std::time(nullptr));
    s.integer(10, project.project_id);
    s.integer(11, project.user_id);
    if (s.step() != SQLITE_DONE) return 0;
    // SQLite counts the rows matched, even if their values stay the same, so 0 means no row had
    // this id and owner. A project of another account therefore gives -1, just like an unknown id.
    return sqlite3_changes(store->db) > 0 ? 1 : -1;
}

int kdserver_store_projects(kdserver_store* store, int user_id, std::vector<kdserver_project>* projects)
{
    projects->clear();
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db,
                "SELECT project_id, user_id, status, bid_date, bid_time, bid_zone, title, note,"
                " proj_status_id, created_by, volume_count, publisher_url, publisher_id, created,"
                " worked_on FROM projects WHERE user_id = ?1 ORDER BY project_id");
    if (!s.ok()) return 0;
    s.integer(1, user_id);
    int rc;
    // The column numbers below follow the SELECT list, so a column added there has to go at the
    // end or shift them. NULL text becomes an empty string and a NULL number 0.
    while ((rc = s.step()) == SQLITE_ROW) {
        kdserver_project p;
        p.project_id = sqlite3_column_int(s.stmt, 0);
        p.user_id = sqlite3_column_int(s.stmt, 1);
        p.status = s.column_bytes(2);
        p.bid_date = s.column_bytes(3);
        p.bid_time = s.column_bytes(4);
        p.bid_zone = s.column_bytes(5);
        p.title = s.column_bytes(6);
        p.note = s.column_bytes(7);
        p.proj_status_id = sqlite3_column_int(s.stmt, 8);
        p.created_by = sqlite3_column_int(s.stmt, 9);
        p.volume_count = sqlite3_column_int(s.stmt, 10);
        p.publisher_url = s.column_bytes(11);
        p.publisher_id = s.column_bytes(12);
        p.created = sqlite3_column_int64(s.stmt, 13);
        p.worked_on = sqlite3_column_int64(s.stmt, 14);
        projects->push_back(p);
    }
    // The loop also ends on an error; the result is then 0 and the rows read so far remain in
    // *projects.
    return rc == SQLITE_DONE ? 1 : 0;
}

int kdserver_store_new_crash(kdserver_store* store, const std::string& version,
                             const std::string& platform)
{
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db, "INSERT INTO crashes(kd_version, platform, opened) VALUES(?1, ?2, ?3)");
    if (!s.ok()) return 0;
    s.text(1, version);
    s.text(2, platform);
    s.integer(3, (long long)std::time(nullptr));
    if (s.step() != SQLITE_DONE) return 0;
    // This id is what later uploads must name, see kdserver_store_add_crash_upload.
    return (int)sqlite3_last_insert_rowid(store->db);
}

int kdserver_store_add_crash_upload(kdserver_store* store, int crash_id, const std::string& kind,
                                    const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(store->lock);
    // crash_uploads declares no foreign key, so this lookup is what turns away an upload for an
    // unknown report. The lock covers both the lookup and the insert.
    kdserver_statement known(store->db, "SELECT 1 FROM crashes WHERE crash_id = ?1");
    if (!known.ok()) return 0;
    known.integer(1, crash_id);
    if (known.step() != SQLITE_ROW) return -1;
    kdserver_statement s(store->db, "INSERT INTO crash_uploads(crash_id, kind, bytes) VALUES(?1, ?2, ?3)");
    if (!s.ok()) return 0;
    s.integer(1, crash_id);
    s.text(2, kind);
    // bytes is bound without a copy, which works because the caller's string lives until this
    // function returns.
    s.blob(3, bytes);
    return s.step() == SQLITE_DONE ? 1 : 0;
}

int kdserver_store_add_issue(kdserver_store* store, const std::string& version,
                             const std::string& platform, const std::string& message)
{
    std::lock_guard<std::mutex> guard(store->lock);
    kdserver_statement s(store->db,
                "INSERT INTO issues(kd_version, platform, message, received) VALUES(?1, ?2, ?3, ?4)");
    if (!s.ok()) return 0;
    s.text(1, version);
    s.text(2, platform);
    s.text(3, message);
    // The time received is taken from the server's clock, in seconds since 1970.
    s.integer(4, (long long)std::time(nullptr));
    return s.step() == SQLITE_DONE ? 1 : 0;
}
