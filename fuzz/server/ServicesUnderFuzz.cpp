/*
 * Builds the services on a store in a directory of their own, then answers requests by looking the
 * route up in the table that setup filled and running its handler directly. The constructor uses
 * that same path to sign in one player, and a second, raw SQLite connection then gives that player
 * a token known in advance. A broken expectation, whether in setup, SQL or an answer, ends in
 * fail(), which does not return.
 */
#include "ServicesUnderFuzz.h"

#include <json/json.h>

#include <atomic>
#include <filesystem>

#include "FuzzEntries.h"
#include "core/Log.h"
#include "net/BeastRequest.h"
#include "services/Tokens.h"

namespace fuzz {

namespace {

using namespace drelvan;

// Where the SQLite store keeps its database inside the data directory.
constexpr const char* kDatabaseFile = "services.sqlite3";

bool parsesAsJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

}  // namespace

ServicesUnderFuzz::ServicesUnderFuzz(const char* target) : target_(target) {
    prepare();
    core::setLogEnabled(false);
    static std::atomic<int> made{0};
    // The counter keeps a store from reusing the directory of an earlier one in this process:
    // target "http_request" gets "http_request-0", then "http_request-1".
    dataDir_ = writableDir() + target + "-" + std::to_string(made++);
    ServerOptions options;
    options.dataDir = dataDir_;
    options.contentDir = DRELVAN_CONTENT;
    options.assetsDir = DRELVAN_ASSETS;
    // The budgets count one peer's requests; every input here comes from the same one.
    options.apiLimit = false;
    LiveCounts counts{[] { return 3; }, [] { return 1; }};
    setup_ = setUpServices(options, routes_, results_, counts, clock_);
    setup_->setOrigin("http://127.0.0.1:8470");

    const std::string path = dataDir_ + "/" + kDatabaseFile;
    // Opened only after setup, and without SQLITE_OPEN_CREATE, so a missing database is reported
    // here instead of being replaced by an empty one.
    if (sqlite3_open_v2(path.c_str(), &raw_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(target_, "cannot open the services' database " + path);
    // Two connections share the file, so a statement meeting the other's lock retries for up to
    // 5000 ms before it fails as busy.
    sqlite3_busy_timeout(raw_, 5000);
    net::HttpRequest signIn;
    signIn.method = "POST";
    signIn.target = signIn.path = "/api/signin";
    signIn.headers = {{"content-type", "application/json"}};
    signIn.body = R"({"name":"fuzz","nation":"KR"})";
    if (answer(signIn).status != 200) fail(target_, "the first sign-in failed");
    // The sign-in above must come first: max(id) picks the player it created. Only the hash is
    // stored, so requests carry the plain text from knownToken().
    const std::string sql = "INSERT INTO tokens (hash, player, created) VALUES ('" +
                            services::hashToken(knownToken()) + "', (SELECT max(id) FROM players), 0)";
    exec(sql.c_str());
}

ServicesUnderFuzz::~ServicesUnderFuzz() {
    // The raw connection and then the services let go of the database before its directory is
    // removed.
    sqlite3_close(raw_);
    setup_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

const std::string& ServicesUnderFuzz::knownToken() {
    static const std::string token(services::kTokenTextLength, 'a');
    return token;
}

void ServicesUnderFuzz::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(raw_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before sqlite3_free releases the text.
        const std::string message = error ? error : sqlite3_errmsg(raw_);
        sqlite3_free(error);
        fail(target_, "sql failed: " + message);
    }
}

net::HttpResponse ServicesUnderFuzz::answer(const net::HttpRequest& request) {
    const net::HttpRoutes::Found found = routes_.find(request.method, request.path);
    if (found.handler == nullptr) {
        return found.pathKnown ? net::HttpResponse::error(405, "method", "method not allowed")
                               : net::HttpResponse::error(404, "not-found", "no such page");
    }
    net::HttpResponse response;
    try {
        response = (*found.handler)(request);
    } catch (const std::exception& error) {
        fail(target_, request.method + " " + request.path + " threw: " + error.what());
    }
    // A 503 passes, as only 500 is singled out within 100..599.
    if (response.status < 100 || response.status > 599 || response.status == 500)
        fail(target_, request.method + " " + request.path + " answered " + std::to_string(response.status));
    // Matches as a prefix, so "application/json; charset=utf-8" is parsed too.
    if (response.contentType.rfind("application/json", 0) == 0 && !parsesAsJson(response.body))
        fail(target_, request.method + " " + request.path + " answered JSON that does not parse");
    return response;
}

net::HttpRequest getRequest(const std::string& target, const std::string& token) {
    // 11 is Beast's form of HTTP/1.1. An empty token leaves the Authorization header out
    // altogether.
    net::BeastRequest message{boost::beast::http::verb::get, target, 11};
    if (!token.empty()) message.set(boost::beast::http::field::authorization, "Bearer " + token);
    return net::toRequest(message, "127.0.0.1:1");
}

}  // namespace fuzz
