// The inside of the stand-in server's store, shared by the files that
// implement it: the store record and a prepared-statement helper.
#pragma once

#include <sqlite3.h>

#include <mutex>
#include <string>

struct kdserver_store {
    sqlite3* db = nullptr;
    std::mutex lock;
};

// One prepared statement, finalised when it goes out of scope.
struct kdserver_statement {
    sqlite3_stmt* stmt = nullptr;
    kdserver_statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
    }
    ~kdserver_statement() { sqlite3_finalize(stmt); }
    bool ok() const { return stmt != nullptr; }
    void text(int index, const std::string& value)
    {
        sqlite3_bind_text(stmt, index, value.data(), (int)value.size(), SQLITE_TRANSIENT);
    }
    // Bound in place, not copied (a stored upload can be hundreds of
    // megabytes): the value must outlive the statement's step, so a
    // temporary is refused.
    void blob(int index, const std::string& value)
    {
        sqlite3_bind_blob(stmt, index, value.data(), (int)value.size(), SQLITE_STATIC);
    }
    void blob(int index, std::string&& value) = delete;
    void integer(int index, long long value) { sqlite3_bind_int64(stmt, index, value); }
    std::string column_bytes(int index)
    {
        const void* data = sqlite3_column_blob(stmt, index);
        int size = sqlite3_column_bytes(stmt, index);
        return data ? std::string(static_cast<const char*>(data), (size_t)size) : std::string();
    }
    int step() { return sqlite3_step(stmt); }
};
