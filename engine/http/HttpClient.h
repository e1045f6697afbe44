#pragma once

#include <functional>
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
    // Ends outstanding requests within their timeout; later answers are dropped.
    virtual void shutdown() = 0;
};

}  // namespace engine
