// DrelVanCallbacks.h: what each host callback does once its Java arguments are C++ values. The
// exported natives only convert and call these, so tests can drive the same paths without a JVM.
#pragma once

#include <cstddef>
#include <string>

class DrelVanCallbacks {
public:
    static void setCountryLang(const std::string& nation, int language);
    static void doneLoginCode(bool signedIn);
    static void doneAppVersion(const std::string& code, const std::string& name);
    // Byte arrays arrive as their bytes and length; each callback keeps only what fits its buffer.
    static void doneGooPlayMessage(const char* bytes, std::size_t length);
    static void doneGooPlayOtherName(const char* bytes, std::size_t length);
    static void doneGooPlayEnemyNation(const char* bytes, std::size_t length);
    static void doneGooPlayEnemyWinLose(int wins, int losses);
    static void doneGooPlaySendMsg(int kind);
    static void doneGooPlayAcceptInvite();
    static void doneLoadSnapshot(const std::string& json);
};
