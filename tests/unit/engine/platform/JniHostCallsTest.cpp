// JniHostCallsTest.cpp: the host seam over real JNI, against a JVM this test starts itself with
// checked JNI on (it reports JNI misuse such as calls made with an exception pending).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "engine/platform/JniEnv.h"
#include "engine/platform/JniHostCalls.h"

namespace eng {
namespace {

// Runs JniHostCalls and JniEnv against a real Java class that is compiled with javac and loaded
// into a JVM created inside this process. TestJvm does that once, on first use; the fixture then
// hands the VM to JniEnv before each test and checks afterwards that no exception is pending and
// no JVM warning was printed. The JVM's output is collected in one string under a mutex, and a
// test looks only at what was added since its SetUp. Several tests make a call and then ask the
// probe, through lastWas, what reached it. Without a usable JDK the tests are skipped.
const char kProbe[] = "probe/HostProbe";
// HostProbe.SAMPLE in UTF-8.
const std::string kSample = std::string("hé 한글 😀 \"q\"\n") + '\0' + "end";

// Guards g_jvmOutput, since the JVM may print from threads of its own while a test reads.
std::mutex g_jvmOutputMutex;
std::string g_jvmOutput;

// Takes the place of the JVM's vfprintf, whatever stream it was printing to. At most 4095 bytes of
// one message are kept, while the return value is the full formatted length, as vfprintf would
// report it.
jint JNICALL captureJvmOutput(FILE*, const char* format, va_list args) {
    char buffer[4096];
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(g_jvmOutputMutex);
    g_jvmOutput += buffer;
    return length;
}

// Returns a copy made under the lock, so the caller can search it while the JVM keeps printing.
std::string jvmOutput() {
    std::lock_guard<std::mutex> lock(g_jvmOutputMutex);
    return g_jvmOutput;
}

// The JDK that provides javac on PATH (or JAVA_HOME).
std::string jdkHome() {
    // A non-empty JAVA_HOME wins without being checked here; the TestJvm constructor looks for the
    // files it needs.
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) return home;
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(path, dir, ':');) {
        std::error_code error;
        // Resolves symbolic links, so a /usr/bin/javac that points into a JDK leads to that JDK.
        // Going up twice from <home>/bin/javac then gives the home. A directory without javac sets
        // the error and the search moves on.
        std::filesystem::path javac = std::filesystem::canonical(dir + "/javac", error);
        if (!error) return javac.parent_path().parent_path().string();
    }
    return "";
}

// One JVM per process, as JNI allows; it lives until the process ends.
class TestJvm {
public:
    // The local static is constructed by the first caller only. A failed start is therefore not
    // retried, and later tests skip with the same reason.
    static TestJvm& instance() {
        static TestJvm jvm;
        return jvm;
    }
    // Null unless the whole start succeeded; problem then says why.
    JavaVM* vm = nullptr;
    std::string problem;

private:
    // Each step that fails stores its reason and returns with vm still null, which the fixture
    // turns into a skip.
    TestJvm() {
        std::string home = jdkHome();
        std::string javac = home + "/bin/javac", library = home + "/lib/server/libjvm.so";
        if (home.empty() || !std::filesystem::exists(javac) || !std::filesystem::exists(library)) {
            problem = "no JDK found (javac on PATH or JAVA_HOME)";
            return;
        }
        // First, so a process of another processor (a cross build under emulation) skips at once.
        void* jvmLibrary = ::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
        using CreateJavaVM = jint (*)(JavaVM**, void**, void*);
        // The entry point is looked up at run time, so the test program itself does not need a JDK
        // to link or start.
        auto create =
            jvmLibrary ? reinterpret_cast<CreateJavaVM>(::dlsym(jvmLibrary, "JNI_CreateJavaVM")) : nullptr;
        if (!create) {
            problem = "cannot load " + library;
            return;
        }
        // The single quotes keep paths with spaces together in the shell. The encoding is given so
        // that the probe's source does not depend on the locale.
        std::string command = "'" + javac + "' -encoding UTF-8 -d '" + classes_.path() +
                              "' '" DRELVAN_FIXTURES "/platform/probe/HostProbe.java'";
        if (std::system(command.c_str()) != 0) {
            problem = "javac failed: " + command;
            return;
        }
        std::string classPath = "-Djava.class.path=" + classes_.path();
        // Writable arrays, because JavaVMOption takes a plain char pointer. -Xcheck:jni makes the
        // JVM report misuse, -Xrs reduces its use of signals, and vfprintf passes the output hook
        // through the option's second field.
        char checkJni[] = "-Xcheck:jni", noSignals[] = "-Xrs", hook[] = "vfprintf";
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {checkJni, nullptr},
                                  {noSignals, nullptr},
                                  {hook, reinterpret_cast<void*>(&captureJvmOutput)}};
        // JNI_FALSE refuses unknown options, so a JVM that lacks one of these fails to start and
        // does not run without the checks.
        JavaVMInitArgs args{JNI_VERSION_1_6, static_cast<jint>(std::size(options)), options, JNI_FALSE};
        JNIEnv* env = nullptr;
        if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            // SetUp tests this pointer alone, so it must be null after a failure whatever the call
            // wrote there.
            vm = nullptr;
            problem = "JNI_CreateJavaVM failed";
        }
    }
    test::TempDir classes_;
};

class JniHostCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestJvm& jvm = TestJvm::instance();
        if (!jvm.vm) GTEST_SKIP() << jvm.problem;
        // Set anew for every test, as the VM in JniEnv is shared state that one of the tests
        // clears.
        JniEnv::setJavaVM(jvm.vm);
        // Marks where this test's output begins, so warnings from earlier tests are not counted
        // again.
        outputBefore_ = jvmOutput().size();
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, and then there is no JVM to ask.
        if (!TestJvm::instance().vm) return;
        JNIEnv* env = JniEnv::current();
        ASSERT_NE(env, nullptr);
        // JNI allows very few calls while an exception is pending, so one left behind would
        // disturb the tests after it.
        EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
        std::string output = jvmOutput().substr(outputBefore_);
        // Checked JNI reports misuse as lines with WARNING, which makes a call that seemed to work
        // fail here.
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    }
    // The probe compares the text on the Java side and returns a boolean. Found is checked as
    // well, because a missing lastWas would otherwise look like a plain mismatch.
    bool lastWas(const std::string& expected) {
        bool found = false;
        bool answer = host_.callStaticBool(kProbe, "lastWas", "(Ljava/lang/String;)Z",
                                           {HostArg::ofString(expected)}, found);
        EXPECT_TRUE(found);
        return answer;
    }

    JniHostCalls host_;
    std::size_t outputBefore_ = 0;
};

TEST_F(JniHostCallsTest, VoidCallsPassArgumentsBySignature) {
    // The negative number shows that the sign survives and the three different values show that
    // the order does.
    EXPECT_TRUE(host_.callStaticVoid(kProbe, "ints", "(III)V",
                                     {HostArg::ofInt(118), HostArg::ofInt(-26), HostArg::ofInt(0)}));
    EXPECT_TRUE(lastWas("118,-26,0"));
    EXPECT_TRUE(host_.callStaticVoid(kProbe, "text", "(ILjava/lang/String;)V",
                                     {HostArg::ofInt(71), HostArg::ofString(kSample)}));
    EXPECT_TRUE(lastWas("71:" + kSample));
    EXPECT_TRUE(
        host_.callStaticVoid(kProbe, "flags", "(ZZ)V", {HostArg::ofBool(true), HostArg::ofBool(false)}));
    EXPECT_TRUE(lastWas("true,false"));
}

TEST_F(JniHostCallsTest, StringsCrossIntactInBothDirections) {
    bool found = false;
    // Compares with the constant on the Java side first. The echo calls below could not reveal an
    // error that conversion in one direction makes and the other undoes.
    EXPECT_TRUE(host_.callStaticBool(kProbe, "isSample", "(Ljava/lang/String;)Z",
                                     {HostArg::ofString(kSample)}, found));
    EXPECT_EQ(host_.callStaticString(kProbe, "sample", "()Ljava/lang/String;", {}, found), kSample);
    EXPECT_TRUE(found);
    // kSample holds a NUL and an emoji, which JNI's modified UTF-8 encodes differently from
    // standard UTF-8, so the plain JNI string functions would not carry it unchanged.
    const std::string samples[] = {"", "plain", kSample};
    for (const std::string& text : samples) {
        EXPECT_EQ(host_.callStaticString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                         {HostArg::ofString(text)}, found),
                  text);
    }
    // The byte 0xff cannot occur in UTF-8 and becomes U+FFFD, written here as ef bf bd; the text
    // around it is kept.
    EXPECT_EQ(host_.callStaticString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                     {HostArg::ofString("bad \xff!")}, found),
              "bad \xef\xbf\xbd!");
    // Half a surrogate pair has no UTF-8 form and also becomes U+FFFD. The literal is split
    // because a b directly after \xbd would be read as another hex digit.
    EXPECT_EQ(host_.callStaticString(kProbe, "loneSurrogate", "()Ljava/lang/String;", {}, found),
              "a\xef\xbf\xbd"
              "b");
    found = false;
    EXPECT_EQ(host_.callStaticString(kProbe, "nothing", "()Ljava/lang/String;", {}, found), "");
    EXPECT_TRUE(found) << "a null answer still comes from an existing method";
}

TEST_F(JniHostCallsTest, MissingClassesAndMethodsAreSkippedAndLeaveNoException) {
    // Leaves 1,2,3 as the probe's last call. The failing calls below pass 7,8,9, so any of them
    // getting through would show in the final check.
    host_.callStaticVoid(kProbe, "ints", "(III)V", {HostArg::ofInt(1), HostArg::ofInt(2), HostArg::ofInt(3)});
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
    } cases[] = {
        {"probe/NoSuchClass", "ints", "(III)V"},
        {kProbe, "noSuchMethod", "(III)V"},
        {kProbe, "ints", "(IIII)V"},  // a signature the class does not have
        {"not a class name", "ints", "(III)V"},
    };
    std::vector<HostArg> three = {HostArg::ofInt(7), HostArg::ofInt(8), HostArg::ofInt(9)};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.signature);
        std::vector<HostArg> args = three;
        // A fourth argument makes the list fit the signature, so the refusal comes from the method
        // lookup and not from the argument check.
        if (std::string(c.signature) == "(IIII)V") args.push_back(HostArg::ofInt(10));
        EXPECT_FALSE(host_.callStaticVoid(c.cls, c.method, c.signature, args));
        // A failed class or method lookup in JNI raises a Java exception, which has to be cleared
        // before the next call.
        EXPECT_FALSE(JniEnv::current()->ExceptionCheck());
    }
    bool found = true;
    EXPECT_FALSE(host_.callStaticBool(kProbe, "noSuchQuery", "()Z", {}, found));
    EXPECT_FALSE(found);
    found = true;
    EXPECT_EQ(host_.callStaticString("probe/Gone", "sample", "()Ljava/lang/String;", {}, found), "");
    EXPECT_FALSE(found);
    EXPECT_TRUE(lastWas("1,2,3")) << "nothing reached the probe, and the next call works";
}

TEST_F(JniHostCallsTest, ArgumentsThatDoNotFitTheSignatureCallNothing) {
    // Sets a known last call, so the end of the test can show that none of the refused ones
    // replaced it.
    host_.callStaticVoid(kProbe, "flags", "(ZZ)V", {HostArg::ofBool(false), HostArg::ofBool(false)});
    EXPECT_FALSE(host_.callStaticVoid(kProbe, "ints", "(III)V", {HostArg::ofInt(1)}));
    EXPECT_FALSE(host_.callStaticVoid(kProbe, "flags", "(ZZ)V", {HostArg::ofInt(1), HostArg::ofInt(1)}));
    bool found = true;
    // The method exists with this signature, but its result is a string; a boolean query has to
    // report it as not found.
    EXPECT_FALSE(host_.callStaticBool(kProbe, "sample", "()Ljava/lang/String;", {}, found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(lastWas("false,false"));
}

TEST_F(JniHostCallsTest, ExceptionsThrownByTheHostAreCleared) {
    EXPECT_TRUE(host_.callStaticVoid(kProbe, "fail", "()V", {})) << "the method exists, it only threw";
    EXPECT_FALSE(JniEnv::current()->ExceptionCheck());
    bool found = false;
    // A method that threw still counts as found, and its answer falls back to false.
    EXPECT_FALSE(host_.callStaticBool(kProbe, "failQuery", "()Z", {}, found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(host_.callStaticBool(kProbe, "yes", "()Z", {}, found));
}

// A thread that Java did not create must be attached to the JVM before it can use JNI. The worker
// makes its first call without any preparation, and the thread name read back from Java shows that
// the attachment was made and named. The second call runs on the thread once it is attached.
TEST_F(JniHostCallsTest, NativeThreadsAreAttachedOnDemand) {
    std::string name;
    bool answered = false;
    std::thread worker([&] {
        bool found = false;
        name = host_.callStaticString(kProbe, "threadName", "()Ljava/lang/String;", {}, found);
        answered = host_.callStaticBool(kProbe, "yes", "()Z", {}, found);
    });
    // The join comes before name and answered are read, so they need no lock.
    worker.join();
    EXPECT_EQ(name, "drelvan-native");
    EXPECT_TRUE(answered);
}

TEST_F(JniHostCallsTest, ByteArraysAndStringsConvertForNatives) {
    JNIEnv* env = JniEnv::current();
    // The length is given because the literal contains a NUL, at which the constructor without a
    // length would stop. The bytes 0xff and 0x80 show that nothing is treated as text.
    const std::string raw("a\0\xff\x80z", 5);
    jbyteArray array = env->NewByteArray(static_cast<jsize>(raw.size()));
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(raw.size()),
                            reinterpret_cast<const jbyte*>(raw.data()));
    EXPECT_EQ(JniEnv::bytes(env, array), raw);
    // The test was not called from Java, so no returning native method frees local references; it
    // drops them itself.
    env->DeleteLocalRef(array);
    EXPECT_EQ(JniEnv::bytes(env, nullptr), "");
    EXPECT_EQ(JniEnv::toUtf8(env, nullptr), "");

    jstring text = JniEnv::newString(env, kSample);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(JniEnv::toUtf8(env, text), kSample);
    env->DeleteLocalRef(text);
}

TEST_F(JniHostCallsTest, WithoutAVirtualMachineEveryMethodIsMissing) {
    JniEnv::setJavaVM(nullptr);
    bool found = true;
    EXPECT_FALSE(host_.callStaticVoid(kProbe, "ints", "(III)V",
                                      {HostArg::ofInt(1), HostArg::ofInt(2), HostArg::ofInt(3)}));
    EXPECT_FALSE(host_.callStaticBool(kProbe, "yes", "()Z", {}, found));
    EXPECT_FALSE(found);
    // Has to be put back before the test ends, as TearDown needs an environment for its checks.
    JniEnv::setJavaVM(TestJvm::instance().vm);
}

}  // namespace
}  // namespace eng
