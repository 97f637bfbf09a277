// PgConnection.cpp: libpq calls.
#include "store/PgConnection.h"

#include <cstdlib>

#include "store/Store.h"

namespace store {

namespace {
// Wraps libpq so that callers get either a usable result or an Unavailable exception. The
// constructor connects; run and script send SQL and pass the raw result through checked, which
// takes ownership of it before looking at its status.
constexpr const char* kConnectTimeoutSeconds = "3";
}

std::int64_t PgResult::integer(int row, int column) const {
    return std::strtoll(PQgetvalue(result.get(), row, column), nullptr, 10);
}

PgConnection::PgConnection(const std::string& url) {
    const char* keys[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {url.c_str(), kConnectTimeoutSeconds, nullptr};
    // The last argument makes libpq expand the address given as dbname. connect_timeout follows it
    // in the arrays, so it overrides a timeout written in the address.
    conn = PQconnectdbParams(keys, values, 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        std::string message = conn ? PQerrorMessage(conn) : "out of memory";
        // The destructor does not run when the constructor throws, so the failed connection is
        // closed here, after its message was copied.
        PQfinish(conn);
        conn = nullptr;
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw Unavailable("postgresql connect: " + message);
    }
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn); }

bool PgConnection::healthy() const { return conn && PQstatus(conn) == CONNECTION_OK; }

void PgConnection::script(const char* sql) { checked(PQexec(conn, sql)); }

PgResult PgConnection::run(const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& param : params) values.push_back(param.c_str());
    // No parameter types are given, so the server infers them from the statement; the final 0 asks
    // for text results, which PgResult parses.
    return checked(PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                                nullptr, 0));
}

PgResult PgConnection::checked(PGresult* raw) {
    PgResult result(raw);
    ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::string message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw Unavailable("postgresql: " + message);
    }
    return result;
}

}  // namespace store
