// JniHostCalls.h: the host seam over real JNI, for a module loaded by the Java host.
#pragma once

#include "engine/platform/HostCalls.h"

namespace eng {

// Looks up the class and static method for every call, as the host expects (classes are found
// through the class loader of the calling thread). Needs JniEnv::setJavaVM first; without a VM
// every method counts as missing. A Java exception from a lookup or from the method itself is
// cleared before returning.
class JniHostCalls : public HostCalls {
public:
    bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args) override;
    bool callStaticBool(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args, bool& found) override;
    std::string callStaticString(const std::string& cls, const std::string& method,
                                 const std::string& signature, const std::vector<HostArg>& args,
                                 bool& found) override;
};

}  // namespace eng
