// HostCallsTest.cpp: the signature rules of the host seam, the recorder and installation.
#include <gtest/gtest.h>

#include "engine/platform/HostCalls.h"

namespace eng {
namespace {

using Kind = HostArg::Kind;

// Pins down what code on the engine side can rely on when it calls the host: which JNI-style
// signatures parse, which argument lists fit a parsed signature, and how the recorder answers and
// what it keeps. The recorder refuses a call that does not fit its signature, so the parsing and
// fitting rules tested first also decide what ends up in its list. The last test swaps the
// process-wide instance and puts the fallback back, because the tests that follow in the same
// process share it.
TEST(HostSignature, ParsesTheTypesTheSeamCanPass) {
    struct Case {
        const char* signature;
        bool ok;
        std::vector<Kind> params;
        // One letter for the return type: V and Z as in JNI, but 'S' for java.lang.String, so it
        // does not mean a JNI short here. Rejected rows hold 0, which is not compared.
        char result;
    } cases[] = {
        {"(III)V", true, {Kind::Int, Kind::Int, Kind::Int}, 'V'},
        {"(ILjava/lang/String;)V", true, {Kind::Int, Kind::String}, 'V'},
        {"(ZZ)V", true, {Kind::Bool, Kind::Bool}, 'V'},
        {"()Z", true, {}, 'Z'},
        {"()Ljava/lang/String;", true, {}, 'S'},
        {"(Ljava/lang/String;)V", true, {Kind::String}, 'V'},
        {"([B)V", false, {}, 0},
        {"(J)V", false, {}, 0},
        {"(Ljava/lang/Object;)V", false, {}, 0},
        {"(V)V", false, {}, 0},
        {"(I", false, {}, 0},
        {"(I)", false, {}, 0},
        {"(I)VV", false, {}, 0},
        {"I)V", false, {}, 0},
        {"", false, {}, 0},
        {"(Ljava/lang/String)V", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        HostSignature parsed;
        ASSERT_EQ(HostSignature::parse(c.signature, parsed), c.ok);
        // A failed parse promises only its return value; what it leaves in parsed is not checked.
        if (!c.ok) continue;
        EXPECT_EQ(parsed.params, c.params);
        EXPECT_EQ(parsed.result, c.result);
    }
}

TEST(HostSignature, AcceptsOnlyArgumentsOfTheRightKindsAndCount) {
    HostSignature parsed;
    ASSERT_TRUE(HostSignature::parse("(ILjava/lang/String;)V", parsed));
    EXPECT_TRUE(parsed.accepts({HostArg::ofInt(71), HostArg::ofString("{}")}));
    EXPECT_FALSE(parsed.accepts({HostArg::ofInt(71)}));
    EXPECT_FALSE(parsed.accepts({HostArg::ofInt(71), HostArg::ofString("{}"), HostArg::ofInt(0)}));
    EXPECT_FALSE(parsed.accepts({HostArg::ofBool(true), HostArg::ofString("{}")}));
    EXPECT_FALSE(parsed.accepts({HostArg::ofInt(71), HostArg::ofInt(0)}));
}

const char kHost[] = "com/example/Host";

TEST(RecordingHostCalls, RecordsCallsThatReachAMethod) {
    RecordingHostCalls host;
    // The key is the class with slashes, a dot and the method, here com/example/Host.gone. The
    // signature is not part of it.
    host.missingVoidMethods = {std::string(kHost) + ".gone"};
    EXPECT_TRUE(host.callStaticVoid(kHost, "send", "(III)V",
                                    {HostArg::ofInt(118), HostArg::ofInt(26), HostArg::ofInt(0)}));
    EXPECT_TRUE(host.callStaticVoid(kHost, "show", "(ILjava/lang/String;)V",
                                    {HostArg::ofInt(71), HostArg::ofString("é\n")}));
    EXPECT_FALSE(host.callStaticVoid(kHost, "gone", "()V", {}));
    // The same method and signature succeeded above, so only the argument count can cause this
    // refusal.
    EXPECT_FALSE(host.callStaticVoid(kHost, "send", "(III)V", {HostArg::ofInt(1)})) << "arguments do not fit";
    // Three ints fit (III); the Z result alone makes a void call refuse it.
    EXPECT_FALSE(host.callStaticVoid(kHost, "send", "(III)Z",
                                     {HostArg::ofInt(1), HostArg::ofInt(2), HostArg::ofInt(3)}))
        << "not a void method";

    // Five calls were made and only the two that succeeded are kept. The assertion stops the test
    // here because the lines below index into the list.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].method, "send");
    EXPECT_EQ(host.calls[0].signature, "(III)V");
    ASSERT_EQ(host.calls[0].args.size(), 3u);
    EXPECT_EQ(host.calls[0].args[1].i, 26);
    EXPECT_EQ(host.calls[1].args[1].s, "é\n");
    host.clear();
    EXPECT_TRUE(host.calls.empty());
}

TEST(RecordingHostCalls, AnswersQueriesAsConfiguredAndMissingOnesAsAbsent) {
    RecordingHostCalls host;
    host.answers[std::string(kHost) + ".ready"] = true;
    // A configured false still marks the method as existing, which is what separates "optional"
    // from "unknown" below.
    host.answers[std::string(kHost) + ".optional"] = false;
    host.textAnswers[std::string(kHost) + ".language"] = "ko-KR";

    struct Case {
        const char* method;
        bool answer, found;
    } cases[] = {{"ready", true, true}, {"optional", false, true}, {"unknown", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Starts as the opposite of the expected value, so a call that forgets to write found
        // fails.
        bool found = !c.found;
        EXPECT_EQ(host.callStaticBool(kHost, c.method, "()Z", {}, found), c.answer);
        EXPECT_EQ(found, c.found);
    }
    bool found = false;
    EXPECT_EQ(host.callStaticString(kHost, "language", "()Ljava/lang/String;", {}, found), "ko-KR");
    EXPECT_TRUE(found);
    EXPECT_EQ(host.callStaticString(kHost, "package", "()Ljava/lang/String;", {}, found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(host.callStaticString(kHost, "language", "()Z", {}, found), "");
    EXPECT_FALSE(found) << "a string method called with a boolean signature";
    // Six queries were made; ready, optional and the first language query found a method and were
    // recorded, the other three were not.
    EXPECT_EQ(host.calls.size(), 3u);
}

TEST(HostCalls, InstallReplacesTheRecorderUntilCleared) {
    // Taken before the install, so the end of the test can check that the very same object comes
    // back.
    HostCalls& fallback = HostCalls::current();
    RecordingHostCalls mine;
    HostCalls::install(&mine);
    EXPECT_EQ(&HostCalls::current(), &mine);
    HostCalls::current().callStaticVoid(kHost, "ping", "()V", {});
    EXPECT_EQ(mine.calls.size(), 1u);
    // Has to happen before mine goes out of scope, since install was given only its address.
    HostCalls::install(nullptr);
    EXPECT_EQ(&HostCalls::current(), &fallback);
    EXPECT_NE(dynamic_cast<RecordingHostCalls*>(&fallback), nullptr);
}

}  // namespace
}  // namespace eng
