#include "support/FeedServer.h"

#include <fstream>
#include <iterator>

namespace feedtest {

FeedServer::FeedServer() : server_([this](const std::string& path) { return reply(path); }) {}

FeedServer::~FeedServer() = default;

void FeedServer::answer(const std::string& path, Answer reply) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(reply);
}

std::vector<std::string> FeedServer::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

iotest::HttpReply FeedServer::reply(const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_.push_back(path);
    auto it = answers_.find(path);
    return it != answers_.end() ? it->second : Answer{404, "not here"};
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
