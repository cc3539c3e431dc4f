#include "host/web/WebActivity.h"

#include "engine/system/Services.h"
#include "host/desktop/UrlPolicy.h"

#include <emscripten.h>

namespace {

// JavaScript, which the C++ layout would break.
// clang-format off

// noopener: the opened page gets no handle on the game's window.
EM_JS(void, pageOpenUrl, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener");
});

// The page keeps every event in window.skyvaneAnalytics and tells window.onSkyvaneAnalytics.
EM_JS(void, pageAnalytics, (const char* json), {
    const event = JSON.parse(UTF8ToString(json));
    console.log("analytics", event.name, JSON.stringify(event.params));
    (window.skyvaneAnalytics = window.skyvaneAnalytics || []).push(event);
    if (typeof window.onSkyvaneAnalytics === "function")
        window.onSkyvaneAnalytics(event);
});

// clang-format on

} // namespace

bool WebActivity::openPage(const std::string& address) {
    if (!isOpenableUrl(address)) {
        engine::logWarn("host", "refused to open an address that is not a plain http(s) address");
        return false;
    }
    pageOpenUrl(address.c_str());
    return true;
}

void WebActivity::sendFlurryMap(const std::string& name, const Parameters& parameters) {
    DesktopActivity::sendFlurryMap(name, parameters);
    pageAnalytics(analyticsEventLine(name, parameters).c_str());
}
