// HttpClientTest.cpp: GETs against a loopback server the test runs itself; every answer arrives
// through the engine thread's queue.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "engine/platform/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/LoopbackPort.h"

namespace eng {
namespace {

// Sends GETs through the shared HttpClient to a server on the loopback interface and checks what
// each answer carries and on which thread it arrives. Each test follows the same order: get starts
// the requests, waitIdle waits until they are finished, and draining MainThreadQueue runs the
// callbacks, so results can be read only after the drain. The client is a singleton, so limits
// changed here are saved first and restored afterwards. The constant is the body limit in bytes
// around which the canned bodies are sized.
constexpr std::size_t kBound = 1000;

// Canned answers by request path; "" answers nothing and holds the connection open.
std::map<std::string, std::string> cannedAnswers() {
    // With declareLength false the client cannot refuse the body by its header and has to notice
    // the excess while bytes arrive.
    auto answer = [](const char* status, const std::string& body, bool declareLength = true) {
        return LoopbackHttpServer::response(status, body, declareLength);
    };
    auto redirect = [](const std::string& location) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    };
    // The sizes sit on both sides of the limit: /exact has 1000 bytes and passes, /big-declared
    // has 1001 and fails, /big-undeclared sends 50000.
    return {
        {"/ok", answer("200 OK", "{\"version\":3}")},
        {"/exact", answer("200 OK", std::string(kBound, 'x'))},
        {"/missing", answer("404 Not Found", "no such page")},
        {"/big-declared", answer("200 OK", std::string(kBound + 1, 'x'))},
        {"/big-undeclared", answer("200 OK", std::string(50 * kBound, 'x'), false)},
        {"/moved", redirect("/ok")},
        {"/to-file", redirect("file:///etc/hostname")},
        {"/loop", redirect("/loop")},
        {"/silent", ""},
    };
}

class LoopbackServer {
public:
    std::string url(const std::string& path) const { return server_.url(path); }

private:
    // Declared before server_ so that it is built first and destroyed last; the server's handler
    // reads it for as long as the server exists.
    const std::map<std::string, std::string> answers_ = cannedAnswers();
    LoopbackHttpServer server_{[this](const std::string& path) {
        auto it = answers_.find(path);
        // No case expects status 500, so a path missing from the table shows up as a failed test.
        return it == answers_.end() ? LoopbackHttpServer::response("500 Unexpected", "") : it->second;
    }};
};

// One slot per request. The count reveals a callback that ran twice or not at all, and thread
// holds the id of the thread that ran it.
struct Answer {
    HttpResponse response;
    std::thread::id thread;
    int calls = 0;
};

TEST(HttpClient, AnswersEveryOutcomeOnTheThreadThatDrainsTheQueue) {
    LoopbackServer server;
    HttpClient& http = HttpClient::instance();
    const std::size_t savedBound = http.maxBodyBytes();
    const long savedTimeout = http.timeoutSeconds();
    http.setMaxBodyBytes(kBound);
    // Keeps the wait for /silent, which never answers, down to about a second.
    http.setTimeoutSeconds(1);

    struct Case {
        std::string url;
        long status;
        bool succeed;
        std::string body;
    };
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(drelvan::testing::freeLoopbackPort()) + "/ok";
    // Status and success are separate: a 404 keeps its status and body but fails, an oversized
    // body keeps status 200 but arrives empty, and a redirect that is not followed to an end
    // reports 302. Status 0 means no HTTP answer came at all.
    const std::vector<Case> cases = {
        {server.url("/ok"), 200, true, "{\"version\":3}"},
        {server.url("/exact"), 200, true, std::string(kBound, 'x')},
        {server.url("/moved"), 200, true, "{\"version\":3}"},
        {server.url("/missing"), 404, false, "no such page"},
        {server.url("/big-declared"), 200, false, ""},
        {server.url("/big-undeclared"), 200, false, ""},
        {server.url("/to-file"), 302, false, ""},
        {server.url("/loop"), 302, false, ""},
        {server.url("/silent"), 0, false, ""},
        {refused, 0, false, ""},
        {"file:///etc/hostname", 0, false, ""},
        {"not a url", 0, false, ""},
    };

    // Sized before the first request, because the callbacks hold a reference to the vector and
    // write to their index later.
    std::vector<Answer> answers(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        http.get(cases[i].url, [&answers, i](const HttpResponse& response) {
            answers[i].response = response;
            answers[i].thread = std::this_thread::get_id();
            ++answers[i].calls;
        });
    }
    http.waitIdle();
    for (const Answer& answer : answers)
        EXPECT_EQ(answer.calls, 0) << "nothing runs before the queue is drained";
    MainThreadQueue::instance().drain();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        const Answer& answer = answers[i];
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.thread, std::this_thread::get_id());
        // The URL is the one asked for, so /moved reports /moved although its body came from /ok.
        EXPECT_EQ(answer.response.url, cases[i].url);
        EXPECT_EQ(answer.response.statusCode, cases[i].status);
        EXPECT_EQ(answer.response.succeed, cases[i].succeed);
        EXPECT_EQ(answer.response.body, cases[i].body);
        // The error text is empty exactly when the request succeeded.
        EXPECT_EQ(answer.response.error.empty(), cases[i].succeed) << answer.response.error;
    }
    http.setMaxBodyBytes(savedBound);
    http.setTimeoutSeconds(savedTimeout);
}

TEST(HttpClient, BoundsApplyFromTheMomentOfTheRequest) {
    LoopbackServer server;
    HttpClient& http = HttpClient::instance();
    const std::size_t savedBound = http.maxBodyBytes();
    http.setMaxBodyBytes(5);
    HttpResponse small;
    http.get(server.url("/ok"), [&small](const HttpResponse& response) { small = response; });
    // Raised again before the first request is waited for. That request must still fail under the
    // limit of 5, as its body {"version":3} has 13 bytes, while the next one gets the restored
    // limit.
    http.setMaxBodyBytes(savedBound);
    HttpResponse large;
    http.get(server.url("/ok"), [&large](const HttpResponse& response) { large = response; });
    http.get(server.url("/ok"), nullptr);  // nobody listening for the answer is fine
    http.waitIdle();
    MainThreadQueue::instance().drain();
    EXPECT_FALSE(small.succeed);
    EXPECT_TRUE(large.succeed);
}

}  // namespace
}  // namespace eng
