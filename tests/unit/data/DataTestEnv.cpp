// DataTestEnv.cpp: set-up and helpers shared by the data, rules and sound tests.
#include "DataTestEnv.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SceneCatalog.h"
#include "data/dDataManager.h"
#include "engine/core/WallClock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Trace.h"
#include "host/dNetworkManager.h"
#include "rules/dGamehandler.h"
#include "stage/dSound.h"

namespace fs = std::filesystem;

// Builds a separate game world for each test and takes it down afterwards: a temporary directory,
// a trace file, search paths, a recording host and a fixed clock. SetUp puts these in place before
// it drops the singletons, so the first SharedInstance() in a test body loads against them. The
// helpers then read what the game left behind: saved files from disk, events from the trace file
// and messages from the host recorder. TearDown drops the singletons while host and trace are
// still installed and removes the directory last.
void DataTestEnv::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "drelvan-data-XXXXXX").string();
    // mkdtemp writes the real name over the six X characters in the string's own buffer, so dir
    // can be built from pattern only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/";
    writable = dir + "save/";
    fs::create_directories(writable);
    tracePath = dir + "trace.jsonl";
    ASSERT_TRUE(eng::Trace::instance().open(tracePath));
    eng::FileUtils::instance().setWritablePath(writable);
    useLists({});
    eng::HostCalls::install(&host);
    eng::WallClock::freezeAt(kStartMillis);
    resetSingletons();
    // Screens find each other through the registry, as in the running game.
    registerScenes();
}

void DataTestEnv::TearDown() {
    resetSingletons();
    eng::HostCalls::install(nullptr);
    eng::WallClock::reset();
    eng::Trace::instance().close();
    // With an error_code, a failed removal does not throw out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

void DataTestEnv::resetSingletons() {
    dGamehandler::resetSharedInstance();
    dDataManager::resetSharedInstance();
    dNetworkManager::resetSharedInstance();
    dSound::resetSharedInstance();
}

// Builds the whole list anew, so roots given to an earlier call are gone, while extraRoots stay in
// front. Files that no earlier root holds are found in "lists".
void DataTestEnv::useLists(const std::vector<std::string>& roots) {
    std::vector<std::string> paths = extraRoots;
    for (const std::string& root : roots) paths.push_back(fixture(root));
    paths.push_back(fixture("lists"));
    eng::FileUtils::instance().setSearchPaths(paths);
}

std::string DataTestEnv::makeListRoot(const std::string& name) {
    std::string root = dir + name + "/";
    fs::create_directories(root);
    // The newest root goes to the front and hides files of the same name in older ones. The call
    // below also drops fixture roots set before, so useLists(roots) has to come after
    // makeListRoot.
    extraRoots.insert(extraRoots.begin(), root);
    useLists({});
    return root;
}

std::string DataTestEnv::readSaved(const std::string& name) const { return readFile(savedPath(name)); }

Json::Value DataTestEnv::savedJson(const std::string& name) const {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(readSaved(name));
    // A missing file reads as empty text and ends up here too: the test is marked failed, but goes
    // on with whatever root holds.
    if (!Json::parseFromStream(builder, in, &root, &errors)) ADD_FAILURE() << name << ": " << errors;
    return root;
}

void DataTestEnv::writeSaved(const std::string& name, const std::string& text) const {
    writeFile(savedPath(name), text);
}

void DataTestEnv::copyFixtureSave(const std::string& fixtureName, const std::string& name) const {
    writeSaved(name, readFile(fixture("saves/" + fixtureName + "/" + name)));
}

bool DataTestEnv::savedExists(const std::string& name) const { return fs::exists(savedPath(name)); }

std::vector<Json::Value> DataTestEnv::traced(const std::string& ev) const {
    std::vector<Json::Value> lines;
    std::istringstream in(readFile(tracePath));
    std::string line;
    Json::CharReaderBuilder builder;
    while (std::getline(in, line)) {
        Json::Value value;
        std::string errors;
        std::istringstream one(line);
        if (!Json::parseFromStream(builder, one, &value, &errors)) {
            ADD_FAILURE() << "trace line is not JSON: " << line;
            continue;
        }
        if (value["ev"].asString() == ev) lines.push_back(value);
    }
    return lines;
}

std::vector<std::vector<int>> DataTestEnv::hostMessages(int code) const {
    std::vector<std::vector<int>> found;
    for (const auto& call : host.calls) {
        // The size is tested before args[0] is read, so calls with fewer arguments are passed
        // over.
        if (call.method != "doJniMessage" || call.args.size() != 3 || call.args[0].i != code) continue;
        found.push_back({call.args[0].i, call.args[1].i, call.args[2].i});
    }
    return found;
}

std::vector<std::string> DataTestEnv::textMessages(int code) const {
    std::vector<std::string> found;
    for (const auto& call : host.calls) {
        if (call.method != "doToastNotice" || call.args.size() != 2 || call.args[0].i != code) continue;
        found.push_back(call.args[1].s);
    }
    return found;
}

std::string DataTestEnv::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates missing parent directories first, so "Food/1" can be written into an empty root.
void DataTestEnv::writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string DataTestEnv::fixture(const std::string& relative) {
    return std::string(DRELVAN_FIXTURES) + "/data/" + relative;
}
