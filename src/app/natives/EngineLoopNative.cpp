// EngineLoopNative.cpp: the desktop host's way into the engine: runs the game on the calling Java
// thread, delivering the host's queued callbacks once per frame.
#include <jni.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/backends/EngineRunner.h"
#include "engine/core/Director.h"
#include "engine/platform/JniEnv.h"
#include "host/HostPump.h"

namespace {

std::vector<std::string> toStrings(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    if (!array) return out;
    jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto* item = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(item ? eng::JniEnv::toUtf8(env, item) : std::string());
        if (item) env->DeleteLocalRef(item);
    }
    return out;
}

// Engine time the host's timers follow: whole frames headless, so every run is the same; the
// real clock in a window.
int64_t engineMillis(bool headless, std::chrono::steady_clock::time_point start) {
    if (headless) return eng::Director::instance().frameCount() * 1000 / 60;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL Java_com_tavelin_drelvan_EngineLoop_runEngine(JNIEnv* env, jclass,
                                                                                jobjectArray args) {
    eng::RunOptions options;
    std::string error;
    if (!eng::RunOptions::parse(toStrings(env, args), options, error)) {
        std::fprintf(stderr, "drelvan: %s\n", error.c_str());
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    bool headless = options.headless;
    eng::EngineHooks hooks;
    hooks.createApplication = moduleStartup;
    hooks.frameHook = [headless, start] { HostPump::deliverCallbacks(engineMillis(headless, start)); };
    hooks.hostCommand = [](const std::vector<std::string>& words, std::string& why) {
        std::string command;
        for (const std::string& w : words) command += (command.empty() ? "" : " ") + w;
        if (HostPump::performScripted(command)) return true;
        why = "the host cannot perform \"" + command + "\"";
        return false;
    };
    hooks.functionKey = HostPump::functionKey;
    hooks.textEntered = HostPump::textEntered;
    hooks.shutdown = moduleShutdown;
    return eng::runEngine(options, hooks);
}
