// Test-only entry points for the JVM bridge test (class pinwheel.jvmtest.Probe).
// Linked against pinwheel_jni, so it sees the same game state as the host's
// native methods. Named .cc to stay out of the gtest executable's sources.
#include <jni.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "JniText.h"
#include "app/GameApp.h"
#include "app/Globals.h"
#include "bridge/AdmobHelper.h"
#include "bridge/HostLookup.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/core/Services.h"
#include "engine/store/KeyValueStore.h"

namespace {

struct BridgeMethod {
    const char* name;
    void (*call)();
};

const BridgeMethod kBridgeMethods[] = {
    {"getScale_View", &AdmobHelper::getScale_View},
    {"showAdFullScreen", &AdmobHelper::showAdFullScreen},
    {"AppLovin_FullAd", &AdmobHelper::AppLovin_FullAd},
    {"showVideo", &AdmobHelper::showVideo},
    {"exitDialog", &AdmobHelper::exitDialog},
    {"shareApp", &AdmobHelper::shareApp},
    {"rateUs", &AdmobHelper::rateUs},
    {"moreGames", &AdmobHelper::moreGames},
    {"game1_link", &AdmobHelper::game1_link},
    {"game2_link", &AdmobHelper::game2_link},
    {"game3_link", &AdmobHelper::game3_link},
    {"game4_link", &AdmobHelper::game4_link},
};

void (*bridgeMethod(const std::string& name))() {
    for (const BridgeMethod& m : kBridgeMethods) {
        if (name == m.name) return m.call;
    }
    return nullptr;
}

using jni_probe::text;

std::vector<std::string> texts(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    for (jsize i = 0, n = env->GetArrayLength(array); i < n; ++i) {
        auto item = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(text(env, item));
        env->DeleteLocalRef(item);
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// The environment of a thread the JVM attached for us, or null.
JNIEnv* envOf(JavaVM* vm) {
    JNIEnv* env = nullptr;
    return vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK ? env : nullptr;
}

JavaVM* vmOf(JNIEnv* env) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    return vm;
}

engine::MemoryStore* memoryStore = nullptr;
// Never deleted: a static destructor would run after the log's own at exit.
engine::LogCapture* capture = nullptr;

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_Probe_markMainThread(JNIEnv*, jclass) {
    engine::markMainThread();
}

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_Probe_drainMainThread(JNIEnv*, jclass) {
    engine::mainThread().drain();
}

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_Probe_useMemoryStore(JNIEnv*, jclass) {
    auto store = std::make_unique<engine::MemoryStore>();
    memoryStore = store.get();
    engine::setStore(std::move(store));
}

JNIEXPORT jstring JNICALL Java_pinwheel_jvmtest_Probe_journal(JNIEnv* env, jclass) {
    return env->NewStringUTF(memoryStore ? joined(memoryStore->journal(), ",").c_str() : "");
}

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_Probe_clearJournal(JNIEnv*, jclass) {
    if (memoryStore) memoryStore->clearJournal();
}

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_Probe_setVideo(JNIEnv*, jclass, jint car, jint value) {
    if (int32_t* video = freeCarVideo(car)) *video = value;
}

JNIEXPORT jfloat JNICALL Java_pinwheel_jvmtest_Probe_scaleView(JNIEnv*, jclass) {
    return scale_view;
}

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_Probe_setScaleView(JNIEnv*, jclass, jfloat value) {
    scale_view = value;
}

JNIEXPORT void JNICALL Java_pinwheel_jvmtest_Probe_startLogCapture(JNIEnv*, jclass) {
    if (!capture) capture = new engine::LogCapture();
}

JNIEXPORT jstring JNICALL Java_pinwheel_jvmtest_Probe_logLines(JNIEnv* env, jclass) {
    return env->NewStringUTF(capture ? joined(capture->lines(), "\n").c_str() : "");
}

JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_Probe_gameAppCreated(JNIEnv*, jclass) {
    return GameApp::instance() != nullptr;
}

// Runs one bridge method on this (Java) thread. True if an exception is
// pending afterwards; it is left pending so that Java sees it too.
JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_Probe_callBridge(JNIEnv* env, jclass,
                                                                  jstring name) {
    void (*call)() = bridgeMethod(text(env, name));
    if (!call) {
        env->ThrowNew(env->FindClass("java/lang/IllegalArgumentException"),
                      "no such bridge method");
        return JNI_TRUE;
    }
    call();
    return env->ExceptionCheck();
}

// Runs the named bridge methods `repeat` times on a new native thread. True if
// an exception was left pending on that thread after any call.
JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_Probe_callBridgeOnNativeThread(JNIEnv* env, jclass,
                                                                                jobjectArray names,
                                                                                jint repeat) {
    std::vector<void (*)()> calls;
    for (const std::string& name : texts(env, names)) calls.push_back(bridgeMethod(name));
    JavaVM* vm = vmOf(env);
    bool pending = false;
    std::thread worker([&] {
        for (jint i = 0; i < repeat; ++i) {
            for (auto call : calls) {
                if (call) call();
                JNIEnv* attached = envOf(vm);
                if (attached && attached->ExceptionCheck()) pending = true;
            }
        }
    });
    worker.join();
    return pending;
}

// Makes `total` bridge calls, the named methods in turn, on this thread
// without returning to Java in between: a local reference left behind by any
// call piles up here and trips -Xcheck:jni. True if an exception was pending
// after any call.
JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_Probe_callBridgeWithoutReturning(
    JNIEnv* env, jclass, jobjectArray names, jint total) {
    std::vector<void (*)()> calls;
    for (const std::string& name : texts(env, names)) calls.push_back(bridgeMethod(name));
    if (calls.empty()) return JNI_FALSE;
    bool pending = false;
    for (jint i = 0; i < total; ++i) {
        if (auto call = calls[static_cast<size_t>(i) % calls.size()]) call();
        pending = pending || env->ExceptionCheck();
    }
    return pending;
}

// Starts `threads` native threads, `together` at a time, each calling every
// named method once and ending; the number that saw an exception pending.
JNIEXPORT jint JNICALL Java_pinwheel_jvmtest_Probe_callBridgeOnManyNativeThreads(
    JNIEnv* env, jclass, jobjectArray names, jint threads, jint together) {
    std::vector<void (*)()> calls;
    for (const std::string& name : texts(env, names)) calls.push_back(bridgeMethod(name));
    JavaVM* vm = vmOf(env);
    std::atomic<int> pending{0};
    for (jint started = 0; started < threads;) {
        std::vector<std::thread> batch;
        for (jint i = 0; i < together && started < threads; ++i, ++started) {
            batch.emplace_back([&] {
                for (auto call : calls) {
                    if (call) call();
                    JNIEnv* attached = envOf(vm);
                    if (attached && attached->ExceptionCheck()) ++pending;
                }
            });
        }
        for (std::thread& t : batch) t.join();
    }
    return pending.load();
}

JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_Probe_lookupVoid(JNIEnv* env, jclass,
                                                                  jstring className,
                                                                  jstring method) {
    return currentHost().callStaticVoid(text(env, className).c_str(), text(env, method).c_str());
}

// NaN when the lookup fails.
JNIEXPORT jfloat JNICALL Java_pinwheel_jvmtest_Probe_lookupFloat(JNIEnv* env, jclass,
                                                                 jstring className,
                                                                 jstring method) {
    float answer = NAN;
    currentHost().callStaticFloat(text(env, className).c_str(), text(env, method).c_str(), &answer);
    return answer;
}

// Looks a void method up `repeat` times on a new native thread; the number of
// successful calls, or -1 if an exception was ever left pending.
JNIEXPORT jint JNICALL Java_pinwheel_jvmtest_Probe_lookupVoidOnNativeThread(JNIEnv* env, jclass,
                                                                            jstring className,
                                                                            jstring method,
                                                                            jint repeat) {
    std::string cls = text(env, className);
    std::string name = text(env, method);
    JavaVM* vm = vmOf(env);
    jint found = 0;
    std::thread worker([&] {
        for (jint i = 0; i < repeat && found >= 0; ++i) {
            if (currentHost().callStaticVoid(cls.c_str(), name.c_str())) ++found;
            JNIEnv* attached = envOf(vm);
            if (attached && attached->ExceptionCheck()) found = -1;
        }
    });
    worker.join();
    return found;
}

// Whether plain FindClass on a natively attached thread sees the class.
JNIEXPORT jboolean JNICALL Java_pinwheel_jvmtest_Probe_findClassOnNativeThread(JNIEnv* env, jclass,
                                                                               jstring className) {
    std::string cls = text(env, className);
    JavaVM* vm = vmOf(env);
    bool seen = false;
    std::thread worker([&] {
        JNIEnv* own = nullptr;
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&own), nullptr) != JNI_OK) return;
        jclass found = own->FindClass(cls.c_str());
        if (own->ExceptionCheck()) own->ExceptionClear();
        seen = found != nullptr;
        if (found) own->DeleteLocalRef(found);
        vm->DetachCurrentThread();
    });
    worker.join();
    return seen;
}

}  // extern "C"
