// AgreeTestEnv.h: a clean game for the terms agreement: empty stored settings, a fresh
// AgreeManager, a Korean host with a package name, and a loopback policy server as its
// content-delivery base.
#pragma once

#include <string>

#include "../data/DataTestEnv.h"
#include "PolicyServer.h"
#include "consent/AgreeManager.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/WallClock.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"

class AgreeTestEnv {
public:
    static constexpr const char* kHostClass = "com/tavelin/util/AgreeManager";
    static constexpr const char* kPolicyPath = "/policy_ver_check/policy.json";
    // The frozen clock of DataTestEnv, in seconds.
    static constexpr long long kNow = 1700000000LL;
    static constexpr long long kDay = 86400;

    static std::string method(const char* name) { return std::string(kHostClass) + "." + name; }

    // Call after DataTestEnv::SetUp (the writable directory and the recording host).
    void setUpAgreement(eng::RecordingHostCalls& host) {
        eng::UserDefault::instance().reload();
        AgreeManager::resetInstance();
        host.textAnswers[method("agm_getLanguage")] = "ko";
        host.textAnswers[method("agm_getPackage")] = "com.tavelin.drelvan";
        host.textAnswers[method("agm_getCdnBase")] = server.base();
    }
    void tearDownAgreement() {
        answerArrives();
        AgreeManager::resetInstance();
        eng::UserDefault::instance().reload();
    }

    // Waits for every request sent and delivers the answers on this (the engine's) thread.
    static void answerArrives() {
        eng::HttpClient::instance().waitIdle();
        eng::MainThreadQueue::instance().drain();
    }
    static void storeAgreement(const std::string& savedTime, int policyVer, int chkDay) {
        eng::UserDefault& settings = eng::UserDefault::instance();
        settings.setStringForKey("AGREE_SAVETIME", savedTime);
        settings.setIntegerForKey("POLICY_VER", policyVer);
        settings.setIntegerForKey("CDN_CHKDAY", chkDay);
        settings.flush();
    }
    static std::string savedTime() { return eng::UserDefault::instance().getStringForKey("AGREE_SAVETIME"); }
    static int policyVer() { return eng::UserDefault::instance().getIntegerForKey("POLICY_VER"); }
    static int chkDay() { return eng::UserDefault::instance().getIntegerForKey("CDN_CHKDAY"); }
    static AgreeManager* manager() { return AgreeManager::getInstance(); }
    int policyRequests() const { return server.requests(kPolicyPath); }

    PolicyServer server;
};
