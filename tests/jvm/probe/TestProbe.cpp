// TestProbe.cpp: test-only natives (libdrelvan_probe.so, never shipped) that let the JVM tests read
// the bridge's state and make the module call the host. Texts cross as UTF-8 byte arrays so the
// probe adds no conversion of its own.
#include <jni.h>

#include <string>
#include <vector>

#include "data/dDataManager.h"
#include "engine/platform/Trace.h"
#include "host/HostPump.h"
#include "host/dNetworkManager.h"

namespace {

// Gives the JVM tests a thin native window onto the shared bridge and data objects. Getters copy
// the current state into Java values at the moment of the call, while the action entries call
// straight into the bridge, the host pump or the trace. Text goes through toBytes and fromBytes,
// and the PROBE macro gives the functions the names under which the JVM finds them. The probe
// caches nothing, so two reads can differ if the bridge changed in between.
dNetworkManager* bridge() { return dNetworkManager::SharedInstance(); }

// NewByteArray returns null with an exception pending when memory runs out; the null is handed on
// and the exception surfaces in the Java caller. An empty text gives an array of length 0, not
// null.
jbyteArray toBytes(JNIEnv* env, const std::string& text) {
    const auto length = static_cast<jsize>(text.size());
    jbyteArray array = env->NewByteArray(length);
    if (array) env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(text.data()));
    return array;
}

// A null array reads as empty text. Otherwise the string is sized first and filled in place, so
// zero bytes inside the array are kept.
std::string fromBytes(JNIEnv* env, jbyteArray array) {
    if (!array) return "";
    std::string text(static_cast<std::size_t>(env->GetArrayLength(array)), '\0');
    env->GetByteArrayRegion(array, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
    return text;
}

}  // namespace

// The name is pasted onto the package and class prefix, so PROBE(jint, noticeCount) ends in
// TestProbe_noticeCount. Without extern "C" the C++ compiler would mangle it and the JVM's lookup
// by name would fail.
#define PROBE(result, name) \
    extern "C" JNIEXPORT result JNICALL Java_com_tavelin_drelvan_jvmtest_TestProbe_##name

PROBE(jbyteArray, nation)(JNIEnv* env, jclass) { return toBytes(env, bridge()->nationText()); }
PROBE(jbyteArray, opponentNation)(JNIEnv* env, jclass) {
    return toBytes(env, bridge()->opponentNationText());
}
PROBE(jbyteArray, opponentName)(JNIEnv* env, jclass) { return toBytes(env, bridge()->opponentNameText()); }
PROBE(jbyteArray, versionCode)(JNIEnv* env, jclass) { return toBytes(env, bridge()->versionCodeText()); }
PROBE(jbyteArray, versionName)(JNIEnv* env, jclass) { return toBytes(env, bridge()->versionNameText()); }
PROBE(jbyteArray, notice)(JNIEnv* env, jclass, jint index) {
    return toBytes(env, bridge()->getNotice(index));
}
PROBE(jint, noticeCount)(JNIEnv*, jclass) { return static_cast<jint>(bridge()->notices.size()); }
PROBE(jint, noticeFontSize)(JNIEnv*, jclass) { return bridge()->noticeFontSize; }
PROBE(jint, languageCode)(JNIEnv*, jclass) { return bridge()->languageCode; }
PROBE(jboolean, signedIn)(JNIEnv*, jclass) { return bridge()->signedIn ? JNI_TRUE : JNI_FALSE; }
PROBE(jboolean, inviteAccepted)(JNIEnv*, jclass) { return bridge()->inviteAccepted ? JNI_TRUE : JNI_FALSE; }
PROBE(jint, opponentWins)(JNIEnv*, jclass) { return bridge()->opponentWins; }
PROBE(jint, opponentLosses)(JNIEnv*, jclass) { return bridge()->opponentLosses; }

PROBE(jintArray, sendAckKinds)(JNIEnv* env, jclass) {
    std::vector<jint> kinds;
    // The kinds keep the order of the queue, and an empty queue gives an empty array.
    for (const MessageStack* ack : bridge()->sendAcks) kinds.push_back(ack->kind);
    jintArray array = env->NewIntArray(static_cast<jsize>(kinds.size()));
    if (array) env->SetIntArrayRegion(array, 0, static_cast<jsize>(kinds.size()), kinds.data());
    return array;
}

PROBE(jbyteArray, lastPlayMessage)(JNIEnv* env, jclass) {
    // Built from pointer and length, so the text ends at lastPlayMessageLength and not at the
    // first zero byte.
    return toBytes(env, std::string(bridge()->lastPlayMessage.data(), bridge()->lastPlayMessageLength));
}

PROBE(jint, savedMultiWin)(JNIEnv*, jclass) { return dDataManager::SharedInstance()->multiwin; }
PROBE(jint, savedHintCount)(JNIEnv*, jclass) { return dDataManager::SharedInstance()->hintcount; }

PROBE(void, sendHostMessage)(JNIEnv*, jclass, jint code, jint a, jint b) { bridge()->JniMessage(code, a, b); }
PROBE(void, sendTextMessage)(JNIEnv* env, jclass, jint code, jbyteArray text) {
    // The temporary string lives until stringMessage returns, so the pointer is valid only during
    // that call.
    bridge()->stringMessage(code, fromBytes(env, text).c_str());
}
PROBE(void, consentRequest)(JNIEnv*, jclass) { dNetworkManager::ump_consentRequest(); }
PROBE(jboolean, consentProcessEnd)(JNIEnv*, jclass) {
    return dNetworkManager::ump_getConsentProcessEnd() ? JNI_TRUE : JNI_FALSE;
}
PROBE(jboolean, consentOn)(JNIEnv*, jclass) {
    return dNetworkManager::ump_getConsentOn() ? JNI_TRUE : JNI_FALSE;
}
PROBE(void, showPrivacyOptions)(JNIEnv*, jclass) { dNetworkManager::ump_showPrivacyOptions(); }
PROBE(void, plusBtnVisible)(JNIEnv*, jclass, jboolean first, jboolean second) {
    // Any value other than JNI_TRUE counts as false.
    dNetworkManager::plusBtn_visible(first == JNI_TRUE, second == JNI_TRUE);
}

PROBE(void, deliverCallbacks)(JNIEnv*, jclass, jint millis) { HostPump::deliverCallbacks(millis); }
PROBE(void, performScripted)(JNIEnv* env, jclass, jbyteArray command) {
    HostPump::performScripted(fromBytes(env, command));
}

PROBE(jboolean, openTrace)(JNIEnv* env, jclass, jbyteArray path) {
    return eng::Trace::instance().open(fromBytes(env, path)) ? JNI_TRUE : JNI_FALSE;
}
PROBE(void, closeTrace)(JNIEnv*, jclass) { eng::Trace::instance().close(); }
