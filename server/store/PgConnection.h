// PgConnection.h: one libpq connection and its results, with every failure turned into Unavailable.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace store {

/** A result that owns its PGresult. */
class PgResult {
public:
    explicit PgResult(PGresult* raw) : result(raw, PQclear) {}
    int rows() const { return PQntuples(result.get()); }
    std::string text(int row, int column) const { return PQgetvalue(result.get(), row, column); }
    std::int64_t integer(int row, int column) const;
    bool boolean(int row, int column) const { return text(row, column) == "t"; }

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> result;
};

class PgConnection {
public:
    /** Connects; throws Unavailable when the server cannot be reached. */
    explicit PgConnection(const std::string& url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    /** Runs one statement with text parameters; throws Unavailable on any failure. */
    PgResult run(const char* sql, const std::vector<std::string>& params = {});
    /** Runs statements separated by semicolons, without parameters (the schema steps). */
    void script(const char* sql);
    /** False once the connection was lost; such a connection is dropped, never reused. */
    bool healthy() const;

private:
    PgResult checked(PGresult* raw);

    PGconn* conn = nullptr;
};

}  // namespace store
