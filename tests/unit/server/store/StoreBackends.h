// StoreBackends.h: fresh stores of both back ends for the server's unit tests. One PostgreSQL
// cluster serves the whole test program; every store gets a database of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "store/Store.h"
#include "support/PostgresCluster.h"

namespace storetest {

enum class Backend { Sqlite, Postgres };

inline std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

PostgresCluster& cluster();

/** A new empty store of that kind, and what opens it again. */
class FreshStore {
public:
    explicit FreshStore(Backend backend);
    ~FreshStore();
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

    store::Store& get() { return *opened; }
    /** Closes and opens the same database again, as a restarted server does. */
    store::Store& reopen();
    std::unique_ptr<store::Store> openAnother() { return store::openStore(url, dataDir); }
    const std::string& address() const { return url; }
    const std::string& directory() const { return dataDir; }

private:
    std::string url;
    std::string dataDir;
    std::unique_ptr<store::Store> opened;
};

}  // namespace storetest
