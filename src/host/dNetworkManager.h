// dNetworkManager.h: the bridge to the host application: what the host reported, the shared versus
// state, and the messages the module sends.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/Ref.h"
#include "engine/core/RefVector.h"
#include "host/HostMessage.h"
#include "host/MessageStack.h"

class dNetworkManager : public eng::Ref {
public:
    // A versus byte message is kept in a zero-filled buffer of this size; longer ones are cut, and
    // positions past the received length read as 0.
    static constexpr std::size_t kPlayMessageCapacity = 16;
    // Nations are country codes of at most two bytes.
    static constexpr std::size_t kNationCapacity = 2;
    // Longer opponent names are replaced by kDefaultOpponentName.
    static constexpr std::size_t kOpponentNameCapacity = 255;
    static constexpr const char* kDefaultOpponentName = "player2";
    static constexpr const char* kNoNation = "none";
    static constexpr int kNoticeCount = 5;
    static constexpr int kNoticeFontSize = 15;

    static dNetworkManager* SharedInstance();
    // Drops the singleton so the next SharedInstance() starts from the initial values (tests).
    static void resetSharedInstance();

    // Host messages, fire and forget; a host without the method receives nothing.
    void JniMessage(int code, int a, int b);
    void JniMessage(int code, int a) { JniMessage(code, a, 0); }
    void stringMessage(int code, const char* text);

    // The host's consent process; the queries answer false when the host cannot be asked.
    static void ump_consentRequest();
    static bool ump_getConsentProcessEnd();
    static bool ump_getConsentOn();
    static void ump_showPrivacyOptions();
    // The host's "plus" button; the main menu hides it when it leaves.
    static void plusBtn_visible(bool first, bool second);

    // What the host reports (called by the native callbacks).
    void loadNotice();
    // The notice text at index; "" outside the loaded texts.
    const char* getNotice(int index) const;
    void loadNation(const char* code);
    void loadEnemyNation(const char* code);
    void loadVersionCode(const char* code);
    void loadVersionName(const char* name);
    void ReceiveEnemyName(const char* name);
    void ReceiveEnemyScore(int wins, int losses);
    // A versus byte message as the host delivered it; a safe copy is kept in lastPlayMessage.
    void receivePlayMessage(const char* bytes, std::size_t length);
    // Decodes one versus byte message into the flags it sets and the record it queues. The bytes
    // come from the other device: a message too short for its kind or with a value out of range
    // (category, letter, word index, key) changes nothing.
    void ReceiveGooglePlayMsg(const char* message, std::size_t length);

    // Text of the string fields, with the reported-nothing value when the host has not spoken yet.
    const char* nationText() const;
    const char* opponentNationText() const;
    const char* opponentNameText() const;
    const char* versionCodeText() const;
    const char* versionNameText() const;

    // Gives up all versus state; what the host reported about the player stays.
    void MultiDataInit();
    // A new matching request: what an earlier one left queued (its failure, say) is dropped.
    void beginMatchRequest();
    // Screens report popups and notices opening and closing; nothing depends on it.
    void checkGoogleLogin(bool, bool) {}

    eng::RefPtr<eng::RefString> nation;
    int languageCode = -1;
    int noticeFontSize = 0;
    bool signedIn = false;
    bool matchRequested = false;
    bool vsDone = false;
    bool startPending = false;
    bool opponentInRoom = false;
    bool roundRunning = false;
    bool inviteAccepted = false;
    int opponentStarts = -1;
    char wordLetter = 0;
    int wordIndex = -1;
    eng::RefPtr<eng::RefString> opponentNation;
    eng::RefPtr<eng::RefString> opponentName;
    eng::RefPtr<eng::RefString> versionCode;
    eng::RefPtr<eng::RefString> versionName;
    int opponentWins = 0;
    int opponentLosses = 0;
    eng::RefVector<MessageStack> receivedMessages;
    eng::RefVector<MessageStack> sendAcks;
    eng::RefVector<eng::RefString> notices;

    // The last versus byte message: its bytes (zero-filled past lastPlayMessageLength) and the
    // number kept, at most kPlayMessageCapacity.
    std::array<char, kPlayMessageCapacity + 1> lastPlayMessage{};
    std::size_t lastPlayMessageLength = 0;

private:
    dNetworkManager() = default;
    ~dNetworkManager() override = default;
};
