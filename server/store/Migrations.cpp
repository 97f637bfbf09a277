// Migrations.cpp: the schema steps of both back ends.
#include "store/Migrations.h"

namespace store {

// Holds the schema as numbered SQL steps, one list for each engine, which the migrate methods of
// the two stores run in list order, skipping versions already covered by schema_version. Both
// lists must create the same tables and columns, because the two stores send nearly the same
// queries. A list must stay in rising version order, since each step is compared with the highest
// version read before the loop began.
const std::vector<Migration>& sqliteMigrations() {
    static const std::vector<Migration> steps = {
        {1,
         "CREATE TABLE players (id INTEGER PRIMARY KEY AUTOINCREMENT, key_hash TEXT NOT NULL UNIQUE,"
         " name TEXT NOT NULL, nation TEXT NOT NULL,"
         " created INTEGER NOT NULL, wins INTEGER NOT NULL DEFAULT 0, losses INTEGER NOT NULL DEFAULT 0);"
         "CREATE TABLE tokens (hash TEXT PRIMARY KEY, player INTEGER NOT NULL REFERENCES players(id),"
         " created INTEGER NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);"
         "CREATE TABLE scores (player INTEGER NOT NULL REFERENCES players(id), board INTEGER NOT NULL,"
         " score INTEGER NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (player, board));"
         "CREATE INDEX scores_rank ON scores (board, score DESC, at);"
         "CREATE TABLE achievements (player INTEGER NOT NULL REFERENCES players(id), id TEXT NOT NULL,"
         " at INTEGER NOT NULL, PRIMARY KEY (player, id));"
         "CREATE TABLE snapshots (player INTEGER PRIMARY KEY REFERENCES players(id),"
         " version INTEGER NOT NULL, data TEXT NOT NULL);"},
    };
    return steps;
}

// Times, ids and scores are BIGINT here because a PostgreSQL INTEGER has 32 bits, while an SQLite
// INTEGER holds up to 64. The revoked column is a BOOLEAN, so PgStore tests it with NOT where
// SqliteStore compares it with 0.
const std::vector<Migration>& postgresMigrations() {
    static const std::vector<Migration> steps = {
        {1,
         "CREATE TABLE players (id BIGSERIAL PRIMARY KEY, key_hash TEXT NOT NULL UNIQUE,"
         " name TEXT NOT NULL, nation TEXT NOT NULL,"
         " created BIGINT NOT NULL, wins INTEGER NOT NULL DEFAULT 0, losses INTEGER NOT NULL DEFAULT 0);"
         "CREATE TABLE tokens (hash TEXT PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(id),"
         " created BIGINT NOT NULL, revoked BOOLEAN NOT NULL DEFAULT FALSE);"
         "CREATE TABLE scores (player BIGINT NOT NULL REFERENCES players(id), board INTEGER NOT NULL,"
         " score BIGINT NOT NULL, at BIGINT NOT NULL, PRIMARY KEY (player, board));"
         "CREATE INDEX scores_rank ON scores (board, score DESC, at);"
         "CREATE TABLE achievements (player BIGINT NOT NULL REFERENCES players(id), id TEXT NOT NULL,"
         " at BIGINT NOT NULL, PRIMARY KEY (player, id));"
         "CREATE TABLE snapshots (player BIGINT PRIMARY KEY REFERENCES players(id),"
         " version BIGINT NOT NULL, data TEXT NOT NULL);"},
    };
    return steps;
}

}  // namespace store
