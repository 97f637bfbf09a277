// AgreeTables.h: the names, keys, paths and fallbacks of the terms agreement.
#pragma once

#include <cstddef>

namespace agree {

// The host's static methods. The two base addresses are this build's settings, supplied by the host.
constexpr const char* kHostClass = "com/tavelin/util/AgreeManager";
constexpr const char* kTextSignature = "()Ljava/lang/String;";
constexpr const char* kOpenUrlSignature = "(Ljava/lang/String;)V";
constexpr const char* kGetLanguage = "agm_getLanguage";
constexpr const char* kGetPackage = "agm_getPackage";
constexpr const char* kGetCdnBase = "agm_getCdnBase";
constexpr const char* kGetPolicyBase = "agm_getPolicyBase";
constexpr const char* kOpenUrl = "agm_openUrl";

// Stored-settings keys.
constexpr const char* kSaveTimeKey = "AGREE_SAVETIME";
constexpr const char* kPolicyVerKey = "POLICY_VER";
constexpr const char* kCheckDayKey = "CDN_CHKDAY";

// The policy document and its members.
constexpr const char* kPolicyPath = "/policy_ver_check/policy.json";
constexpr const char* kVersionMember = "version";
constexpr const char* kCheckDayMember = "chkday";
// The document is a few dozen bytes; anything far larger is not it.
constexpr std::size_t kMaxPolicyBytes = 16 * 1024;

// The policy pages.
constexpr const char* kTermsPath = "/terms";
constexpr const char* kPersonalPath = "/personal";
constexpr const char* kPageLanguage = "ko";
constexpr const char* kOsName = "aos";

// What an agreement made before the server answered stores.
constexpr int kFallbackPolicyVer = 20220101;
constexpr int kFallbackCheckDay = 7;
constexpr double kSecondsPerDay = 86400.0;

enum CdnState : unsigned char { CDN_NO_ANSWER = 0, CDN_ANSWERED = 1, CDN_AGREED_FIRST = 2 };

}  // namespace agree
