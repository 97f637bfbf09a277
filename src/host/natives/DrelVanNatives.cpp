// DrelVanNatives.cpp: the host callbacks exported to the Java activity class DrelVan. Each only turns
// its Java arguments into C++ values and hands them to DrelVanCallbacks.
#include <jni.h>

#include <string>

#include "engine/platform/JniEnv.h"
#include "host/DrelVanCallbacks.h"

extern "C" {

// Links Java to C++ by symbol name: the virtual machine finds each function from the package,
// class and method name, so a rename on one side alone breaks the call. Text arrives as jstring
// and is converted with toUtf8, while raw data arrives as a byte array and goes on as a pointer
// with a length. Nothing is stored here, so the functions need no order among themselves.
JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_setCountryLang(JNIEnv* env, jobject, jstring nation,
                                                                       jint language) {
    DrelVanCallbacks::setCountryLang(eng::JniEnv::toUtf8(env, nation), language);
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneLoginCode(JNIEnv*, jobject, jboolean signedIn) {
    // A jboolean is an 8-bit number; the comparison makes it a bool, and a value other than 1
    // counts as false.
    DrelVanCallbacks::doneLoginCode(signedIn == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneAppVersion(JNIEnv* env, jobject, jstring code,
                                                                       jstring name) {
    // C++ leaves open which conversion runs first, so neither may come to depend on the other.
    DrelVanCallbacks::doneAppVersion(eng::JniEnv::toUtf8(env, code), eng::JniEnv::toUtf8(env, name));
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneGooPlayMessage(JNIEnv* env, jobject,
                                                                           jbyteArray message) {
    // The local string owns the bytes. The pointer handed on is good only until this function
    // returns, so a receiver has to copy what it keeps.
    const std::string bytes = eng::JniEnv::bytes(env, message);
    DrelVanCallbacks::doneGooPlayMessage(bytes.data(), bytes.size());
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneGooPlayOtherName(JNIEnv* env, jobject,
                                                                             jbyteArray name) {
    const std::string bytes = eng::JniEnv::bytes(env, name);
    // The size goes along because the array may hold zero bytes, which would cut short a C string.
    DrelVanCallbacks::doneGooPlayOtherName(bytes.data(), bytes.size());
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneGooPlayEnemyNation(JNIEnv* env, jobject,
                                                                               jbyteArray nation) {
    const std::string bytes = eng::JniEnv::bytes(env, nation);
    DrelVanCallbacks::doneGooPlayEnemyNation(bytes.data(), bytes.size());
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneGooPlayEnemyWinLose(JNIEnv*, jobject, jint wins,
                                                                                jint losses) {
    DrelVanCallbacks::doneGooPlayEnemyWinLose(wins, losses);
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneGooPlaySendMsg(JNIEnv*, jobject, jint kind) {
    DrelVanCallbacks::doneGooPlaySendMsg(kind);
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneGooPlayAcceptInvite(JNIEnv*, jobject) {
    // There is no payload: the call itself is the signal.
    DrelVanCallbacks::doneGooPlayAcceptInvite();
}

JNIEXPORT void JNICALL Java_com_tavelin_drelvan_DrelVan_doneLoadSnapshot(JNIEnv* env, jobject, jstring json) {
    // The text is passed on unparsed.
    DrelVanCallbacks::doneLoadSnapshot(eng::JniEnv::toUtf8(env, json));
}

}  // extern "C"
