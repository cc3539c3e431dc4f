/*
 * Fetches URLs by HTTP GET with libcurl on a worker thread. send() queues a job under the mutex
 * and starts the worker if none is running; run() takes jobs in order, perform() makes the
 * transfer, and http_rules::deliver posts the reply to the main thread. The stop flag links
 * shutdown() to the worker: run() reads it between jobs and onProgress during one. inFlight rises
 * in send() and falls after the post, and waitUntilIdle() polls it.
 */
#include "engine/io/HttpClient.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/io/HttpRules.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {

struct Transfer {
    std::vector<uint8_t> body;
    size_t limit = 0;
    bool overLimit = false;
    const std::atomic<bool>* stop = nullptr;
};

// A body may arrive in many pieces, so the sum is checked before each one is appended: with a
// limit of 100 and 90 bytes held, a piece of 10 fits and one of 11 aborts. overLimit tells
// describe() that the write error came from the limit.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->limit) {
        t->overLimit = true;
        return 0; // makes curl abort with a write error
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

std::string describe(CURLcode rc, const Transfer& t, const char* detail, size_t limit,
                     bool stopping) {
    std::string text = detail[0] ? detail : curl_easy_strerror(rc);
    switch (rc) {
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        // curl can refuse a body by its announced length before onBody gets a byte, so overLimit
        // alone would miss that case.
        if (t.overLimit || rc == CURLE_FILESIZE_EXCEEDED)
            return "body too large: over " + std::to_string(limit) + " bytes";
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        if (stopping)
            return "shut down: transfer aborted";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        return "timed out: " + text;
    case CURLE_TOO_MANY_REDIRECTS:
        return "too many redirects: " + text;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "scheme not allowed: " + text;
    default:
        break;
    }
    return text;
}

} // namespace

struct HttpClient::Impl {
    struct Job {
        HttpRequest request;
        Callback callback;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<size_t> inFlight{0}; // sent and not yet posted back

    void run();
    HttpResponse perform(CURL* curl, const HttpRequest& request);
};

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    // Built first, the queue is destroyed after this client, so a worker still finishing at
    // exit posts into a live queue.
    MainThreadQueue::shared();
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::send(const HttpRequest& request, Callback callback) {
    if (http_rules::refusedScheme(request, callback))
        return;
    std::lock_guard lock(impl_->mutex);
    // Counted while the lock still keeps the job from the worker; otherwise the worker's decrement
    // could come first and wrap the unsigned count below zero.
    ++impl_->inFlight;
    impl_->queue.push_back({request, std::move(callback)});
    // The worker starts with the first request, and again after a shutdown.
    if (!impl_->worker.joinable()) {
        impl_->stop = false;
        impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
    }
    impl_->wake.notify_one();
}

size_t HttpClient::requestsInFlight() const {
    return impl_->inFlight;
}

bool HttpClient::waitUntilIdle(double maxSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (impl_->inFlight > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HttpClient::shutdown() {
    std::thread worker;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->worker.joinable())
            return;
        // Set under the mutex, so the worker cannot test its wait condition, miss the flag and
        // then sleep through the notify. Moving the thread out leaves worker unjoinable: a second
        // shutdown() returns at once and a later send() starts a new thread.
        impl_->stop = true;
        worker = std::move(impl_->worker);
    }
    impl_->wake.notify_all();
    // Joined without the lock, because the worker needs the mutex to empty the queue.
    worker.join();
}

void HttpClient::Impl::run() {
    CURL* curl = curl_easy_init(); // one handle, so connections to the same host are reused
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (queue.empty())
                break; // stopping with nothing left
            job = std::move(queue.front());
            queue.pop_front();
        }
        HttpResponse response;
        // A stop does not end the loop while jobs remain: with three still queued, each is taken
        // and answered with this failure, so no callback is dropped.
        if (stop) {
            response.tag = job.request.tag;
            response.url = job.request.url;
            response.error = "shut down: request not sent";
        } else if (!curl) {
            response.tag = job.request.tag;
            response.url = job.request.url;
            response.error = "curl could not be initialised";
        } else {
            response = perform(curl, job.request);
        }
        http_rules::deliver(std::move(job.callback), std::move(response));
        // Comes after the post, so a count of zero means the replies are already in the
        // main-thread queue.
        --inFlight;
    }
    if (curl)
        curl_easy_cleanup(curl);
}

HttpResponse HttpClient::Impl::perform(CURL* curl, const HttpRequest& request) {
    HttpResponse response;
    response.tag = request.tag;
    response.url = request.url;

    Transfer transfer;
    transfer.limit = request.maxBodyBytes;
    transfer.stop = &stop;
    char detail[CURL_ERROR_SIZE] = {};

    // Drops the last request's options, whose pointers led to that call's finished Transfer and
    // error buffer, but keeps open connections for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, http_rules::kMaxRedirects);
    // Zero would mean "no limit" to curl; every request stays bounded in time.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::max(1L, request.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, std::max(1L, request.totalTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Ends a transfer early when the announced length is too big; onBody covers answers that
    // announce none and compressed bodies that grow when decoded.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // the limit applies to decoded bytes
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

    CURLcode rc = curl_easy_perform(curl);
    // Read after a failure too, so a body over the limit can leave responseCode 200 with succeeded
    // false.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.responseCode);
    if (rc == CURLE_OK) {
        response.succeeded = true;
        response.data = std::move(transfer.body);
    } else {
        response.error = describe(rc, transfer, detail, request.maxBodyBytes, stop.load());
    }
    return response;
}

} // namespace engine
