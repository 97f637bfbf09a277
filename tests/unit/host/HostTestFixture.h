// HostTestFixture.h: a fresh bridge and saved-data store per test, the host replaced by a recorder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/dDataManager.h"
#include "engine/core/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostCalls.h"
#include "host/dNetworkManager.h"

// Gives each test its own temporary data directory and new singletons, and installs a recorder
// that notes host calls instead of making them. Tests act through bridge() and then look at
// host.calls, or set host.answers beforehand to choose what a query returns.
class HostTest : public ::testing::Test {
protected:
    static constexpr const char* kBridge = "com/tavelin/drelvan/NetworkJNI";

    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // created.
        char pattern[] = "/tmp/drelvan-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir = pattern;
        eng::FileUtils::instance().setWritablePath(dataDir);
        dDataManager::resetSharedInstance();
        dNetworkManager::resetSharedInstance();
        eng::HostCalls::install(&host);
    }

    void TearDown() override {
        // Uninstalled first, since a test may have installed a host of its own that is already
        // destroyed by now.
        eng::HostCalls::install(nullptr);
        dNetworkManager::resetSharedInstance();
        dDataManager::resetSharedInstance();
        eng::AutoreleasePool::instance().drain();
        std::filesystem::remove_all(dataDir);
    }

    static dNetworkManager* bridge() { return dNetworkManager::SharedInstance(); }

    // The one recorded call, checked for class and method.
    const eng::RecordingHostCalls::Call& onlyCall(const std::string& method) {
        EXPECT_EQ(host.calls.size(), 1u);
        // EXPECT_EQ does not end the test, so a wrong count returns this empty call instead of
        // indexing a missing one. It is static because the caller receives a reference.
        static const eng::RecordingHostCalls::Call none;
        if (host.calls.size() != 1) return none;
        EXPECT_EQ(host.calls[0].cls, kBridge);
        EXPECT_EQ(host.calls[0].method, method);
        return host.calls[0];
    }

    eng::RecordingHostCalls host;
    std::string dataDir;
};
