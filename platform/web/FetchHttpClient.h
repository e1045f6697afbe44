#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/http/HttpClient.h"

// GET through the page's fetch. A refusal (no network, a cross-origin answer
// the browser keeps from us, a timeout) is a failed answer with no status,
// as curl's is. Answers come from the page's promise callbacks, between
// frames, and are handed to the main thread's queue, so the game sees them
// inside a frame as on every platform; after shutdown() none is delivered.
class FetchHttpClient final : public engine::HttpClient {
  public:
    explicit FetchHttpClient(long timeoutMs = 8000);
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    using HttpClient::get;
    void get(const std::string& url, Callback onAnswer) override;
    void shutdown() override;

    // The page's answer to request `id`.
    void answered(int id, int status, const std::string& error, std::string body);

  private:
    long timeoutMs_;
    std::map<int, Callback> waiting_;
    int next_ = 1;
    // Shared with the answers queued for the main thread, which may outlive us.
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};
