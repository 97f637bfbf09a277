// StoreRowsEntry.cpp: rows the services never write themselves (a damaged or hand-edited database,
// another release's rows): values of any type, out of range or missing, tokens of players that do
// not exist. What the store reads back from them, and the answers and pages made of it, stay sound:
// no request fails, JSON parses, and stored text never reaches a page as markup: the seeds' names
// carry a tag no page of the server writes, which may appear only escaped.
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "FuzzEntries.h"
#include "ServicesUnderFuzz.h"
#include "services/Tokens.h"

namespace fuzz {
namespace {

struct Table {
    char tag;
    const char* insert;
    int columns;
};

// A tokens row names its token as the client sends it; the entry stores its hash, as the services do.
constexpr Table kTables[] = {
    {'p',
     "INSERT OR IGNORE INTO players (id, key_hash, name, nation, created, wins, losses) VALUES "
     "(?,?,?,?,?,?,?)",
     7},
    {'t', "INSERT OR IGNORE INTO tokens (hash, player, created, revoked) VALUES (?,?,?,?)", 4},
    {'s', "INSERT OR IGNORE INTO scores (player, board, score, at) VALUES (?,?,?,?)", 4},
    {'a', "INSERT OR IGNORE INTO achievements (player, id, at) VALUES (?,?,?)", 3},
    {'n', "INSERT OR IGNORE INTO snapshots (player, version, data) VALUES (?,?,?)", 3},
};
constexpr std::size_t kMaxRequests = 8;
constexpr const char* kForeignTag = "<x-fuzz";

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// A decimal integer binds as one, "~NUMBER" as a real, "-" as NULL, anything else as text.
void bindField(sqlite3_stmt* statement, int index, const std::string& field) {
    if (field == "-") {
        sqlite3_bind_null(statement, index);
        return;
    }
    if (!field.empty() && field[0] == '~') {
        sqlite3_bind_double(statement, index, std::strtod(field.c_str() + 1, nullptr));
        return;
    }
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(field.c_str(), &end, 10);
    if (!field.empty() && errno == 0 && end == field.c_str() + field.size()) {
        sqlite3_bind_int64(statement, index, number);
        return;
    }
    sqlite3_bind_text(statement, index, field.data(), static_cast<int>(field.size()), SQLITE_TRANSIENT);
}

// Statements prepared once: preparing costs more than running them.
class Statements {
public:
    explicit Statements(sqlite3* db) : db_(db) {
        for (const char* sql :
             {"BEGIN", "DELETE FROM snapshots", "DELETE FROM achievements", "DELETE FROM scores",
              "DELETE FROM tokens", "DELETE FROM players", "DELETE FROM sqlite_sequence", "COMMIT"})
            clearing_.push_back(prepare(sql));
        for (const Table& table : kTables) inserts_.push_back(prepare(table.insert));
    }
    ~Statements() {
        for (sqlite3_stmt* statement : clearing_) sqlite3_finalize(statement);
        for (sqlite3_stmt* statement : inserts_) sqlite3_finalize(statement);
    }
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;

    // Empties every table in a transaction left open for the rows.
    void clear() {
        for (std::size_t i = 0; i + 1 < clearing_.size(); ++i) run(clearing_[i]);
    }
    // A row SQLite cannot store at all (no rowid left after the largest one) rolls the whole
    // transaction back, the emptying too: then the store is emptied again, so every input starts
    // from the same store.
    void commit() {
        if (sqlite3_get_autocommit(db_)) clear();
        run(clearing_.back());
    }

    void insert(std::size_t table, std::vector<std::string> values) {
        if (kTables[table].tag == 't' && !values.empty()) values[0] = ::services::hashToken(values[0]);
        sqlite3_stmt* statement = inserts_[table];
        for (int i = 0; i < kTables[table].columns; ++i)
            bindField(statement, i + 1,
                      i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)] : "-");
        // A row the schema refuses (a NULL where none may be) is left out, as a damaged row would be.
        sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail("store_rows", std::string("cannot prepare ") + sql);
        return statement;
    }
    void run(sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE) fail("store_rows", sqlite3_errmsg(db_));
        sqlite3_reset(statement);
    }

    sqlite3* db_;
    std::vector<sqlite3_stmt*> clearing_;
    std::vector<sqlite3_stmt*> inserts_;
};

}  // namespace

// The input is lines: a tag and tab-separated values for a row of a table (p players, t tokens,
// s scores, a achievements, n snapshots), or "g" and a path to ask for, with the first token row's
// token (or the services' own) as the bearer.
int storeRows(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<ServicesUnderFuzz> services =
        std::make_unique<ServicesUnderFuzz>("store_rows");
    static Statements statements(services->raw());
    statements.clear();
    const std::string input = text(data, size);
    std::string token = ServicesUnderFuzz::knownToken();
    bool tokenRead = false;
    std::vector<std::string> asked;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const std::vector<std::string> values = fields(line.substr(1));
        if (line[0] == 'g') {
            if (asked.size() < kMaxRequests) asked.push_back(values[0]);
            continue;
        }
        for (std::size_t table = 0; table < std::size(kTables); ++table) {
            if (kTables[table].tag != line[0]) continue;
            if (kTables[table].tag == 't' && !tokenRead) {
                token = values[0];
                tokenRead = true;
            }
            statements.insert(table, values);
        }
    }
    statements.commit();
    for (const std::string& path : asked) {
        if (path.empty() || path[0] != '/') continue;
        const drelvan::net::HttpResponse response = services->answer(getRequest(path, token));
        if (response.contentType.rfind("text/html", 0) == 0 &&
            response.body.find(kForeignTag) != std::string::npos)
            fail("store_rows", "stored text reached a page unescaped");
    }
    return 0;
}

}  // namespace fuzz
