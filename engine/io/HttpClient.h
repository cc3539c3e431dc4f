#pragma once
// HTTP GET on a worker thread (libcurl); replies come back on the main thread through
// MainThreadQueue. Only http and https, at most 3 redirects, bounded time and body size.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    std::string tag;
    std::string url;
    long responseCode = 0;     // 0 when no HTTP answer arrived
    bool succeeded = false;    // transfer completed (any status code)
    std::string error;         // why it failed, when it did
    std::vector<uint8_t> data; // the body (empty on failure)
};

struct HttpRequest {
    std::string url;
    std::string tag;
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 30;
    size_t maxBodyBytes = 1 << 20; // a larger body fails the request
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;
    static HttpClient& getInstance();

    // Queues the request. `callback` runs on the main thread once (success or failure).
    // A url that is not http:// or https:// fails at once (still through the callback).
    void send(const HttpRequest& request, Callback callback);

    // Requests sent whose reply has not yet been posted to the main thread.
    size_t requestsInFlight() const;
    // Blocks until every request sent has its reply posted (true), or the time is up (false).
    // The headless harness uses it so replies land on a frame that does not depend on the
    // machine's load.
    bool waitUntilIdle(double maxSeconds);

    // Waits for the worker to finish what it has (for orderly shutdown).
    void shutdown();
    ~HttpClient();

  private:
    HttpClient();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
