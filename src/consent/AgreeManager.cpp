// AgreeManager.cpp
#include "consent/AgreeManager.h"

#include <cstdio>

#include "consent/AgreeTables.h"
#include "consent/PolicyAddress.h"
#include "consent/PolicyDocument.h"
#include "engine/core/WallClock.h"
#include "engine/platform/HostCalls.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"

namespace {

// Compares the stored agreement with a policy document fetched over HTTP. is_AgreeSceneView must
// run first: it loads the settings, fixes checkTime and resets cdnState, on which the later steps
// depend. cdn_connect sends the request and its answer reaches json_proc, possibly after the
// player has pressed OK. cdnState records which came first, and so decides whether cdn_data_save
// stores the server's values or the fallbacks.
AgreeManager* sharedManager = nullptr;

std::string askHost(const char* method) {
    bool found = false;
    return eng::HostCalls::current().callStaticString(agree::kHostClass, method, agree::kTextSignature, {},
                                                      found);
}

// Only the first two letters count, in either case, so "ko" and "ko-KR" both match; text shorter
// than that, including an empty answer, does not.
bool isKorean(const std::string& language) {
    return language.size() >= 2 && (language[0] == 'k' || language[0] == 'K') &&
           (language[1] == 'o' || language[1] == 'O');
}

}  // namespace

AgreeManager* AgreeManager::getInstance() {
    if (!sharedManager) sharedManager = new AgreeManager();
    return sharedManager;
}

void AgreeManager::resetInstance() {
    if (sharedManager) sharedManager->release();
    sharedManager = nullptr;
}

bool AgreeManager::is_AgreeSceneView() {
    if (!isKorean(askHost(agree::kGetLanguage))) return false;
    packageName = askHost(agree::kGetPackage);
    osName = agree::kOsName;
    showAgree = false;
    policyVer = 0;
    chkDay = 0;
    cdnState = agree::CDN_NO_ANSWER;
    checkTime = eng::WallClock::nowSeconds();

    eng::UserDefault& settings = eng::UserDefault::instance();
    const std::string savedTime = settings.getStringForKey(agree::kSaveTimeKey, "");
    policyVer = settings.getIntegerForKey(agree::kPolicyVerKey, 0);
    chkDay = settings.getIntegerForKey(agree::kCheckDayKey, 0);

    // A negative value can only come from a damaged store: no valid agreement either.
    const int64_t saved = agree::readSavedTime(savedTime);
    // showAgree is set before the request because json_proc reads it to decide whether the stored
    // values may be changed.
    if (saved == 0 || chkDay <= 0 || policyVer <= 0) {
        showAgree = true;
        cdn_connect();
        return showAgree;
    }
    // The cast drops the part day: with an interval of 7, 604799 seconds count as 6 days and send
    // nothing, while 604800 count as 7 and send the request. The result stays false either way, so
    // this start goes on without the screen.
    const auto daysElapsed =
        static_cast<int64_t>(static_cast<double>(checkTime - saved) / agree::kSecondsPerDay);
    if (daysElapsed >= chkDay) cdn_connect();
    return showAgree;
}

void AgreeManager::cdn_connect() {
    const std::string base = agree::checkedBase(askHost(agree::kGetCdnBase));
    if (base.empty()) return;
    eng::HttpClient& http = eng::HttpClient::instance();
    // The client is shared, so its usual limit is put back once this request has been issued.
    const std::size_t usualBound = http.maxBodyBytes();
    http.setMaxBodyBytes(agree::kMaxPolicyBytes);
    // The callback holds its own reference, so the manager outlives a resetInstance made while the
    // request is pending.
    eng::RefPtr<AgreeManager> self(this);
    http.get(base + agree::kPolicyPath, [self](const eng::HttpResponse& response) {
        if (!response.succeed || response.statusCode != 200) return;
        self->json_proc(std::string(response.body.c_str()));
    });
    http.setMaxBodyBytes(usualBound);
}

void AgreeManager::json_proc(std::string body) {
    int32_t version = 0;
    int32_t days = 0;
    if (!agree::readPolicyDocument(body, version, days)) return;
    cdnPolicyVer = version;
    cdnChkDay = days;

    eng::UserDefault& settings = eng::UserDefault::instance();
    if (cdnState == agree::CDN_NO_ANSWER) {
        cdnState = agree::CDN_ANSWERED;
        if (!showAgree) {
            // A stored version 3 against a published 4 writes 0, which the next start check reads
            // as no agreement, so the screen returns then and not during this run. A change in the
            // interval alone is stored without asking again.
            if (cdnPolicyVer != policyVer) {
                settings.setIntegerForKey(agree::kPolicyVerKey, 0);
                settings.flush();
            } else if (cdnChkDay != chkDay) {
                settings.setIntegerForKey(agree::kCheckDayKey, cdnChkDay);
                settings.flush();
            }
        }
    }
    // Each valid answer restarts the interval, whichever state it arrived in.
    settings.setStringForKey(agree::kSaveTimeKey, get_nowTimeString());
    settings.flush();
}

void AgreeManager::cdn_data_save() {
    eng::UserDefault& settings = eng::UserDefault::instance();
    // The save time is not written here because json_proc stored it when the answer came.
    if (cdnState == agree::CDN_ANSWERED) {
        settings.setIntegerForKey(agree::kPolicyVerKey, cdnPolicyVer);
        settings.setIntegerForKey(agree::kCheckDayKey, cdnChkDay);
        settings.flush();
        return;
    }
    settings.setStringForKey(agree::kSaveTimeKey, get_nowTimeString());
    settings.setIntegerForKey(agree::kPolicyVerKey, agree::kFallbackPolicyVer);
    settings.setIntegerForKey(agree::kCheckDayKey, agree::kFallbackCheckDay);
    settings.flush();
    // An answer arriving after this no longer matches CDN_NO_ANSWER, so json_proc leaves the
    // version and interval just stored alone and only writes the time.
    cdnState = agree::CDN_AGREED_FIRST;
}

// Gives the time taken by the start check, not the time of the call.
std::string AgreeManager::get_nowTimeString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(checkTime));
    return text;
}

void AgreeManager::click_service_policy() { openPolicyPage(agree::kTermsPath); }

void AgreeManager::click_personal_policy() { openPolicyPage(agree::kPersonalPath); }

void AgreeManager::openPolicyPage(const char* path) {
    const std::string address =
        agree::policyPageAddress(askHost(agree::kGetPolicyBase), path, packageName, osName);
    if (address.empty()) return;
    eng::HostCalls::current().callStaticVoid(agree::kHostClass, agree::kOpenUrl, agree::kOpenUrlSignature,
                                             {eng::HostArg::ofString(address)});
}
