// TracingHostCallsTest.cpp: the trace lines for host calls, in the fixed shape black-box tests read.
#include <climits>
#include <fstream>

#include "HostTestFixture.h"
#include "engine/platform/Trace.h"
#include "host/DrelVanCallbacks.h"
#include "host/HostPump.h"
#include "host/TracingHostCalls.h"

namespace {

// A constant frame number, so that the expected trace lines can be written out in full.
int64_t frameSeven() { return 7; }

}  // namespace

// Puts the tracing layer in front of the recorder: a call from the bridge reaches tracing, which
// writes its line to the trace file and passes the call on to host. Tests can therefore compare
// the file with the recorded calls.
class HostTrace : public HostTest {
protected:
    void SetUp() override {
        // Runs first because it creates the directory the trace file goes into. It also installs
        // the plain recorder, which is replaced by the tracing layer below.
        HostTest::SetUp();
        tracePath = dataDir + "/trace.jsonl";
        ASSERT_TRUE(eng::Trace::instance().open(tracePath));
        eng::Trace::instance().setFrameSource(&frameSeven);
        eng::HostCalls::install(&tracing);
    }
    void TearDown() override {
        // The trace is closed before the base class deletes the directory that holds its file.
        eng::Trace::instance().close();
        eng::Trace::instance().setFrameSource(nullptr);
        HostTest::TearDown();
    }
    // Reads the file while the trace is normally still open, so a line has to reach the file as
    // soon as it is written, not when the trace closes.
    std::vector<std::string> lines() const {
        std::ifstream in(tracePath);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    TracingHostCalls tracing{host};
    std::string tracePath;
};

TEST_F(HostTrace, HostTextAndOtherCallsEachWriteOneLineInOrder) {
    bridge()->JniMessage(HOST_SUBMIT_SCORE, 20, 6);
    bridge()->stringMessage(HOST_SNAPSHOT_SAVE, "{\"hintcount\":5} \"q\"\n");
    dNetworkManager::ump_consentRequest();
    dNetworkManager::plusBtn_visible(false, false);
    // Quotes and the line break inside the text are escaped, which keeps each event on a single
    // line. A named call such as plusBtn_visible is traced without its arguments.
    const std::vector<std::string> expected = {
        R"({"frame":7,"ev":"host","code":118,"a":20,"b":6})",
        R"({"frame":7,"ev":"text","code":71,"text":"{\"hintcount\":5} \"q\"\n"})",
        R"({"frame":7,"ev":"call","name":"ump_consentRequest"})",
        R"({"frame":7,"ev":"call","name":"plusBtn_visible"})"};
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(host.calls.size(), 4u) << "every call still reaches the host";
}

TEST_F(HostTrace, EveryVersusMessageDeliveredLeavesItsBytesAsTheGameKeepsThem) {
    const char key[] = {'h', 4, 1};
    DrelVanCallbacks::doneGooPlayMessage(key, sizeof key);
    // Twenty bytes of 0xff are traced as sixteen values of 255: the line shows the message after
    // the cut, and the bytes as unsigned numbers rather than -1. A null message still gets a line,
    // with an empty list.
    const std::string longer(20, '\xff');
    DrelVanCallbacks::doneGooPlayMessage(longer.data(), longer.size());
    DrelVanCallbacks::doneGooPlayMessage(nullptr, 5);
    const std::vector<std::string> expected = {
        R"({"frame":7,"ev":"received","bytes":[104,4,1]})",
        R"({"frame":7,"ev":"received","bytes":[255,255,255,255,255,255,255,255,255,255,255,255,255,255,255,255]})",
        R"({"frame":7,"ev":"received","bytes":[]})"};
    EXPECT_EQ(lines(), expected);
}

// Three kinds of call stay out of the trace: queries that return an answer, void calls whose
// method the host lacks, and the two pump calls that run once per loop or script command.
TEST_F(HostTrace, QueriesMissingMethodsAndTheLoopGlueLeaveNoLine) {
    host.answers[std::string(kBridge) + ".ump_getConsentProcessEnd"] = true;
    EXPECT_TRUE(dNetworkManager::ump_getConsentProcessEnd());
    EXPECT_FALSE(dNetworkManager::ump_getConsentOn());
    host.missingVoidMethods.push_back(std::string(kBridge) + ".doJniMessage");
    bridge()->JniMessage(HOST_SHARE, 30);
    HostPump::deliverCallbacks(16);
    HostPump::performScripted("doneLoginCode true");
    EXPECT_TRUE(lines().empty());
}

TEST_F(HostTrace, NothingIsWrittenWhileTheTraceIsClosed) {
    // Closing the trace must not cut the chain, so the call below still arrives at the recorder.
    eng::Trace::instance().close();
    bridge()->JniMessage(HOST_SHARE, 30);
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(lines().empty());
}

using HostPumpCalls = HostTest;

TEST_F(HostPumpCalls, DeliveryPassesEngineTimeAsAJavaIntWithinRange) {
    // The Java side takes a 32-bit int, so the 64-bit time is clamped rather than truncated: -5
    // becomes 0, and 2^40 = 1099511627776 becomes INT_MAX. Plain truncation would turn 2^40 into
    // 0.
    const std::pair<int64_t, int> cases[] = {{0, 0}, {1234, 1234}, {-5, 0}, {int64_t{1} << 40, INT_MAX}};
    for (const auto& [millis, sent] : cases) {
        host.clear();
        HostPump::deliverCallbacks(millis);
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].cls, "com/tavelin/drelvan/CallbackQueue");
        EXPECT_EQ(host.calls[0].method, "drain");
        EXPECT_EQ(host.calls[0].signature, "(I)V");
        EXPECT_EQ(host.calls[0].args[0].i, sent) << millis;
    }
}

TEST_F(HostPumpCalls, ScriptedCommandGoesToTheHostAsOneStringAndReportsWhetherItWasTaken) {
    // A host without an answer for this method counts as "not taken". Such a call is not recorded
    // either, which is why a single call is expected after the second command.
    EXPECT_FALSE(HostPump::performScripted("doneLoginCode true"));  // no host to take it
    host.answers["com/tavelin/drelvan/CallbackQueue.performScripted"] = true;
    EXPECT_TRUE(HostPump::performScripted("doneGooPlayMessage 102 22 0 113 17"));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].method, "performScripted");
    EXPECT_EQ(host.calls[0].signature, "(Ljava/lang/String;)Z");
    EXPECT_EQ(host.calls[0].args[0].s, "doneGooPlayMessage 102 22 0 113 17");
    host.answers["com/tavelin/drelvan/CallbackQueue.performScripted"] = false;
    EXPECT_FALSE(HostPump::performScripted("doneNoSuchCallback 1"));
}
