// JniEnv.h: the process's JavaVM, the JNIEnv of the calling thread, and the conversions between
// Java values and UTF-8 text that the bridge needs.
#pragma once

#include <jni.h>

#include <string>

namespace eng {

class JniEnv {
public:
    // The module calls this from JNI_OnLoad; null forgets the VM.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();
    // The calling thread's env. A native thread is attached on first use and detached when it
    // ends. Null when there is no VM or attaching fails.
    static JNIEnv* current();

    // Clears a pending exception; true when one was pending.
    static bool clearException(JNIEnv* env);
    // A new local String from UTF-8 (malformed bytes become U+FFFD, characters beyond the BMP
    // stay whole, unlike NewStringUTF); null on failure, with no exception left pending.
    static jstring newString(JNIEnv* env, const std::string& utf8);
    // The text of a String as UTF-8; "" for null.
    static std::string toUtf8(JNIEnv* env, jstring text);
    // The bytes of a byte[] as they are; "" for null.
    static std::string bytes(JNIEnv* env, jbyteArray array);
};

}  // namespace eng
