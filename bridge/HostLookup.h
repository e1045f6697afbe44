#pragma once

// The host activity as the bridge sees it: static methods looked up by class
// path and name. Android answers through JNI, the desktop through its own
// stand-in, tests through a recording fake.
class HostLookup {
  public:
    virtual ~HostLookup() = default;

    // Calls the static method `method` with signature "()V". False when the
    // host has no such method (then nothing was called) or the method failed.
    virtual bool callStaticVoid(const char* className, const char* method) = 0;

    // Calls the static method `method` with signature "()F" and stores its
    // answer in *result. False, with *result untouched, when it is missing or
    // failed.
    virtual bool callStaticFloat(const char* className, const char* method, float* result) = 0;
};

// The host every bridge call goes through; not owned. Null puts back the
// default host, which has no methods at all. Installing a host also gives the
// screens' fit routine its way to the host (AdmobHelper::getScale_View).
void setHost(HostLookup* host);
HostLookup& currentHost();
