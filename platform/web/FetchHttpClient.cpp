/*
 * Sends GET requests through the page's fetch and matches answers to callbacks by number. get
 * keeps the callback under a fresh id, the page answers with that id, and answered queues the
 * callback for the main thread. The shared open flag is read again when the queued call runs, so a
 * shutdown in between drops the answer.
 */
#include "platform/web/FetchHttpClient.h"

#include <emscripten.h>

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "platform/web/PageBridge.h"

namespace {

FetchHttpClient* live = nullptr;  // the one the page answers

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pinwheel_fetch_answered(int id, int status, const char* error,
                                                             const char* body) {
    if (live) live->answered(id, status, error ? error : "", body ? body : "");
}

FetchHttpClient::FetchHttpClient(long timeoutMs) : timeoutMs_(timeoutMs) {
    live = this;
}

FetchHttpClient::~FetchHttpClient() {
    *open_ = false;
    // A newer client may have taken the slot, and it must keep receiving answers.
    if (live == this) live = nullptr;
}

void FetchHttpClient::get(const std::string& url, Callback onAnswer) {
    if (!*open_) return;
    const int id = next_++;
    waiting_[id] = std::move(onAnswer);
    pinwheel_page_fetch(id, url.c_str(), static_cast<int>(timeoutMs_));
}

void FetchHttpClient::shutdown() {
    *open_ = false;
    waiting_.clear();
}

void FetchHttpClient::answered(int id, int status, const std::string& error, std::string body) {
    auto it = waiting_.find(id);
    // Already answered, or cleared by shutdown.
    if (it == waiting_.end()) return;
    Callback onAnswer = std::move(it->second);
    waiting_.erase(it);
    engine::HttpResponse response;
    response.status = status;
    response.succeeded = status >= 200 && status < 300;
    response.error = error;
    response.body = std::move(body);
    if (!response.succeeded) engine::log("http: %s", error.empty() ? "failed" : error.c_str());
    engine::mainThread().post([open = open_, onAnswer = std::move(onAnswer), response] {
        if (*open) onAnswer(response);
    });
}
