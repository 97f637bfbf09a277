// HostPump.cpp: calls into the desktop host's callback queue.
#include "host/HostPump.h"

#include <algorithm>
#include <climits>

#include "engine/platform/HostCalls.h"

namespace {

const char* const kQueueClass = "com/tavelin/drelvan/CallbackQueue";
const char* const kWindowClass = "com/tavelin/drelvan/GameWindow";

}  // namespace

void HostPump::deliverCallbacks(int64_t engineMillis) {
    // Engine time travels as a Java int; it stops at 24 days of play, far beyond any run.
    const int millis = static_cast<int>(std::min<int64_t>(std::max<int64_t>(engineMillis, 0), INT_MAX));
    eng::HostCalls::current().callStaticVoid(kQueueClass, "drain", "(I)V", {eng::HostArg::ofInt(millis)});
}

bool HostPump::performScripted(const std::string& command) {
    bool found = false;
    bool taken = eng::HostCalls::current().callStaticBool(
        kQueueClass, "performScripted", "(Ljava/lang/String;)Z", {eng::HostArg::ofString(command)}, found);
    return found && taken;
}

void HostPump::functionKey(int number) {
    eng::HostCalls::current().callStaticVoid(kWindowClass, "functionKey", "(I)V",
                                             {eng::HostArg::ofInt(number)});
}

void HostPump::textEntered(const std::string& text) {
    eng::HostCalls::current().callStaticVoid(kWindowClass, "textEntered", "(Ljava/lang/String;)V",
                                             {eng::HostArg::ofString(text)});
}
