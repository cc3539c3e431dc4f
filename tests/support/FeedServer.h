#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the feed tests: fixed answers by path, every
// answer closes its connection, and the paths asked for are kept in order.
#include "support/TestHttpServer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace feedtest {

using Answer = iotest::HttpReply;

class FeedServer {
  public:
    FeedServer();
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    bool listening() const { return server_.listening(); }
    std::string url(const std::string& path) const { return server_.url(path); }
    // Unknown paths answer 404.
    void answer(const std::string& path, Answer reply);
    std::vector<std::string> paths() const;

  private:
    iotest::HttpReply reply(const std::string& path);

    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> paths_;
    iotest::TestHttpServer server_; // last: it stops before what its replies read goes
};

// The bytes of a file, or "" when it cannot be read.
std::string readBytes(const std::string& path);
// The bytes of a picture in tests/fixtures/feed ("icon_a.png", "icon_b.png", "huge.png").
std::string fixture(const std::string& name);

// Where the feed tests serve the feed, and a feed answer naming a page, an icon and (when not
// empty) the promoted game.
inline constexpr const char* kFeedPath = "/kiv_cdn/skv.json";
std::string feedBody(const std::string& url, const std::string& icon, const std::string& game = "");

} // namespace feedtest
