// HostTraceNatives.cpp: trace lines the desktop host writes through the module's trace, so they
// carry the frame and keep their order among the module's own lines.
#include <jni.h>

#include <string>

#include "engine/platform/JniEnv.h"
#include "engine/platform/Trace.h"

extern "C" JNIEXPORT void JNICALL Java_com_tavelin_drelvan_HostTrace_opened(JNIEnv* env, jclass,
                                                                            jstring url) {
    eng::Trace& trace = eng::Trace::instance();
    if (!trace.enabled()) return;
    std::string text = url ? eng::JniEnv::toUtf8(env, url) : std::string();
    trace.event("open", {{"url", eng::Trace::str(text)}});
}
