#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 and a free port, one thread per connection, for testing
// the HTTP client and the feed against real sockets. Every answer closes its connection.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace iotest {

struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<std::string> headers;    // extra lines such as "Location: /next"
    bool chunked = false;                // no Content-Length; the body in chunks
    bool silent = false;                 // read the request, then never answer
    size_t sendOnly = std::string::npos; // announce the whole body, send only this many bytes
};

class TestHttpServer {
  public:
    using Handler = std::function<HttpReply(const std::string& path)>;
    explicit TestHttpServer(Handler handler);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool listening() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int requestsSeen() const { return requests_; }

  private:
    void acceptLoop();
    void serve(int fd);
    bool waitReadable(int fd) const; // false once the server stops

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

} // namespace iotest
