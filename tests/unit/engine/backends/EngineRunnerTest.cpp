// EngineRunnerTest.cpp: the order in which a headless run starts the game, and what it says when
// the run ends before its script does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backends/EngineRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// What the application saw at each stage of the start. The first field begins as true and the
// other two as false, each the opposite of what is expected, so a stage that was skipped cannot
// pass.
struct Seen {
    bool viewAtSurfaceAttributes = true;
    bool attributesBeforeLaunch = false;
    bool viewAtLaunch = false;
};

// An application that notes the state of the engine at its two start-up calls. It writes to a Seen
// owned by the fixture, which must outlive it; a null endWith lets the run go on to its script.
class RecordingApp : public Application {
public:
    RecordingApp(Seen& seen, const char* endWith) : seen_(seen), endWith_(endWith) {}
    void initSurfaceAttributes() override {
        seen_.viewAtSurfaceAttributes = Director::instance().getView() != nullptr;
        SurfaceAttributes wanted;
        // The mark that the launch call looks for: finding stencil 0 there shows that the
        // attributes were asked for first.
        wanted.stencil = 0;
        setSurfaceAttributes(wanted);
    }
    bool applicationDidFinishLaunching() override {
        seen_.attributesBeforeLaunch = surfaceAttributes().stencil == 0;
        seen_.viewAtLaunch = Director::instance().getView() != nullptr;
        Director::instance().runWithScene(Scene::create());
        // Asks for the end during launch, before the script can reach its quit, and passes the
        // reason that should appear on standard error.
        if (endWith_) Director::instance().end(endWith_);
        return true;
    }

private:
    Seen& seen_;
    const char* endWith_;
};

class EngineRunner : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "drelvan-runner-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; pattern
        // holds the real directory name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        app.reset();
        // The attributes are shared by all applications, so they go back to their defaults for the
        // next test.
        Application::setSurfaceAttributes(SurfaceAttributes());
        // With an error code, remove_all reports a failure instead of throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Runs a headless game with the script; returns what it wrote to standard error.
    std::string run(const std::string& script, const char* endWith, int& status) {
        std::string path = dir + "/script.txt";
        // The temporary stream closes at the end of this statement, so the whole script is on disk
        // before the engine opens it.
        std::ofstream(path) << script;
        RunOptions options;
        options.headless = true;
        options.script = path;
        options.dataDir = dir + "/";
        EngineHooks hooks;
        // The fixture owns the application, which therefore lives on after runEngine returns,
        // until a test or TearDown resets it.
        hooks.createApplication = [this, endWith] { app = std::make_unique<RecordingApp>(seen, endWith); };
        ::testing::internal::CaptureStderr();
        status = runEngine(options, hooks);
        return ::testing::internal::GetCapturedStderr();
    }
    std::string dir;
    Seen seen;
    std::unique_ptr<RecordingApp> app;
};

TEST_F(EngineRunner, SurfaceAttributesAreAskedForBeforeTheViewExists) {
    int status = -1;
    run("frames 2\nquit\n", nullptr, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(seen.viewAtSurfaceAttributes);
    EXPECT_TRUE(seen.attributesBeforeLaunch);
    EXPECT_TRUE(seen.viewAtLaunch);
}

TEST_F(EngineRunner, ARunThatEndsBeforeItsScriptSaysWhy) {
    // The director's frame count runs on across runs in one process: the line names the reason.
    struct Case {
        const char* script;
        const char* endWith;
        const char* start;
        const char* reason;
    };
    const Case cases[] = {
        {"frames 2\nquit\n", nullptr, "", ""},
        {"frames 5\nshot never.png\nquit\n", "the word list Food/a is missing",
         "drelvan: the game ended at frame ", ": the word list Food/a is missing\n"},
        {"frames 3\n", nullptr, "drelvan: the script ended without quit at frame ", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        int status = -1;
        std::string said = run(c.script, c.endWith, status);
        // rfind with position 0 can match only at the very start, so this tests a prefix. The
        // first newline must then be the last character, which allows one line or no output.
        EXPECT_EQ(said.rfind(c.start, 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.empty() ? std::string::npos : said.size() - 1) << said;
        EXPECT_TRUE(said.size() >= std::string(c.reason).size() &&
                    said.compare(said.size() - std::string(c.reason).size(), std::string::npos, c.reason) ==
                        0)
            << said;
        EXPECT_EQ(status, 0);
        app.reset();
    }
}

}  // namespace
}  // namespace eng
