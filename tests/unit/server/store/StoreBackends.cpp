// StoreBackends.cpp: the shared cluster and the fresh stores.
#include "store/StoreBackends.h"

#include <libpq-fe.h>

#include <atomic>

namespace storetest {

// Gives each FreshStore an empty home of its own: always a temporary directory, and for Postgres
// also a new database in a cluster that is built on the first call and shared from then on. For
// Sqlite the address stays empty, and openStore() gets both values either way.
PostgresCluster& cluster() {
    static PostgresCluster shared;
    return shared;
}

namespace {
std::string newDatabase() {
    static std::atomic<int> counter{0};
    // The process id and the counter keep names apart between runs and between stores, as in
    // t4711_1 and t4711_2.
    std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    PGconn* conn = PQconnectdb(cluster().url().c_str());
    PGresult* result = PQexec(conn, ("CREATE DATABASE " + name).c_str());
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    PQfinish(conn);
    if (!ok) throw std::runtime_error("CREATE DATABASE failed");
    std::string url = cluster().url();
    return url.substr(0, url.rfind('/') + 1) + name;
}
}  // namespace

FreshStore::FreshStore(Backend backend) {
    char pattern[] = "/tmp/drelvan-store-XXXXXX";
    dataDir = mkdtemp(pattern);
    if (backend == Backend::Postgres) url = newDatabase();
    opened = store::openStore(url, dataDir);
}

FreshStore::~FreshStore() {
    // The store is closed before its directory is removed, and the error code keeps remove_all
    // from throwing in a destructor.
    opened.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

store::Store& FreshStore::reopen() {
    // Closes the old store before the new one opens; references from get() are invalid from here
    // on.
    opened.reset();
    opened = store::openStore(url, dataDir);
    return *opened;
}

}  // namespace storetest
