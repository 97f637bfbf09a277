// AgreeManager.h: decides at start whether the terms agreement is shown, keeps the agreed policy
// version and check interval in the stored settings, and checks the published policy version.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

class AgreeManager : public eng::Ref {
public:
    static AgreeManager* getInstance();
    // Drops the singleton so the next getInstance() starts empty (tests).
    static void resetInstance();

    // The start check: true when the agreement screen must come first. Only Korean devices are
    // checked; the policy document is requested when no agreement is stored or the interval passed.
    bool is_AgreeSceneView();
    // Requests the policy document; nothing is sent without a usable base address from the host.
    void cdn_connect();
    // Handles the policy document's text; a document that is not one changes nothing.
    void json_proc(std::string body);
    // Stores the agreement (the OK button).
    void cdn_data_save();
    std::string get_nowTimeString() const;
    void click_service_policy();
    void click_personal_policy();

    std::string packageName;
    std::string osName;
    bool showAgree = false;
    int32_t policyVer = 0;
    int32_t chkDay = 0;
    int32_t cdnPolicyVer = 0;
    int32_t cdnChkDay = 0;
    int64_t checkTime = 0;
    uint8_t cdnState = 0;

private:
    AgreeManager() = default;
    ~AgreeManager() override = default;
    void openPolicyPage(const char* path);
};
