// The browser's HttpClient: GET through the browser's own fetch machinery. The browser
// follows redirects itself and has no separate connect timeout; the total timeout, the
// scheme rule and the body limit hold as in the desktop backend, and replies reach the game
// through the main-thread queue, as there.
#include "engine/core/MainThreadQueue.h"
#include "engine/io/HttpClient.h"
#include "engine/io/HttpRules.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace engine {
namespace {

constexpr unsigned kMillisecondsPerSecond = 1000;

} // namespace

struct HttpClient::Impl {
    struct Pending {
        Impl* owner = nullptr;
        HttpRequest request;
        Callback callback;
        bool overLimit = false;
    };
    std::set<Pending*> pending; // sent and not yet posted back
    size_t inFlight() const { return pending.size(); }

    void finish(emscripten_fetch_t* fetch, bool transferred);
    static void onSuccess(emscripten_fetch_t* fetch) { owner(fetch)->finish(fetch, true); }
    static void onError(emscripten_fetch_t* fetch) { owner(fetch)->finish(fetch, false); }
    static void onProgress(emscripten_fetch_t* fetch);
    static Impl* owner(emscripten_fetch_t* fetch) {
        return static_cast<Pending*>(fetch->userData)->owner;
    }
};

void HttpClient::Impl::onProgress(emscripten_fetch_t* fetch) {
    auto* job = static_cast<Pending*>(fetch->userData);
    // The announced length, or what has arrived so far, already over the limit.
    uint64_t seen = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen > job->request.maxBodyBytes)
        job->overLimit = true;
}

void HttpClient::Impl::finish(emscripten_fetch_t* fetch, bool transferred) {
    auto* job = static_cast<Pending*>(fetch->userData);
    HttpResponse response;
    response.tag = job->request.tag;
    response.url = job->request.url;
    response.responseCode = fetch->status;
    size_t limit = job->request.maxBodyBytes;
    if (job->overLimit || fetch->numBytes > limit) {
        response.error = "body too large: over " + std::to_string(limit) + " bytes";
    } else if (transferred) {
        response.succeeded = true;
        const auto* bytes = reinterpret_cast<const uint8_t*>(fetch->data);
        response.data.assign(bytes, bytes + fetch->numBytes);
    } else if (fetch->status == 0) {
        // No HTTP answer: a timeout, a refused connection or a refused cross-origin read.
        response.error =
            std::strlen(fetch->statusText) ? fetch->statusText : "timed out or unreachable";
    } else {
        // The browser reports HTTP error statuses as failures; the transfer itself worked.
        response.succeeded = true;
        const auto* bytes = reinterpret_cast<const uint8_t*>(fetch->data);
        response.data.assign(bytes, bytes + fetch->numBytes);
    }
    http_rules::deliver(std::move(job->callback), std::move(response));
    pending.erase(job);
    delete job;
    emscripten_fetch_close(fetch);
}

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    MainThreadQueue::shared(); // outlives this client, as in the desktop backend
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::send(const HttpRequest& request, Callback callback) {
    if (http_rules::refusedScheme(request, callback))
        return;
    auto* job = new Impl::Pending{impl_.get(), request, std::move(callback)};
    impl_->pending.insert(job);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs =
        unsigned(std::max(1L, request.totalTimeoutSeconds)) * kMillisecondsPerSecond;
    attr.userData = job;
    attr.onsuccess = Impl::onSuccess;
    attr.onerror = Impl::onError;
    attr.onprogress = Impl::onProgress;
    emscripten_fetch(&attr, request.url.c_str());
}

size_t HttpClient::requestsInFlight() const {
    return impl_->inFlight();
}

// The page cannot block: replies arrive between animation frames, never during a wait.
bool HttpClient::waitUntilIdle(double) {
    return impl_->inFlight() == 0;
}

// Transfers still running finish on their own; their replies are posted as usual.
void HttpClient::shutdown() {}

} // namespace engine
