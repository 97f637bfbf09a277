// dNetworkManager.cpp: host messages out, reported values in.
#include "host/dNetworkManager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "data/dDataManager.h"
#include "engine/platform/HostCalls.h"
#include "host/NoticeTexts.h"

namespace {

// Carries traffic both ways between the game and the host application. Outgoing messages become
// static calls on one Java class, made through the current HostCalls, so a tracing wrapper
// installed there sees them too. Incoming reports are normalised and stored in the singleton's
// fields, which the text getters read with a fallback for those not yet set. The versus state
// shares the same object and is cleared before a new match request.
const char* const kHostClass = "com/tavelin/drelvan/NetworkJNI";

dNetworkManager* sharedBridge = nullptr;

void callHost(const char* method, const char* signature, const std::vector<eng::HostArg>& args = {}) {
    eng::HostCalls::current().callStaticVoid(kHostClass, method, signature, args);
}

bool askHost(const char* method) {
    bool found = false;
    const bool answer = eng::HostCalls::current().callStaticBool(kHostClass, method, "()Z", {}, found);
    // A method the host lacks counts as a no, whatever value came back.
    return found && answer;
}

// A country code as the bridge keeps it: at most two bytes, the text ending at a zero byte.
std::string nationCode(const char* code) {
    // strnlen reads two bytes at most, so a longer code needs no terminator: "USA" becomes "US".
    if (!code) return "";
    return std::string(code, strnlen(code, dNetworkManager::kNationCapacity));
}

eng::RefString* text(const char* value) { return eng::RefString::create(value ? value : ""); }

const char* textOf(const eng::RefPtr<eng::RefString>& field, const char* fallback) {
    return field ? field->c_str() : fallback;
}

}  // namespace

dNetworkManager* dNetworkManager::SharedInstance() {
    if (!sharedBridge) sharedBridge = new dNetworkManager();
    return sharedBridge;
}

void dNetworkManager::resetSharedInstance() {
    // Only the singleton's own reference is dropped; pointers taken from SharedInstance earlier
    // must not be used after this.
    if (sharedBridge) sharedBridge->release();
    sharedBridge = nullptr;
}

void dNetworkManager::JniMessage(int code, int a, int b) {
    if (code == HOST_AD_BREAK) {
        dDataManager* data = dDataManager::SharedInstance();
        // The negation of INT_MIN does not exist; step off it first.
        if (data->admobcount == INT_MIN) data->saveOftenData(DATA_ADMOBCOUNT, 1);
        // The value passed is a change, not a new total: the word bank passes 1 for an accepted
        // word, so a count of 7 is cancelled with -7. This happens before the host hears of the ad
        // break.
        data->saveOftenData(DATA_ADMOBCOUNT, -data->admobcount);
    }
    callHost("doJniMessage", "(III)V",
             {eng::HostArg::ofInt(code), eng::HostArg::ofInt(a), eng::HostArg::ofInt(b)});
}

void dNetworkManager::stringMessage(int code, const char* message) {
    callHost("doToastNotice", "(ILjava/lang/String;)V",
             {eng::HostArg::ofInt(code), eng::HostArg::ofString(message ? message : "")});
}

void dNetworkManager::ump_consentRequest() { callHost("ump_consentRequest", "()V"); }

bool dNetworkManager::ump_getConsentProcessEnd() { return askHost("ump_getConsentProcessEnd"); }

bool dNetworkManager::ump_getConsentOn() { return askHost("ump_getConsentOn"); }

void dNetworkManager::ump_showPrivacyOptions() { callHost("ump_showPrivacyOptions", "()V"); }

void dNetworkManager::plusBtn_visible(bool first, bool second) {
    callHost("plusBtn_visible", "(ZZ)V", {eng::HostArg::ofBool(first), eng::HostArg::ofBool(second)});
}

void dNetworkManager::loadNotice() {
    noticeFontSize = kNoticeFontSize;
    for (const char* notice : noticeTableFor(languageCode)) notices.pushBack(text(notice));
}

const char* dNetworkManager::getNotice(int index) const {
    // Tested before the cast, which would turn -1 into a huge index.
    if (index < 0) return "";
    eng::RefString* notice = notices.at(static_cast<std::size_t>(index));
    return notice ? notice->c_str() : "";
}

void dNetworkManager::loadNation(const char* code) {
    std::string lower = nationCode(code);
    for (char& c : lower) {
        // Only ASCII capitals change, whatever the locale: "KR" is stored as "kr". A null or empty
        // code ends up as kNoNation.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    nation = text(lower.empty() ? kNoNation : lower.c_str());
}

// Unlike loadNation this keeps the case as sent, so "KR" stays "KR".
void dNetworkManager::loadEnemyNation(const char* code) {
    const std::string kept = nationCode(code);
    opponentNation = text(kept.empty() ? kNoNation : kept.c_str());
}

void dNetworkManager::loadVersionCode(const char* code) { versionCode = text(code); }

void dNetworkManager::loadVersionName(const char* name) { versionName = text(name); }

void dNetworkManager::ReceiveEnemyName(const char* name) { opponentName = text(name); }

void dNetworkManager::ReceiveEnemyScore(int wins, int losses) {
    opponentWins = wins;
    opponentLosses = losses;
}

void dNetworkManager::receivePlayMessage(const char* bytes, std::size_t length) {
    // Cleared first, so a short message does not leave bytes of a longer earlier one behind it.
    lastPlayMessage.fill(0);
    // A message of 20 bytes is kept as 16, and null bytes count as length 0.
    lastPlayMessageLength = bytes ? std::min(length, kPlayMessageCapacity) : 0;
    if (lastPlayMessageLength > 0) std::memcpy(lastPlayMessage.data(), bytes, lastPlayMessageLength);
    // The decoder gets the stored copy and the kept length, so it never reads past the buffer on
    // the strength of the delivered length.
    ReceiveGooglePlayMsg(lastPlayMessage.data(), lastPlayMessageLength);
}

const char* dNetworkManager::nationText() const { return textOf(nation, kNoNation); }

const char* dNetworkManager::opponentNationText() const { return textOf(opponentNation, kNoNation); }

const char* dNetworkManager::opponentNameText() const { return textOf(opponentName, ""); }

const char* dNetworkManager::versionCodeText() const { return textOf(versionCode, ""); }

const char* dNetworkManager::versionNameText() const { return textOf(versionName, ""); }

void dNetworkManager::MultiDataInit() {
    matchRequested = false;
    vsDone = false;
    startPending = false;
    opponentInRoom = false;
    roundRunning = false;
    inviteAccepted = false;
    receivedMessages.clear();
    sendAcks.clear();
    // With letter 0 and index -1, loadMultiQuestion returns early and leaves the question alone
    // until a word has been received.
    wordLetter = 0;
    opponentStarts = -1;
    wordIndex = -1;
}

void dNetworkManager::beginMatchRequest() {
    // The reset must come first, since it clears matchRequested as well.
    MultiDataInit();
    matchRequested = true;
}
