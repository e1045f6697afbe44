#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpResponse {
    bool succeeded = false;  // a 2xx answer arrived
    long status = 0;         // HTTP status, 0 when no answer came
    std::string error;       // why it failed, when it did
    std::string body;
};

// Asynchronous GET. The answer is delivered on the main thread inside the
// frame loop (through mainThread()), never on the worker.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    using Callback = std::function<void(const HttpResponse& response)>;
    virtual void get(const std::string& url, Callback onAnswer) = 0;
    // The same, for an answer that must not outlive its requester (a node's
    // lifeToken()): when the token has expired by delivery it is dropped
    // without calling onAnswer. Subclasses add `using HttpClient::get;`.
    void get(const std::string& url, std::weak_ptr<void> requester, Callback onAnswer) {
        get(url, [requester = std::move(requester),
                  onAnswer = std::move(onAnswer)](const HttpResponse& response) {
            if (auto alive = requester.lock()) onAnswer(response);
        });
    }
    // Ends outstanding requests within their timeout; later answers are dropped.
    virtual void shutdown() = 0;
};

}  // namespace engine
