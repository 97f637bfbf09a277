// HostCalls.h: the seam to the host application's static Java methods. One implementation calls
// through real JNI; the recorder stands in for unit tests.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace eng {

// One argument of a static call: the JNI signature decides how each is passed.
struct HostArg {
    enum class Kind { Int, Bool, String } kind = Kind::Int;
    int i = 0;
    bool b = false;
    std::string s;  // UTF-8
    static HostArg ofInt(int v) {
        HostArg a;
        a.kind = Kind::Int;
        a.i = v;
        return a;
    }
    static HostArg ofBool(bool v) {
        HostArg a;
        a.kind = Kind::Bool;
        a.b = v;
        return a;
    }
    static HostArg ofString(std::string v) {
        HostArg a;
        a.kind = Kind::String;
        a.s = std::move(v);
        return a;
    }
};

// A method signature the seam can pass: parameters I, Z and Ljava/lang/String; and a result of
// V, Z or Ljava/lang/String; ("(ILjava/lang/String;)V").
struct HostSignature {
    std::vector<HostArg::Kind> params;
    char result = 'V';  // 'V', 'Z', or 'S' for a string

    // False for anything else (arrays, other classes, longs, malformed text).
    static bool parse(const std::string& signature, HostSignature& out);
    bool accepts(const std::vector<HostArg>& args) const;
};

class HostCalls {
public:
    virtual ~HostCalls() = default;
    // Calls a static void method; returns false when the class or method is missing (the call is
    // then skipped and no Java exception is left pending), or when the signature is not one the
    // seam can pass or does not fit the arguments (a caller's mistake: nothing is called).
    virtual bool callStaticVoid(const std::string& cls, const std::string& method,
                                const std::string& signature, const std::vector<HostArg>& args) = 0;
    // Calls a static boolean method; `found` tells whether the method existed and was called.
    // Answers false when it was not, or when the method threw.
    virtual bool callStaticBool(const std::string& cls, const std::string& method,
                                const std::string& signature, const std::vector<HostArg>& args,
                                bool& found) = 0;
    // Calls a static method returning a String; "" when it is missing, threw or answered null.
    virtual std::string callStaticString(const std::string& cls, const std::string& method,
                                         const std::string& signature, const std::vector<HostArg>& args,
                                         bool& found) = 0;

    static HostCalls& current();
    // Installs the implementation used by the module (not owned); null restores the recorder.
    static void install(HostCalls* calls);
};

// Records every call that reached an existing method. Boolean and string methods answer from
// `answers` and `textAnswers` ("cls.method" -> value); a missing entry is a method that does not
// exist. Void methods exist unless listed in `missingVoidMethods`. Signatures are checked as the
// JNI implementation checks them.
class RecordingHostCalls : public HostCalls {
public:
    struct Call {
        std::string cls, method, signature;
        std::vector<HostArg> args;
    };
    bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args) override;
    bool callStaticBool(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args, bool& found) override;
    std::string callStaticString(const std::string& cls, const std::string& method,
                                 const std::string& signature, const std::vector<HostArg>& args,
                                 bool& found) override;
    void clear() { calls.clear(); }

    std::vector<Call> calls;
    std::map<std::string, bool> answers;
    std::map<std::string, std::string> textAnswers;
    std::vector<std::string> missingVoidMethods;  // "cls.method" entries that do not exist
};

}  // namespace eng
