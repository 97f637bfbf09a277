// ApiFixture.h: the /api/ routes over a fresh store with a movable clock, and request helpers.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "api/ServicesApi.h"
#include "store/StoreBackends.h"

namespace apitest {

// Runs the API in the test's own process, with no socket. send() turns its arguments into an
// http::Request, hands it to ServicesApi and parses the reply into an Answer; signUp() and score()
// build their JSON and go through it. The store, services and API are stacked on each other, and
// the services read the time from now, which a test moves by assigning to it.
struct Answer {
    int status = 0;
    Json::Value body;
    std::string raw;
};

class ApiFixture {
public:
    // The clock captures this, so a copied fixture would still read the time of the one it was
    // copied from.
    explicit ApiFixture(storetest::Backend backend = storetest::Backend::Sqlite)
        : fresh(backend), services(fresh.get(), [this] { return now; }), api(services) {}

    Answer send(const std::string& method, const std::string& target, const std::string& body = "",
                const std::string& token = "", const std::string& type = "application/json") {
        http::Request request;
        request.method = method;
        std::size_t query = target.find('?');
        // Without a '?' query is npos, and substr() then takes the whole target.
        request.path = target.substr(0, query);
        if (query != std::string::npos) request.query = target.substr(query + 1);
        if (!body.empty()) request.headers.emplace_back("content-type", type);
        if (!token.empty()) request.headers.emplace_back("authorization", "Bearer " + token);
        request.body = body;
        std::optional<http::Response> response = api.handle(request);
        Answer answer;
        // No response means the API did not take the path; the status stays 0.
        if (!response) return answer;
        answer.status = response->status;
        answer.raw = response->body;
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        reader->parse(answer.raw.data(), answer.raw.data() + answer.raw.size(), &answer.body, &errors);
        return answer;
    }

    /** Signs a new player in; returns the answer (token, key, player). */
    Json::Value signUp(const std::string& name, const std::string& nation = "KR") {
        // The name is pasted in unescaped, so it must not hold a quote or a backslash.
        Answer answer =
            send("POST", "/api/signin", R"({"name":")" + name + R"(","nation":")" + nation + R"("})");
        EXPECT_EQ(answer.status, 200) << answer.raw;
        return answer.body;
    }

    Answer score(const std::string& token, int board, long long value) {
        return send("POST", "/api/scores",
                    R"({"board":)" + std::to_string(board) + R"(,"score":)" + std::to_string(value) + "}",
                    token);
    }

    // Members are built in this order: the services need the store and the clock, and the API
    // needs the services.
    storetest::FreshStore fresh;
    store::Seconds now = 1'800'000'000;
    services::GameServices services;
    api::ServicesApi api;
};

}  // namespace apitest
