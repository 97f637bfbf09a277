// ServicesUnderFuzz.h: the server's services routes (the very ones drelvan-server registers) on a
// SQLite store of their own, answering requests as the server's HTTP sessions do, with a second,
// raw connection to the same database for entries that write rows the services never would.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "ServicesSetup.h"
#include "net/HttpRoutes.h"
#include "room/VersusResults.h"
#include "support/server/ManualScheduler.h"

namespace fuzz {

class ServicesUnderFuzz {
public:
    // target: the fuzz target's name, for the messages of broken invariants.
    explicit ServicesUnderFuzz(const char* target);
    ~ServicesUnderFuzz();
    ServicesUnderFuzz(const ServicesUnderFuzz&) = delete;
    ServicesUnderFuzz& operator=(const ServicesUnderFuzz&) = delete;

    // The answer as a session would send it: 404 or 405 without a route, else the route's. A
    // route that throws is a finding (the server would answer 500 to the client's input), and so
    // is a 500, a status outside 100..599 or a JSON answer that does not parse.
    drelvan::net::HttpResponse answer(const drelvan::net::HttpRequest& request);

    // Runs SQL on the raw connection; a failure is a finding.
    void exec(const char* sql);
    sqlite3* raw() const { return raw_; }

    // A token the store knows, for the player signed in when the services were made.
    static const std::string& knownToken();

private:
    const char* target_;
    std::string dataDir_;
    drelvan::net::HttpRoutes routes_;
    drelvan::room::VersusResults results_;
    drelvan::testing::ManualScheduler clock_;
    std::unique_ptr<drelvan::ServicesSetup> setup_;
    sqlite3* raw_ = nullptr;
};

drelvan::net::HttpRequest getRequest(const std::string& target, const std::string& token);

}  // namespace fuzz
