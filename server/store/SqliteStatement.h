// SqliteStatement.h: one prepared SQLite statement, finalised when it goes out of scope.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "store/Store.h"

namespace store {

// Carries one query from SQL text to results: construct, bind the parameters, then step through
// rows and read their columns, or run it to the end. Errors from preparing, binding and stepping
// are thrown as Unavailable. bind returns the statement so that calls can be chained; parameter
// indexes start at 1, column indexes at 0.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, const char* sql) : db(connection) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) fail("prepare");
    }
    ~SqliteStatement() { sqlite3_finalize(statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(statement, index, value), "bind");
        return *this;
    }
    SqliteStatement& bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be bound.
        check(sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT),
              "bind");
        return *this;
    }
    /** True while a row is there to read. */
    bool step() {
        int status = sqlite3_step(statement);
        if (status == SQLITE_ROW) return true;
        if (status == SQLITE_DONE) return false;
        fail("step");
    }
    // Steps until no row is left, discarding any rows, so values from a RETURNING clause must be
    // read before this call.
    void run() {
        while (step()) {
        }
    }
    // A NULL column reads as 0, which the schema version queries rely on when their table is
    // empty.
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement, column); }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(statement, column);
        // Asked after the text call, since the size must be that of the converted text.
        int size = sqlite3_column_bytes(statement, column);
        return value ? std::string(reinterpret_cast<const char*>(value), static_cast<std::size_t>(size))
                     : std::string();
    }

private:
    void check(int status, const char* what) {
        if (status != SQLITE_OK) fail(what);
    }
    [[noreturn]] void fail(const char* what) {
        throw Unavailable(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db));
    }

    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

}  // namespace store
