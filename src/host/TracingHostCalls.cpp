// TracingHostCalls.cpp: trace lines for host calls, written once the host has taken the call.
#include "host/TracingHostCalls.h"

#include <algorithm>
#include <array>

#include "engine/platform/Trace.h"

namespace {

// Wraps another HostCalls and forwards each call unchanged, adding a trace line for void calls
// that were delivered to one of the service classes. Host messages and texts get lines with their
// arguments, other methods only their name. Boolean and string queries pass straight through with
// their found flag.
const char* const kBridgeClass = "com/tavelin/drelvan/NetworkJNI";
const std::array<const char*, 3> kServiceClasses = {kBridgeClass, "com/tavelin/util/AgreeManager",
                                                    "com/tavelin/util/MoreManager"};

bool isServiceClass(const std::string& cls) {
    return std::any_of(kServiceClasses.begin(), kServiceClasses.end(),
                       [&cls](const char* name) { return cls == name; });
}

// A missing argument reads as 0, so a short argument list still gives a complete trace line.
int intArg(const std::vector<eng::HostArg>& args, std::size_t index) {
    return index < args.size() ? args[index].i : 0;
}

void traceCall(const std::string& cls, const std::string& method, const std::vector<eng::HostArg>& args) {
    using eng::Trace;
    Trace& trace = Trace::instance();
    // The enabled test comes first, so an untraced run skips the class name comparisons.
    if (!trace.enabled() || !isServiceClass(cls)) return;
    if (cls == kBridgeClass && method == "doJniMessage") {
        // The word bank's JniMessage(HOST_VS_WORD, 'c', 12), for example, appears as code 60, a
        // 99, b 12.
        trace.event("host", {{"code", Trace::num(intArg(args, 0))},
                             {"a", Trace::num(intArg(args, 1))},
                             {"b", Trace::num(intArg(args, 2))}});
    } else if (cls == kBridgeClass && method == "doToastNotice") {
        trace.event("text", {{"code", Trace::num(intArg(args, 0))},
                             {"text", Trace::str(args.size() > 1 ? args[1].s : std::string())}});
    } else {
        trace.event("call", {{"name", Trace::str(method)}});
    }
}

}  // namespace

bool TracingHostCalls::callStaticVoid(const std::string& cls, const std::string& method,
                                      const std::string& signature, const std::vector<eng::HostArg>& args) {
    // The call goes out first because only its result tells whether it was taken; lines traced
    // while it runs therefore precede its own.
    const bool delivered = inner_.callStaticVoid(cls, method, signature, args);
    if (delivered) traceCall(cls, method, args);
    return delivered;
}

bool TracingHostCalls::callStaticBool(const std::string& cls, const std::string& method,
                                      const std::string& signature, const std::vector<eng::HostArg>& args,
                                      bool& found) {
    return inner_.callStaticBool(cls, method, signature, args, found);
}

std::string TracingHostCalls::callStaticString(const std::string& cls, const std::string& method,
                                               const std::string& signature,
                                               const std::vector<eng::HostArg>& args, bool& found) {
    return inner_.callStaticString(cls, method, signature, args, found);
}
