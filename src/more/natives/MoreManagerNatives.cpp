// MoreManagerNatives.cpp: the catalogue's natives exported to the host class
// com.tavelin.util.MoreManager; they turn Java values into C++ and hand them to MoreManager.
#include <jni.h>

#include <string>

#include "engine/platform/JniEnv.h"
#include "more/MoreManager.h"

extern "C" {

// The Java VM finds this function by its exported name, built from package, class and method, so a
// rename on either side breaks the call. An unrecognised system or image type ends it before the
// manager is touched.
JNIEXPORT void JNICALL Java_com_tavelin_util_MoreManager_NativeMoreSet(JNIEnv* env, jclass, jstring os,
                                                                       jstring imageType, jstring country,
                                                                       jstring packageId, jstring reserved,
                                                                       jboolean screen, jint noAutoShow) {
    if (!os || !imageType || !packageId || !reserved) return;
    std::string osText = eng::JniEnv::toUtf8(env, os);
    std::string typeText = eng::JniEnv::toUtf8(env, imageType);
    TAVE_OS platform;
    // Matching is exact and case-sensitive: "AOS_PACKAGE" goes on, while "aos_package" falls
    // through to the return and no connection is started.
    if (osText == "AOS_PACKAGE")
        platform = TAVE_OS_ANDROID;
    else if (osText == "iOS_APPID")
        platform = TAVE_OS_IOS;
    else
        return;
    TAVE_IMGTYPE type;
    if (typeText == "webp")
        type = TAVE_IMGTYPE_WEBP;
    else if (typeText == "png")
        type = TAVE_IMGTYPE_PNG;
    else
        return;
    std::string package = eng::JniEnv::toUtf8(env, packageId);
    std::string countryText = eng::JniEnv::toUtf8(env, country);
    std::string reservedText = eng::JniEnv::toUtf8(env, reserved);
    // The named strings live until this function returns, which keeps each c_str() pointer valid
    // while connect_cdn runs. A true screen selects TAVE_SCREEN_COL, anything else
    // TAVE_SCREEN_ROW.
    MoreManager::getInstance()->connect_cdn(
        platform, type, screen == JNI_TRUE ? TAVE_SCREEN_COL : TAVE_SCREEN_ROW, package.c_str(),
        countryText.c_str(), reservedText.c_str(), noAutoShow == 1);
}

JNIEXPORT void JNICALL Java_com_tavelin_util_MoreManager_NativeInstallPackage(JNIEnv* env, jclass,
                                                                              jstring packageId) {
    // A null id returns here and leaves the manager's package name as it was.
    if (!packageId) return;
    std::string package = eng::JniEnv::toUtf8(env, packageId);
    MoreManager::getInstance()->setPackagename(package.c_str());
}

}  // extern "C"
