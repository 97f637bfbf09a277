// HostCalls.cpp: the installed host seam, signature checks and the recorder.
#include "engine/platform/HostCalls.h"

#include <algorithm>
#include <atomic>

namespace eng {
namespace {

const char kStringType[] = "Ljava/lang/String;";

// Atomic because install and current may run on different threads. The pointer is not owned, so
// the object must outlive its use here.
std::atomic<HostCalls*> g_installed{nullptr};

// Built on first use and shared by callers that find no installed host.
RecordingHostCalls& fallbackRecorder() {
    static RecordingHostCalls recorder;
    return recorder;
}

// Reads one type at `pos`: 'I', 'Z', 'V' or 'S' (java.lang.String); 0 for any other.
char readType(const std::string& text, std::size_t& pos) {
    if (pos >= text.size()) return 0;
    char c = text[pos];
    if (c == 'I' || c == 'Z' || c == 'V') {
        ++pos;
        return c;
    }
    std::size_t length = sizeof kStringType - 1;
    if (text.compare(pos, length, kStringType) == 0) {
        pos += length;
        return 'S';
    }
    return 0;
}

std::string methodKey(const std::string& cls, const std::string& method) { return cls + "." + method; }

// The common check of the recorder's three call methods: the text parses, the result is the
// expected one and the arguments match.
bool fits(char result, const std::string& signature, const std::vector<HostArg>& args) {
    HostSignature parsed;
    return HostSignature::parse(signature, parsed) && parsed.result == result && parsed.accepts(args);
}

}  // namespace

// For "(ILjava/lang/String;)V" the loop takes Int at 1 and String at 2, stops at ')' at 20, and
// reads V at 21, ending at the full length of 22. `out` is reset first but may hold some
// parameters after a failure, so use it only when the answer is true.
bool HostSignature::parse(const std::string& signature, HostSignature& out) {
    out = HostSignature{};
    std::size_t pos = 0;
    if (signature.empty() || signature[pos++] != '(') return false;
    while (pos < signature.size() && signature[pos] != ')') {
        switch (readType(signature, pos)) {
            case 'I':
                out.params.push_back(HostArg::Kind::Int);
                break;
            case 'Z':
                out.params.push_back(HostArg::Kind::Bool);
                break;
            case 'S':
                out.params.push_back(HostArg::Kind::String);
                break;
            // Reached for unknown types and also for V, which is valid as a result but not as a
            // parameter.
            default:
                return false;
        }
    }
    // The text ended without a closing parenthesis.
    if (pos >= signature.size()) return false;
    ++pos;
    out.result = readType(signature, pos);
    // The position test rejects trailing text, as in "()VV".
    return out.result != 0 && pos == signature.size();
}

bool HostSignature::accepts(const std::vector<HostArg>& args) const {
    // With both end iterators given, equal also compares the lengths, so a missing or extra
    // argument is refused.
    return std::equal(params.begin(), params.end(), args.begin(), args.end(),
                      [](HostArg::Kind kind, const HostArg& arg) { return kind == arg.kind; });
}

HostCalls& HostCalls::current() {
    // Loaded once, so the null test and the returned reference use the same pointer even if
    // install runs in between.
    HostCalls* installed = g_installed.load();
    return installed ? *installed : fallbackRecorder();
}

void HostCalls::install(HostCalls* calls) { g_installed = calls; }

bool RecordingHostCalls::callStaticVoid(const std::string& cls, const std::string& method,
                                        const std::string& signature, const std::vector<HostArg>& args) {
    if (!fits('V', signature, args)) return false;
    const std::string key = methodKey(cls, method);
    if (std::find(missingVoidMethods.begin(), missingVoidMethods.end(), key) != missingVoidMethods.end())
        return false;
    calls.push_back({cls, method, signature, args});
    return true;
}

bool RecordingHostCalls::callStaticBool(const std::string& cls, const std::string& method,
                                        const std::string& signature, const std::vector<HostArg>& args,
                                        bool& found) {
    // Uses find because operator[] would add the entry and so make a missing method exist.
    auto it = answers.find(methodKey(cls, method));
    found = it != answers.end() && fits('Z', signature, args);
    if (!found) return false;
    calls.push_back({cls, method, signature, args});
    return it->second;
}

std::string RecordingHostCalls::callStaticString(const std::string& cls, const std::string& method,
                                                 const std::string& signature,
                                                 const std::vector<HostArg>& args, bool& found) {
    auto it = textAnswers.find(methodKey(cls, method));
    // `found` separates a method that answers "" from one that does not exist.
    found = it != textAnswers.end() && fits('S', signature, args);
    if (!found) return "";
    calls.push_back({cls, method, signature, args});
    return it->second;
}

}  // namespace eng
