// JniOnLoad.cpp: the library's load hook: keeps the JavaVM and routes host calls through real JNI.
#include <jni.h>

#include "engine/platform/HostCalls.h"
#include "engine/platform/JniEnv.h"
#include "engine/platform/JniHostCalls.h"
#include "host/TracingHostCalls.h"

namespace {

eng::JniHostCalls jniHostCalls;
TracingHostCalls tracingHostCalls(jniHostCalls);

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::JniEnv::setJavaVM(vm);
    eng::HostCalls::install(&tracingHostCalls);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    eng::HostCalls::install(nullptr);
    eng::JniEnv::setJavaVM(nullptr);
}
