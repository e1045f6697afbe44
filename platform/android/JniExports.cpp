// What the JVM calls in the game besides SDL_main: the load hooks and the host
// activity's native methods.
#include <jni.h>

#include "app/Globals.h"
#include "bridge/NativeMethods.h"
#include "engine/base/Log.h"
#include "platform/android/JniHost.h"

// Native method names follow the host class path chosen at build time, e.g.
// Java_org_pinwheel_carwash_AppActivity_callCppMethod.
#define PINWHEEL_JNI_JOIN2(prefix, name) prefix##name
#define PINWHEEL_JNI_JOIN(prefix, name) PINWHEEL_JNI_JOIN2(prefix, name)
#define PINWHEEL_JNI_METHOD(name) PINWHEEL_JNI_JOIN(PINWHEEL_JNI_PREFIX, name)

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // This thread runs System.loadLibrary, so it sees the app's classes.
    jniHost().start(vm, env, HostActivityClassName);
    setHost(&jniHost());
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    setHost(nullptr);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) jniHost().stop(env);
}

JNIEXPORT void JNICALL PINWHEEL_JNI_METHOD(callCppMethod)(JNIEnv*, jclass) {
    callCppMethod();
}

JNIEXPORT void JNICALL PINWHEEL_JNI_METHOD(TimerStart)(JNIEnv*, jclass) {
    TimerStart();
}

JNIEXPORT void JNICALL PINWHEEL_JNI_METHOD(setGrownUpGate)(JNIEnv*, jclass, jboolean on) {
    setGrownUpGate(on == JNI_TRUE);
}

}  // extern "C"
