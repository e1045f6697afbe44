#pragma once

#include <jni.h>

#include <atomic>
#include <mutex>
#include <string>

#include "bridge/HostLookup.h"

// The host lookup over JNI. Any thread may call: one the JVM does not know is
// attached on demand and detached when it ends. The host class is resolved on
// a Java thread and kept as a global reference, because FindClass on a natively
// attached thread only sees the system classes, not the app's.
class JniHost : public HostLookup {
  public:
    // On a Java thread (JNI_OnLoad): keeps the VM and resolves className
    // through the class loader of that thread's caller.
    void start(JavaVM* vm, JNIEnv* env, const char* className);
    // Retries the class on another Java thread if start() could not see it.
    void resolveHostClass(JNIEnv* env);
    void stop(JNIEnv* env);

    bool callStaticVoid(const char* className, const char* method) override;
    bool callStaticFloat(const char* className, const char* method, float* result) override;

    // This thread's environment, attaching the thread if needed; null without a VM.
    JNIEnv* currentEnv();

  private:
    template <typename Invoke>
    bool call(const char* className, const char* method, const char* signature, Invoke invoke);

    std::atomic<JavaVM*> vm_{nullptr};
    std::mutex classMutex_;
    std::string hostClassName_;
    std::atomic<jclass> hostClass_{nullptr};  // global reference
};

// The one JNI host of the process.
JniHost& jniHost();
