// GameWindowNatives.cpp: the desktop host's status line and typed line, drawn by the engine. Called
// on the engine thread (the host posts them to its callback queue).
#include <jni.h>

#include <string>

#include "engine/core/StatusLine.h"
#include "engine/platform/JniEnv.h"

namespace {

std::string text(JNIEnv* env, jstring value) {
    return value ? eng::JniEnv::toUtf8(env, value) : std::string();
}

}  // namespace

extern "C" JNIEXPORT void JNICALL Java_com_tavelin_drelvan_GameWindow_showStatus(JNIEnv* env, jclass,
                                                                                 jstring status) {
    eng::StatusLine::instance().setText(text(env, status));
}

extern "C" JNIEXPORT void JNICALL Java_com_tavelin_drelvan_GameWindow_askText(JNIEnv* env, jclass,
                                                                              jstring prompt,
                                                                              jint maxLength) {
    eng::StatusLine::instance().ask(text(env, prompt), static_cast<int>(maxLength));
}
