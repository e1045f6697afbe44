#pragma once

#include <memory>
#include <string>

#include "engine/http/HttpClient.h"

namespace engine {

struct HttpOptions {
    long connectTimeoutMs = 4000;
    // The whole request, connect included; a server that never answers ends here.
    long totalTimeoutMs = 8000;
    long maxRedirects = 3;
    // A probe needs no big answers; larger ones fail rather than fill memory.
    long maxBodyBytes = 1L << 20;
};

// GET with libcurl on one worker thread that runs all transfers at once.
// TLS peer and host are verified; no signals are used. Answers are posted to
// mainThread(); after shutdown() none is delivered, even one already queued.
class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(HttpOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    using HttpClient::get;
    void get(const std::string& url, Callback onAnswer) override;
    // Aborts what is running at once and joins the worker. Call it from the
    // thread that calls get().
    void shutdown() override;

  private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
