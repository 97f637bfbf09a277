// TracingHostCalls.h: passes host calls on to the real implementation and puts those the host took
// on the trace.
#pragma once

#include "engine/platform/HostCalls.h"

// "host" for each host message, "text" for each text message, "call" for the other void methods of
// the service classes. Queries (boolean and text) are answers, not events, and are left out; so are calls
// that did not reach the host (method missing) and the engine loop's own glue classes.
class TracingHostCalls : public eng::HostCalls {
public:
    explicit TracingHostCalls(eng::HostCalls& inner) : inner_(inner) {}
    bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<eng::HostArg>& args) override;
    bool callStaticBool(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<eng::HostArg>& args, bool& found) override;
    std::string callStaticString(const std::string& cls, const std::string& method,
                                 const std::string& signature, const std::vector<eng::HostArg>& args,
                                 bool& found) override;

private:
    eng::HostCalls& inner_;
};
