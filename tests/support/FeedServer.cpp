#include "support/FeedServer.h"

#include <fstream>
#include <iterator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace feedtest {

namespace {
void sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return; // the client gave up
        data += n;
        size -= size_t(n);
    }
}
} // namespace

FeedServer::FeedServer() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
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

FeedServer::~FeedServer() {
    stop_ = true;
    if (acceptor_.joinable())
        acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (auto& t : connections)
        t.join();
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

std::string FeedServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void FeedServer::answer(const std::string& path, Answer reply) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(reply);
}

std::vector<std::string> FeedServer::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

bool FeedServer::waitReadable(int fd) const {
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0)
            return true;
    }
    return false;
}

void FeedServer::acceptLoop() {
    while (waitReadable(listenFd_)) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void FeedServer::serve(int fd) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && waitReadable(fd)) {
        char buf[4096];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        request.append(buf, size_t(n));
    }
    size_t start = request.find(' ');
    size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    if (end != std::string::npos) {
        std::string path = request.substr(start + 1, end - start - 1);
        Answer reply{404, "not here"};
        {
            std::lock_guard lock(mutex_);
            paths_.push_back(path);
            if (auto it = answers_.find(path); it != answers_.end())
                reply = it->second;
        }
        if (reply.silent) {
            while (waitReadable(fd)) {
                char buf[256];
                if (::recv(fd, buf, sizeof buf, 0) <= 0)
                    break;
            }
        } else {
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                               " Test\r\nContent-Length: " + std::to_string(reply.body.size()) +
                               "\r\nConnection: close\r\n\r\n";
            sendAll(fd, head.data(), head.size());
            sendAll(fd, reply.body.data(), std::min(reply.sendOnly, reply.body.size()));
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string fixture(const std::string& name) {
    return readBytes(std::string(SKYVANE_FIXTURE_DIR) + "/feed/" + name);
}

std::string feedBody(const std::string& url, const std::string& icon, const std::string& game) {
    std::string body = "{\"url\": \"" + url + "\", \"icon\": \"" + icon + "\"";
    if (!game.empty())
        body += ", \"game\": \"" + game + "\"";
    return body + "}";
}

} // namespace feedtest
