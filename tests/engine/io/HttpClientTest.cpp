/*
 * Drives the shared HttpClient against a TestHttpServer whose answers route() picks by path. Most
 * tests build a request with the fixture's request() and pass it to fetch(), which sends it and
 * pumps the main-thread queue until the callback has run, so asynchronous replies read like return
 * values. The client is a singleton that outlives each test, while the server is new for each one,
 * so request counts start from zero.
 */
#include "engine/io/HttpClient.h"
#include "engine/core/MainThreadQueue.h"
#include "support/EngineState.h"

#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainThreadQueue;
using namespace iotest;

namespace {

// Both big routes serve exactly this many bytes, so a limit of kBig - 1 is one byte short and kBig
// is a perfect fit.
constexpr size_t kBig = 5000;

// The last two flags of a reply select a body sent without a length and a request that is left
// unanswered.
HttpReply route(const std::string& path, int port) {
    if (path == "/hello")
        return {200, "hello, world", {}, false, false};
    if (path == "/missing")
        return {404, "no such page", {}, false, false};
    if (path == "/big")
        return {200, std::string(kBig, 'b'), {}, false, false};
    if (path == "/big-chunked")
        return {200, std::string(kBig, 'c'), {}, true, false};
    if (path == "/silent")
        return {200, "", {}, false, true};
    if (path == "/to-ftp")
        return {302,
                "",
                {"Location: ftp://127.0.0.1:" + std::to_string(port) + "/hello"},
                false,
                false};
    // /hop/3 redirects to /hop/2, /hop/1 and /hop/0, which lands: three redirects, four requests.
    if (path.rfind("/hop/", 0) == 0) { // /hop/N redirects N times before landing
        int left = std::stoi(path.substr(5));
        if (left == 0)
            return {200, "landed", {}, false, false};
        return {302, "", {"Location: /hop/" + std::to_string(left - 1)}, false, false};
    }
    return {500, "unexpected path " + path, {}, false, false};
}

struct HttpClientTest : ::testing::Test {
    std::unique_ptr<TestHttpServer> server;
    HttpClient& client = HttpClient::getInstance();

    void SetUp() override {
        // The port is read when a request arrives, not here, because `server` is still null while
        // the constructor runs.
        server = std::make_unique<TestHttpServer>(
            [this](const std::string& path) { return route(path, server->port()); });
        ASSERT_TRUE(server->listening());
    }
    // Before the server goes, so no transfer outlives it.
    void TearDown() override { testsupport::resetEngineState(); }

    // Both timeouts lie well below the 60 seconds of drainUntil, so a stuck transfer ends with the
    // client's own error before the test stops waiting.
    HttpRequest request(const std::string& path, const std::string& tag = "cmd_json") {
        HttpRequest r;
        r.url = server->url(path);
        r.tag = tag;
        r.connectTimeoutSeconds = 5;
        r.totalTimeoutSeconds = 10;
        return r;
    }

    // Drains the main-thread queue, as the Director does each frame, until the reply is in.
    // The bound only keeps a broken client from hanging the suite.
    static void drainUntil(const std::function<bool()>& done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Giving up is silent: the loop just ends, so callers must check afterwards that the
        // condition came true.
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            MainThreadQueue::shared().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Sends one request and returns its reply, checking on the way that the callback runs once, on
    // this thread and not from within send(). The callback writes to locals by reference, so the
    // reply has to arrive before this returns.
    HttpResponse fetch(const HttpRequest& r) {
        std::optional<HttpResponse> reply;
        int calls = 0;
        auto mainThread = std::this_thread::get_id();
        client.send(r, [&](const HttpResponse& response) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "callback off the main thread";
            ++calls;
            reply = response;
        });
        EXPECT_FALSE(reply.has_value()) << "callback ran inside send()";
        drainUntil([&] { return reply.has_value(); });
        // One more drain gives a duplicate callback the chance to run and be counted.
        MainThreadQueue::shared().drain();
        EXPECT_EQ(calls, 1);
        // Without a reply the caller gets a default response, so its own expectations run instead
        // of reading an empty optional.
        return reply.value_or(HttpResponse{});
    }
};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A 404 counts as succeeded: the flag says that an HTTP answer arrived, and responseCode says
// which.
TEST_F(HttpClientTest, DeliversStatusAndBodyForAnyAnswer) {
    struct Case {
        std::string path;
        long code;
        std::string body;
    } cases[] = {{"/hello", 200, "hello, world"}, {"/missing", 404, "no such page"}};
    for (const auto& c : cases) {
        auto r = fetch(request(c.path, "tag" + c.path));
        EXPECT_TRUE(r.succeeded) << c.path << ": " << r.error;
        EXPECT_EQ(r.responseCode, c.code) << c.path;
        EXPECT_EQ(std::string(r.data.begin(), r.data.end()), c.body) << c.path;
        EXPECT_EQ(r.tag, "tag" + c.path);
        EXPECT_EQ(r.url, server->url(c.path));
    }
}

// The limit is inclusive: 5000 bytes pass with a limit of 5000 and fail with 4999, whether or not
// the length is announced.
TEST_F(HttpClientTest, ABodyOverTheLimitFails) {
    struct Case {
        std::string path;
        size_t limit;
        bool succeeds;
    } cases[] = {
        {"/big", kBig - 1, false},         // refused from its Content-Length
        {"/big-chunked", kBig - 1, false}, // no length: stopped while arriving
        {"/big", kBig, true},
        {"/big-chunked", kBig, true},
    };
    for (const auto& c : cases) {
        auto r = request(c.path);
        r.maxBodyBytes = c.limit;
        auto reply = fetch(r);
        EXPECT_EQ(reply.succeeded, c.succeeds) << c.path << " limit " << c.limit;
        if (c.succeeds) {
            EXPECT_EQ(reply.data.size(), kBig);
        } else {
            // The part that had already arrived is dropped, so a failed reply never carries a
            // truncated body.
            EXPECT_TRUE(reply.data.empty());
            EXPECT_TRUE(startsWith(reply.error, "body too large")) << reply.error;
        }
    }
}

TEST_F(HttpClientTest, FollowsAtMostThreeRedirects) {
    auto three = fetch(request("/hop/3"));
    EXPECT_TRUE(three.succeeded) << three.error;
    EXPECT_EQ(three.responseCode, 200);
    EXPECT_EQ(std::string(three.data.begin(), three.data.end()), "landed");

    // The first chain already cost four requests, so only the difference counts. Here /hop/4,
    // /hop/3, /hop/2 and /hop/1 are asked for, and the redirect to /hop/0 is the one refused.
    int before = server->requestsSeen();
    auto four = fetch(request("/hop/4"));
    EXPECT_FALSE(four.succeeded);
    EXPECT_TRUE(startsWith(four.error, "too many redirects")) << four.error;
    EXPECT_TRUE(four.data.empty());
    EXPECT_EQ(server->requestsSeen() - before, 4); // the fifth location is never asked for
}

TEST_F(HttpClientTest, RefusesSchemesOtherThanHttpAndHttps) {
    const std::string urls[] = {
        "ftp://127.0.0.1:" + std::to_string(server->port()) + "/hello",
        "file:///etc/hostname",
        "gopher://127.0.0.1/",
        "httpx://127.0.0.1/",
        "127.0.0.1/hello",
        "",
    };
    for (const auto& url : urls) {
        HttpRequest r;
        r.url = url;
        r.tag = "cmd_icon";
        // A refused URL takes the same route as any other reply: fetch() still expects a callback
        // from the queue, not from within send().
        auto reply = fetch(r);
        EXPECT_FALSE(reply.succeeded) << url;
        EXPECT_EQ(reply.responseCode, 0) << url;
        EXPECT_EQ(reply.tag, "cmd_icon");
        EXPECT_TRUE(startsWith(reply.error, "scheme not allowed")) << url << ": " << reply.error;
    }
    // The scheme has to be checked again for a redirect's target, not just for the URL the caller
    // gave.
    auto redirected = fetch(request("/to-ftp"));
    EXPECT_FALSE(redirected.succeeded);
    EXPECT_TRUE(redirected.data.empty());
    EXPECT_EQ(server->requestsSeen(), 1); // only the http request reached the server

    auto upper = request("/hello");
    upper.url = "HTTP://" + upper.url.substr(7);
    EXPECT_TRUE(fetch(upper).succeeded);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersTimesOut) {
    auto r = request("/silent");
    r.connectTimeoutSeconds = 1;
    r.totalTimeoutSeconds = 1;
    auto reply = fetch(r);
    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(reply.responseCode, 0);
    EXPECT_TRUE(startsWith(reply.error, "timed out")) << reply.error;
}

TEST_F(HttpClientTest, ShutdownFailsTransfersInProgressAndQueued) {
    std::vector<HttpResponse> replies;
    auto keep = [&](const HttpResponse& r) { replies.push_back(r); };
    auto slow = request("/silent", "in progress");
    slow.totalTimeoutSeconds = 30; // far beyond the wait: only an abort ends it early
    client.send(slow, keep);
    // Waiting until the server has seen the request makes sure that it is really in progress;
    // otherwise shutdown() could find both requests still queued.
    drainUntil([&] { return server->requestsSeen() == 1; });
    ASSERT_EQ(server->requestsSeen(), 1);
    client.send(request("/hello", "queued"), keep);

    client.shutdown();
    // A single drain without waiting is enough only if shutdown() has posted both failures by the
    // time it returns.
    MainThreadQueue::shared().drain();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].tag, "in progress");
    EXPECT_EQ(replies[1].tag, "queued");
    for (const auto& r : replies) {
        EXPECT_FALSE(r.succeeded) << r.tag;
        EXPECT_TRUE(startsWith(r.error, "shut down")) << r.tag << ": " << r.error;
    }
    // The count is still one, so the queued request was failed without ever being sent.
    EXPECT_EQ(server->requestsSeen(), 1);

    // A later request starts the worker again.
    EXPECT_TRUE(fetch(request("/hello")).succeeded);
}

} // namespace
