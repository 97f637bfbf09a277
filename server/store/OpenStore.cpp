// OpenStore.cpp: picks the back end from the --store address.
#include <filesystem>
#include <stdexcept>

#include "store/PgStore.h"
#include "store/SqliteStore.h"

namespace store {

namespace {
// Turns the store address into a ready Store: an empty address gives an SQLite file inside the
// data directory, a PostgreSQL address gives a pooled store, and anything else is refused with
// invalid_argument.
constexpr const char* kDatabaseFile = "services.sqlite3";

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

std::unique_ptr<Store> openStore(const std::string& url, const std::string& dataDir) {
    if (url.empty()) {
        std::error_code error;
        // A directory that already exists is no error, so a restart passes through here.
        std::filesystem::create_directories(dataDir, error);
        if (error) throw Unavailable("cannot create the data directory " + dataDir + ": " + error.message());
        return std::make_unique<SqliteStore>((std::filesystem::path(dataDir) / kDatabaseFile).string());
    }
    if (startsWith(url, "postgresql://") || startsWith(url, "postgres://"))
        return std::make_unique<PgStore>(url);
    throw std::invalid_argument("--store takes postgresql://... (got another kind of address)");
}

}  // namespace store
