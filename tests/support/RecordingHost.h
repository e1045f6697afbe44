#pragma once

#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "bridge/HostLookup.h"

// One host method the bridge reached.
struct HostCall {
    std::string className;
    std::string method;
    std::string signature;  // "()V" or "()F"

    bool operator==(const HostCall& other) const {
        return className == other.className && method == other.method &&
               signature == other.signature;
    }
    friend std::ostream& operator<<(std::ostream& out, const HostCall& call) {
        return out << call.className << "." << call.method << call.signature;
    }
};

// A host that records every call it answers. It installs itself for as long as
// it lives. Methods named missing are absent: the lookup fails, nothing is
// recorded. "getScaleLevel" answers scaleLevel (1.0, i.e. no factor, at first).
class RecordingHost : public HostLookup {
  public:
    RecordingHost() { setHost(this); }
    ~RecordingHost() override { setHost(nullptr); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    bool callStaticVoid(const char* className, const char* method) override {
        return record(className, method, "()V");
    }
    bool callStaticFloat(const char* className, const char* method, float* result) override {
        if (!record(className, method, "()F")) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        *result = scaleLevel_;
        return true;
    }

    void setMissing(const std::string& method) {
        std::lock_guard<std::mutex> lock(mutex_);
        missing_.insert(method);
    }
    void setScaleLevel(float level) {
        std::lock_guard<std::mutex> lock(mutex_);
        scaleLevel_ = level;
    }
    std::vector<HostCall> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // How many calls reached `method`.
    int count(const std::string& method) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const HostCall& call : calls_) n += call.method == method;
        return n;
    }
    // The methods of the calls, in order.
    std::vector<std::string> methods() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const HostCall& call : calls_) out.push_back(call.method);
        return out;
    }
    // Every lookup, found or not, as "method()V".
    std::vector<std::string> lookups() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lookups_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
        lookups_.clear();
    }

  private:
    bool record(const char* className, const char* method, const char* signature) {
        std::lock_guard<std::mutex> lock(mutex_);
        lookups_.push_back(std::string(method) + signature);
        if (missing_.count(method)) return false;
        calls_.push_back({className, method, signature});
        return true;
    }

    mutable std::mutex mutex_;
    std::set<std::string> missing_;
    float scaleLevel_ = 1.0f;
    std::vector<HostCall> calls_;
    std::vector<std::string> lookups_;
};
