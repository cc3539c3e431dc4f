/*
 * The constructor opens a listening socket and starts the accept thread, which gives each
 * connection to serve() on a thread of its own. serve() reads up to the blank line that ends the
 * request head, asks the handler for a reply by path and writes it out. The threads wait for input
 * in waitReadable(), which watches stop_, and that is how the destructor gets them out of a wait.
 * Since the handler runs on the connection threads, it can be called from several at once.
 */
#include "support/TestHttpServer.h"

#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace iotest {
namespace {

void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return; without it SIGPIPE would by default end the
        // whole test process.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return; // the client gave up; fine for a test server
        sent += size_t(n);
    }
}

std::string hex(size_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%zx", n);
    return buf;
}

} // namespace

TestHttpServer::TestHttpServer(Handler handler) : handler_(std::move(handler)) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0; // the kernel picks a free port
    socklen_t len = sizeof addr;
    // getsockname() has to follow bind(): it overwrites addr with the port the kernel chose. If a
    // step fails, listenFd_ stays -1, listening() is false and no thread starts.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 16) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

// The order matters: once the acceptor is joined nothing can add to connections_, so the loop
// below joins every connection thread. The socket is closed last because the acceptor polls it.
TestHttpServer::~TestHttpServer() {
    stop_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : connections_)
        t.join();
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool TestHttpServer::waitReadable(int fd) const {
    while (!stop_) {
        // The 20 ms timeout is how often a waiting thread looks at stop_ again.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0)
            return true;
    }
    return false;
}

void TestHttpServer::acceptLoop() {
    while (waitReadable(listenFd_)) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void TestHttpServer::serve(int fd) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && waitReadable(fd)) {
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        request.append(buf, size_t(n));
    }
    // "GET /path HTTP/1.1"
    auto start = request.find(' ');
    auto end = start == std::string::npos ? start : request.find(' ', start + 1);
    if (end != std::string::npos) {
        ++requests_;
        HttpReply reply = handler_(request.substr(start + 1, end - start - 1));
        if (reply.silent) {
            while (waitReadable(fd)) {
                char buf[256];
                if (::recv(fd, buf, sizeof buf, 0) <= 0)
                    break; // the client hung up
            }
        } else {
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
            for (const auto& h : reply.headers)
                head += h + "\r\n";
            // The length announced is that of the whole body even when sendOnly cuts it: with a
            // 10-byte body and sendOnly 4 the client is promised 10 bytes, gets 4 and then sees
            // the connection close.
            head += reply.chunked ? "Transfer-Encoding: chunked\r\n"
                                  : "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            sendAll(fd, head);
            if (!reply.chunked) {
                sendAll(fd, reply.body.substr(0, reply.sendOnly));
            } else {
                // A body of 2500 bytes goes out as chunks headed 3e8, 3e8 and 1f4 (1000, 1000 and
                // 500 in hexadecimal). An empty body sends just the closing zero chunk.
                for (size_t at = 0; at < reply.body.size(); at += 1000) {
                    std::string piece = reply.body.substr(at, 1000);
                    sendAll(fd, hex(piece.size()) + "\r\n" + piece + "\r\n");
                }
                sendAll(fd, "0\r\n\r\n");
            }
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

} // namespace iotest
