/*
 * Finds and calls static Java methods by name from whichever thread the game is on. A call first
 * obtains the thread's JNIEnv, then picks the class (the shared host class or a one-off lookup),
 * then the method, and reports the outcome as a bool, clearing Java exceptions on the way. Calls
 * can succeed only between start() and stop(), because without a VM there is no JNIEnv to work
 * with.
 */
#include "platform/android/JniHost.h"

#include "engine/base/Log.h"

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Detaches a thread we attached when it ends; Java threads never get one.
struct DetachAtThreadEnd {
    JavaVM* vm = nullptr;
    ~DetachAtThreadEnd() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local DetachAtThreadEnd detachAtEnd;

// True if an exception was pending; it is cleared either way.
bool clearException(JNIEnv* env) {
    // JNI allows very few calls while an exception is pending, so lookups and method calls are
    // followed by this before env is used again.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JniHost& jniHost() {
    static JniHost host;
    return host;
}

void JniHost::start(JavaVM* vm, JNIEnv* env, const char* className) {
    {
        std::lock_guard<std::mutex> lock(classMutex_);
        hostClassName_ = className;
    }
    // Published after the name: call() reads the name once it sees the VM.
    vm_.store(vm);
    resolveHostClass(env);
    if (!hostClass_.load()) engine::log("Host class %s not found", className);
}

void JniHost::resolveHostClass(JNIEnv* env) {
    // A cheap check without the lock, repeated under it: another thread may have resolved the
    // class meanwhile, and a second store would leak the first global reference.
    if (hostClass_.load()) return;
    std::lock_guard<std::mutex> lock(classMutex_);
    if (hostClass_.load() || hostClassName_.empty()) return;
    jclass local = env->FindClass(hostClassName_.c_str());
    // On failure hostClass_ stays null, so the next call for the host class tries again.
    if (clearException(env) || !local) return;
    hostClass_.store(static_cast<jclass>(env->NewGlobalRef(local)));
    env->DeleteLocalRef(local);
}

void JniHost::stop(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(classMutex_);
    // exchange() leaves null behind, so a second stop() deletes nothing.
    if (jclass global = hostClass_.exchange(nullptr)) env->DeleteGlobalRef(global);
    vm_.store(nullptr);
}

JNIEnv* JniHost::currentEnv() {
    JavaVM* vm = vm_.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint state = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("pinwheel native"), nullptr};
#ifdef __ANDROID__
    jint attached = vm->AttachCurrentThread(&env, &args);
#else
    jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (attached != JNI_OK) return nullptr;
    // Set only after our own attach, so a thread the JVM already knew is not detached here. Later
    // calls on this thread get JNI_OK from GetEnv and do not attach again.
    detachAtEnd.vm = vm;
    return env;
}

template <typename Invoke>
bool JniHost::call(const char* className, const char* method, const char* signature,
                   Invoke invoke) {
    JNIEnv* env = currentEnv();
    if (!env) return false;

    // The host class comes from the global reference; any other class is
    // found for this call only, through this thread's class loader.
    jclass owned = nullptr;
    jclass cls = nullptr;
    if (hostClassName_ == className) {
        resolveHostClass(env);
        cls = hostClass_.load();
    } else {
        owned = env->FindClass(className);
        if (clearException(env)) owned = nullptr;
        cls = owned;
    }
    if (!cls) return false;

    bool done = false;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (clearException(env) || !id) {
        // The host lacks the method: nothing to call.
    } else {
        invoke(env, cls, id);
        if (clearException(env)) {
            engine::log("Host method %s threw", method);
        } else {
            done = true;
        }
    }
    if (owned) env->DeleteLocalRef(owned);
    return done;
}

bool JniHost::callStaticVoid(const char* className, const char* method) {
    return call(className, method, "()V",
                [](JNIEnv* env, jclass cls, jmethodID id) { env->CallStaticVoidMethod(cls, id); });
}

bool JniHost::callStaticFloat(const char* className, const char* method, float* result) {
    float answer = 0.0f;
    bool done = call(className, method, "()F", [&answer](JNIEnv* env, jclass cls, jmethodID id) {
        answer = env->CallStaticFloatMethod(cls, id);
    });
    // When the call fails or throws, *result keeps the caller's value.
    if (done) *result = answer;
    return done;
}
