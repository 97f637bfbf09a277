// Migrations.h: the schema of the services' database, one numbered step at a time.
#pragma once

#include <vector>

namespace store {

/** Step N brings a database from version N - 1 to N; steps are never edited once shipped. */
struct Migration {
    int version;
    const char* sql;  // one or more statements
};

/** The SQLite and PostgreSQL forms of the same steps. */
const std::vector<Migration>& sqliteMigrations();
const std::vector<Migration>& postgresMigrations();

}  // namespace store
