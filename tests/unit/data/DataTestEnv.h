// DataTestEnv.h: a clean game for each test: a fresh writable directory, the fixture word lists,
// a frozen wall clock, a recording host and singletons created anew.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "engine/platform/HostCalls.h"

class DataTestEnv : public ::testing::Test {
protected:
    static constexpr long long kStartMillis = 1700000000000LL;

    void SetUp() override;
    void TearDown() override;

    // Drops every game singleton; the next use creates it again from the saved files.
    static void resetSingletons();

    // Search paths: the given fixture roots (relative to the data fixtures) before the full lists.
    void useLists(const std::vector<std::string>& roots);
    // An extra root inside this test's directory, searched first; returns its path.
    std::string makeListRoot(const std::string& name);

    std::string savedPath(const std::string& name) const { return writable + name; }
    std::string readSaved(const std::string& name) const;
    Json::Value savedJson(const std::string& name) const;
    void writeSaved(const std::string& name, const std::string& text) const;
    void copyFixtureSave(const std::string& fixture, const std::string& name) const;
    bool savedExists(const std::string& name) const;

    // Trace lines of one kind, parsed, since the test began.
    std::vector<Json::Value> traced(const std::string& ev) const;
    // Host messages (doJniMessage) sent with this code, as (code, a, b).
    std::vector<std::vector<int>> hostMessages(int code) const;
    // Text messages (doToastNotice) sent with this code.
    std::vector<std::string> textMessages(int code) const;

    static std::string readFile(const std::string& path);
    static void writeFile(const std::string& path, const std::string& text);
    static std::string fixture(const std::string& relative);

    std::string dir;       // this test's own directory
    std::string writable;  // the game's writable directory, ending in '/'
    std::string tracePath;
    std::vector<std::string> extraRoots;
    eng::RecordingHostCalls host;
};
