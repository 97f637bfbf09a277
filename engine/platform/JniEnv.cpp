// JniEnv.cpp: per-thread env lookup with attach-on-demand, and text conversions.
#include "engine/platform/JniEnv.h"

#include <atomic>

#include "engine/platform/Utf8.h"

namespace eng {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
const char kThreadName[] = "drelvan-native";

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches the threads we attached when they end; the JVM would otherwise wait for them forever.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// `vm` stays null in threads that were not attached here, so their end does not detach them.
thread_local Attachment t_attachment;

}  // namespace

void JniEnv::setJavaVM(JavaVM* vm) { g_vm = vm; }

JavaVM* JniEnv::javaVM() { return g_vm; }

JNIEnv* JniEnv::current() {
    JavaVM* vm = g_vm;
    if (!vm) return nullptr;
    void* env = nullptr;
    // JNI_OK covers Java threads as well as native ones attached earlier, so attaching happens
    // once per thread.
    jint state = vm->GetEnv(&env, kJniVersion);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    // Any other state, such as an unsupported version, would not be cured by attaching.
    if (state != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>(kThreadName), nullptr};
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args) != JNI_OK) return nullptr;
    // Set only after a successful attach; from here the destructor detaches this thread when it
    // ends.
    t_attachment.vm = vm;
    return attached;
}

// Most JNI functions must not be called while an exception is pending, so callers run this right
// after a call that can throw.
bool JniEnv::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jstring JniEnv::newString(JNIEnv* env, const std::string& utf8) {
    std::u16string units = utf8::toUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 unit");
    // The length is passed explicitly, so text with embedded zero characters is not cut short.
    jstring text =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env)) return nullptr;
    return text;
}

std::string JniEnv::toUtf8(JNIEnv* env, jstring text) {
    if (!text) return "";
    jsize length = env->GetStringLength(text);
    // The length counts UTF-16 units, so a character beyond the BMP takes two places.
    // GetStringRegion copies into this buffer, leaving nothing to release.
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearException(env)) return "";
    return utf8::fromUtf16(units.data(), units.size());
}

// The bytes are copied without any text conversion, so they need not be valid UTF-8.
std::string JniEnv::bytes(JNIEnv* env, jbyteArray array) {
    if (!array) return "";
    jsize length = env->GetArrayLength(array);
    std::string out(static_cast<std::size_t>(length), '\0');
    env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(out.data()));
    if (clearException(env)) return "";
    return out;
}

}  // namespace eng
