# JNI for a cross build: the module only includes jni.h (the JVM hands it everything at run time, so
# no libjvm is linked). The JDK's jni.h and linux/jni_md.h are the same for every Linux processor
# (jlong follows _LP64), so the build machine's JDK headers serve any target.
find_path(DRELVAN_JNI_INCLUDE_DIR jni.h
    HINTS "$ENV{JAVA_HOME}/include"
    PATHS /usr/lib/jvm/default-java/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(NOT EXISTS ${DRELVAN_JNI_INCLUDE_DIR}/linux/jni_md.h)
    message(FATAL_ERROR "no linux/jni_md.h beside ${DRELVAN_JNI_INCLUDE_DIR}/jni.h")
endif()
add_library(JNI::JNI INTERFACE IMPORTED)
set_target_properties(JNI::JNI PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
    "${DRELVAN_JNI_INCLUDE_DIR};${DRELVAN_JNI_INCLUDE_DIR}/linux")
