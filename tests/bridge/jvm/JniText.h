#pragma once

#include <jni.h>

#include <string>

namespace jni_probe {

// A Java string as UTF-8; empty when the JVM cannot give its characters.
inline std::string text(JNIEnv* env, jstring s) {
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

}  // namespace jni_probe
