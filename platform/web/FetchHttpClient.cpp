#include "platform/web/FetchHttpClient.h"

#include <emscripten.h>

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace {

FetchHttpClient* live = nullptr;  // the one the page answers

// The body is read only up to a mebibyte: a probe needs no more.
EM_JS(void, pageFetch, (int id, const char* url, int timeoutMs), {
    const answer = (status, error, body) = > {
        if (Module["_pinwheel_fetch_answered"])
            Module.ccall("pinwheel_fetch_answered", null,
                         [ "number", "number", "string", "string" ], [ id, status, error, body ]);
    };
    const abort = new AbortController();
    const timer = setTimeout(() = > abort.abort(), timeoutMs);
    fetch(UTF8ToString(url), {signal : abort.signal, cache : "no-store"})
        .then(response =
                  > response.text().then(text = >
                                                {
                                                    clearTimeout(timer);
                                                    answer(response.status,
                                                           response.ok ? "" : response.statusText,
                                                           text.substring(0, 1 << 20));
                                                }))
        .catch(error = > {
            clearTimeout(timer);
            answer(0, "no connection (" + error.name + ")", "");
        });
});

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
    if (live == this) live = nullptr;
}

void FetchHttpClient::get(const std::string& url, Callback onAnswer) {
    if (!*open_) return;
    const int id = next_++;
    waiting_[id] = std::move(onAnswer);
    pageFetch(id, url.c_str(), static_cast<int>(timeoutMs_));
}

void FetchHttpClient::shutdown() {
    *open_ = false;
    waiting_.clear();
}

void FetchHttpClient::answered(int id, int status, const std::string& error, std::string body) {
    auto it = waiting_.find(id);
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
