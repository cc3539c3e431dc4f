/*
 * Decides which addresses may be fetched and hands replies to the main thread. A backend asks
 * refusedScheme() first; a refusal goes out through deliver(), just as a finished transfer does.
 * Both kinds of reply therefore reach the callback by way of the main-thread queue.
 */
#include "engine/io/HttpRules.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/system/Services.h"

#include <cctype>

namespace engine::http_rules {
namespace {

constexpr const char* kTag = "HttpClient";

} // namespace

bool hasAllowedScheme(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() < n)
            return false;
        // Only the url's character is lowered, so the prefixes must be written in lower case. The
        // cast is needed because std::tolower is undefined for negative char values.
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Completion always goes through the main-thread queue, failures with one log line there
// (the log sink need not be thread-safe).
void deliver(HttpClient::Callback callback, HttpResponse response) {
    MainThreadQueue::shared().post([callback = std::move(callback),
                                    response = std::move(response)] {
        if (!response.succeeded)
            logWarn(kTag,
                    "GET " + response.url + " [" + response.tag + "] failed: " + response.error);
        if (callback)
            callback(response);
    });
}

bool refusedScheme(const HttpRequest& request, HttpClient::Callback& callback) {
    // The callback is moved from only on a refusal; after false the caller still holds it and can
    // queue it.
    if (hasAllowedScheme(request.url))
        return false;
    HttpResponse response;
    response.tag = request.tag;
    response.url = request.url;
    response.error = "scheme not allowed: only http and https";
    deliver(std::move(callback), std::move(response));
    return true;
}

} // namespace engine::http_rules
