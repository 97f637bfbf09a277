// DrelVanCallbacks.cpp: the host callbacks store what the host reported; nothing waits on them.
#include "host/DrelVanCallbacks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "data/dDataManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "host/dNetworkManager.h"

namespace {

// Takes what the host reports, already converted to C++ values, and stores it in the
// dNetworkManager singleton, or in dDataManager for a snapshot. Byte arrays come with a length and
// no promised terminator, so names and nations are bounded before they are passed on as text. A
// versus message is traced as received and then handed to the bridge, which keeps its own copy and
// decodes that.
const char* const kLogTag = "main";

// Copies at most Capacity bytes and terminates them; the text then ends at the first zero byte.
template <std::size_t Capacity>
std::array<char, Capacity + 1> terminatedCopy(const char* bytes, std::size_t length) {
    // The braces zero the whole array and at most Capacity bytes are copied, so the extra last
    // byte stays 0 and ends the text.
    std::array<char, Capacity + 1> buffer{};
    const std::size_t kept = bytes ? std::min(length, Capacity) : 0;
    if (kept > 0) std::memcpy(buffer.data(), bytes, kept);
    return buffer;
}

// The versus messages the host delivered, byte by byte (as much as the game keeps), so a test
// can match them against what the other game sent.
void traceReceived(const char* bytes, std::size_t length) {
    eng::Trace& trace = eng::Trace::instance();
    if (!trace.enabled()) return;
    const std::size_t kept = bytes ? std::min(length, dNetworkManager::kPlayMessageCapacity) : 0;
    std::string list = "[";
    for (std::size_t i = 0; i < kept; ++i) {
        if (i > 0) list += ",";
        // The cast keeps high bytes positive: 0xC8 is listed as 200, not as -56 where char is
        // signed.
        list += std::to_string(static_cast<unsigned char>(bytes[i]));
    }
    trace.event("received", {{"bytes", list + "]"}});
}

}  // namespace

void DrelVanCallbacks::setCountryLang(const std::string& nation, int language) {
    dNetworkManager* bridge = dNetworkManager::SharedInstance();
    eng::logDebug(kLogTag, "nation code");
    bridge->loadNation(nation.c_str());
    eng::logDebug(kLogTag, "language code");
    // Must be set before loadNotice, which picks the translation by languageCode.
    bridge->languageCode = language;
    bridge->loadNotice();
    eng::logDebug(kLogTag, "nation, language code end");
}

void DrelVanCallbacks::doneLoginCode(bool signedIn) {
    dNetworkManager::SharedInstance()->signedIn = signedIn;
}

void DrelVanCallbacks::doneAppVersion(const std::string& code, const std::string& name) {
    eng::logDebug(kLogTag, "AppVersion");
    dNetworkManager* bridge = dNetworkManager::SharedInstance();
    bridge->loadVersionCode(code.c_str());
    bridge->loadVersionName(name.c_str());
}

void DrelVanCallbacks::doneGooPlayMessage(const char* bytes, std::size_t length) {
    traceReceived(bytes, length);
    dNetworkManager::SharedInstance()->receivePlayMessage(bytes, length);
}

void DrelVanCallbacks::doneGooPlayOtherName(const char* bytes, std::size_t length) {
    dNetworkManager* bridge = dNetworkManager::SharedInstance();
    // An overlong name is replaced, not cut: 255 bytes are kept, 256 give "player2".
    if (length > dNetworkManager::kOpponentNameCapacity) {
        bridge->ReceiveEnemyName(dNetworkManager::kDefaultOpponentName);
        return;
    }
    // The temporary array lives until the call returns, so the pointer must not be kept beyond it.
    bridge->ReceiveEnemyName(terminatedCopy<dNetworkManager::kOpponentNameCapacity>(bytes, length).data());
}

void DrelVanCallbacks::doneGooPlayEnemyNation(const char* bytes, std::size_t length) {
    dNetworkManager::SharedInstance()->loadEnemyNation(
        terminatedCopy<dNetworkManager::kNationCapacity>(bytes, length).data());
}

void DrelVanCallbacks::doneGooPlayEnemyWinLose(int wins, int losses) {
    dNetworkManager::SharedInstance()->ReceiveEnemyScore(wins, losses);
}

void DrelVanCallbacks::doneGooPlaySendMsg(int kind) {
    // The acknowledgement carries only its kind, its values being 0; MultiDataInit drops those
    // still queued.
    dNetworkManager::SharedInstance()->sendAcks.pushBack(MessageStack::createWithStack(kind));
}

void DrelVanCallbacks::doneGooPlayAcceptInvite() { dNetworkManager::SharedInstance()->inviteAccepted = true; }

void DrelVanCallbacks::doneLoadSnapshot(const std::string& json) {
    dDataManager::SharedInstance()->loadSnapshot(json);
}
