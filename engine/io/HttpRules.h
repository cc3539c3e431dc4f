#pragma once
// What every HttpClient backend does alike: which addresses it fetches and how a reply
// reaches the game.
#include "engine/io/HttpClient.h"

#include <string>

namespace engine::http_rules {

// Bodies are followed through at most this many redirects (where the backend can bound them).
constexpr long kMaxRedirects = 3;

// Only http:// and https:// addresses, in any letter case, are fetched.
bool hasAllowedScheme(const std::string& url);

// Posts the reply to the main-thread queue; a failure is logged there in one line.
void deliver(HttpClient::Callback callback, HttpResponse response);

// True, with the failure sent to `callback`, when the request's scheme is not allowed.
bool refusedScheme(const HttpRequest& request, HttpClient::Callback& callback);

} // namespace engine::http_rules
