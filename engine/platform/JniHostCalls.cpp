// JniHostCalls.cpp: static method lookup, argument conversion by signature, exception hygiene.
#include "engine/platform/JniHostCalls.h"

#include <vector>

#include "engine/platform/JniEnv.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {

const char kLogTag[] = "jni";

// Local references made for one call, deleted when it ends whatever path it takes.
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    ~LocalRefs() {
        for (jobject ref : refs_) env_->DeleteLocalRef(ref);
    }
    void keep(jobject ref) {
        if (ref) refs_.push_back(ref);
    }

private:
    JNIEnv* env_;
    std::vector<jobject> refs_;
};

// Looks the method up and calls `invoke(env, cls, method, args)`; false when anything is missing.
template <typename Invoke>
bool callStatic(char result, const std::string& clsName, const std::string& methodName,
                const std::string& signature, const std::vector<HostArg>& args, Invoke invoke) {
    HostSignature parsed;
    // Checked before any JNI call: the values travel in an untyped union, and a signature that
    // disagrees with them would make the method read the wrong member.
    if (!HostSignature::parse(signature, parsed) || parsed.result != result || !parsed.accepts(args)) {
        logWarning(kLogTag, "%s.%s: signature %s does not fit the call", clsName.c_str(), methodName.c_str(),
                   signature.c_str());
        return false;
    }
    JNIEnv* env = JniEnv::current();
    if (!env) return false;
    // Whatever an earlier caller left pending would make every call below undefined.
    JniEnv::clearException(env);
    LocalRefs refs(env);
    jclass cls = env->FindClass(clsName.c_str());
    // clearException stands first so that it runs even when the class is null; the exception from
    // a failed lookup must not stay pending.
    if (JniEnv::clearException(env) || !cls) return false;
    refs.keep(cls);
    // This can throw for a missing method and also when the class's static initializer fails; both
    // end as "not found".
    jmethodID method = env->GetStaticMethodID(cls, methodName.c_str(), signature.c_str());
    if (JniEnv::clearException(env) || !method) return false;

    // One value per argument, in order. The kind picks the union member, and `accepts` has already
    // matched it to the signature.
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        switch (args[i].kind) {
            case HostArg::Kind::Int:
                values[i].i = args[i].i;
                break;
            case HostArg::Kind::Bool:
                values[i].z = args[i].b ? JNI_TRUE : JNI_FALSE;
                break;
            case HostArg::Kind::String: {
                jstring text = JniEnv::newString(env, args[i].s);
                // The method has not been called yet, so this counts as not called; strings made
                // for earlier arguments are released by `refs`.
                if (!text) return false;
                refs.keep(text);
                values[i].l = text;
                break;
            }
        }
    }
    // `invoke` may leave an exception pending, since the check below clears and logs it.
    invoke(env, cls, method, values.data());
    if (JniEnv::clearException(env)) {
        logWarning(kLogTag, "%s.%s threw", clsName.c_str(), methodName.c_str());
    }
    // True even when the method threw: the result says that it was found and called, not that it
    // succeeded.
    return true;
}

}  // namespace

bool JniHostCalls::callStaticVoid(const std::string& cls, const std::string& method,
                                  const std::string& signature, const std::vector<HostArg>& args) {
    return callStatic(
        'V', cls, method, signature, args,
        [](JNIEnv* env, jclass c, jmethodID m, const jvalue* v) { env->CallStaticVoidMethodA(c, m, v); });
}

bool JniHostCalls::callStaticBool(const std::string& cls, const std::string& method,
                                  const std::string& signature, const std::vector<HostArg>& args,
                                  bool& found) {
    // Keeps its value when the lookup fails and the lambda does not run.
    bool answer = false;
    found = callStatic('Z', cls, method, signature, args,
                       [&](JNIEnv* env, jclass c, jmethodID m, const jvalue* v) {
                           jboolean value = env->CallStaticBooleanMethodA(c, m, v);
                           // After an exception the returned value means nothing, so it is
                           // ignored. ExceptionCheck leaves the exception in place for callStatic
                           // to report.
                           answer = !env->ExceptionCheck() && value == JNI_TRUE;
                       });
    return answer;
}

std::string JniHostCalls::callStaticString(const std::string& cls, const std::string& method,
                                           const std::string& signature, const std::vector<HostArg>& args,
                                           bool& found) {
    std::string answer;
    found = callStatic('S', cls, method, signature, args,
                       [&](JNIEnv* env, jclass c, jmethodID m, const jvalue* v) {
                           auto text = static_cast<jstring>(env->CallStaticObjectMethodA(c, m, v));
                           // Leaves before touching `text`, which holds no usable result after an
                           // exception; `answer` stays empty.
                           if (env->ExceptionCheck()) return;
                           answer = JniEnv::toUtf8(env, text);
                           // The returned reference is not in callStatic's LocalRefs, so it is
                           // released here once its text has been copied. A null String gives ""
                           // with `found` still true.
                           if (text) env->DeleteLocalRef(text);
                       });
    return answer;
}

}  // namespace eng
