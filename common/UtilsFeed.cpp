// The cross-promotion feed: a small JSON file names another game, its page and its icon; the
// icon is kept as "icon.png" in the writable directory and the menu is told when it is ready.
// Everything that arrives here is outside input: only web addresses are fetched, sizes are
// capped, and the icon must decode as a picture before it replaces the one on disk.
#include "common/Utils.h"

#include "common/SavedKeys.h"
#include "engine/core/PictureHeader.h"
#include "engine/director/Director.h"
#include "engine/io/Json.h"
#include "engine/scene/Texture.h"
#include "engine/system/FileUtils.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kFeedTag = "cmd_json";
constexpr const char* kIconTag = "cmd_icon";
constexpr const char* kIconFile = "icon.png";
constexpr const char* kIconUpdatedEvent = "notif_update_kiv_icon";
constexpr size_t kFeedMaxBytes = 64 * 1024;
constexpr size_t kIconMaxBytes = 1024 * 1024;
// A small PNG can still unpack to a huge picture; a menu icon never needs more than this.
constexpr uint32_t kIconMaxSide = 1024;
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTotalTimeoutSeconds = 20;

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool isWebAddress(const std::string& address) {
    if (startsWithNoCase(address, "https://"))
        return address.size() > 8;
    if (startsWithNoCase(address, "http://"))
        return address.size() > 7;
    return false;
}

std::string iconPath() {
    return engine::FileUtils::getInstance().getWritablePath() + kIconFile;
}

void get(const std::string& address, const char* tag, size_t maxBytes) {
    engine::HttpRequest request;
    request.url = address;
    request.tag = tag;
    request.maxBodyBytes = maxBytes;
    request.connectTimeoutSeconds = kConnectTimeoutSeconds;
    request.totalTimeoutSeconds = kTotalTimeoutSeconds;
    engine::HttpClient::getInstance().send(request, [](const engine::HttpResponse& response) {
        Utils::sharedUtils()->onHttpRequestCompleted(&engine::HttpClient::getInstance(), &response);
    });
}

// The saved icon file is there to show (the menu still checks that it decodes).
bool savedIconPresent() {
    std::string path = saved::get(saved::kivIconUrl);
    if (path.empty())
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0;
}

// Writes the icon next to its final name, proves that it decodes, and only then renames it
// into place, so "icon.png" is always the previous picture or the whole new one.
bool saveIcon(const std::vector<uint8_t>& data, const std::string& path) {
    if (data.empty() || data.size() > kIconMaxBytes) {
        Utils::DebugFile("Icon refused: %zu bytes", data.size());
        return false;
    }
    const engine::PictureHeader header = engine::readPictureHeader(data.data(), data.size());
    if (header.kind != engine::PictureKind::Png || header.width == 0 || header.height == 0 ||
        header.width > kIconMaxSide || header.height > kIconMaxSide) {
        Utils::DebugFile("Icon refused: not a PNG picture of at most %u x %u", kIconMaxSide,
                         kIconMaxSide);
        return false;
    }
    std::string part = path + ".part";
    if (!engine::FileUtils::writeFileAtomically(part, data.data(), data.size())) {
        Utils::DebugFile("Cannot write %s", part.c_str());
        return false;
    }
    auto& textures = engine::TextureCache::getInstance();
    bool decodes = engine::TextureCache::decodesWhole(part);
    std::error_code ec;
    if (decodes)
        std::filesystem::rename(part, path, ec);
    if (!decodes || ec) {
        Utils::DebugFile("Icon refused: %s", decodes ? ec.message().c_str() : "it does not decode");
        engine::FileUtils::removeFile(part);
        return false;
    }
    // The menu loads the icon under this name; the cached old picture must not stand in for it.
    textures.removeTextureForKey(path);
    return true;
}

// After a failed icon download the saved icon address no longer describes the file on disk;
// forgetting it makes the next feed answer download the icon again.
void forgetIconAddress() {
    saved::set(saved::kivIcon, "");
    saved::flush();
}

void announceIcon() {
    engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(kIconUpdatedEvent);
}

} // namespace

void Utils::handleJson(const std::string& address) {
    if (!isWebAddress(address)) {
        DebugFile("Feed not fetched: '%s' is not an http or https address", address.c_str());
        return;
    }
    get(address, kFeedTag, kFeedMaxBytes);
}

void Utils::onHttpRequestCompleted(engine::HttpClient* /*client*/,
                                   const engine::HttpResponse* response) {
    if (!response)
        return;
    const std::string& tag = response->tag;
    if (!response->succeeded || response->responseCode != 200) {
        DebugFile("TAG: %s failed: status %ld %s", tag.c_str(), response->responseCode,
                  response->error.c_str());
        if (tag == kIconTag)
            forgetIconAddress();
        return;
    }

    if (tag != kFeedTag) {
        if (tag != kIconTag)
            return;
        std::string path = iconPath();
        if (!saveIcon(response->data, path)) {
            forgetIconAddress();
            return;
        }
        DebugFile("Save %s", path.c_str());
        saved::set(saved::kivIconUrl, path);
        saved::set(saved::kivLastUpdate, int32_t(lowresTime()));
        saved::flush();
        announceIcon();
        return;
    }

    std::string body(response->data.begin(), response->data.end());
    DebugFile("TAG: %s", tag.c_str());
    DebugFile("Response message: %s", body.c_str());
    if (body.size() > kFeedMaxBytes)
        return;
    auto feed = engine::JsonValue::parse(body);
    if (!feed || !feed->isObject())
        return;
    const engine::JsonValue* url = feed->find("url");
    const engine::JsonValue* icon = feed->find("icon");
    if (!url || !icon || !url->isString() || !icon->isString())
        return;
    DebugFile("url %s icon %s", url->asString().c_str(), icon->asString().c_str());
    // The page is opened and the icon fetched later: neither may be anything but a web address.
    if (!isWebAddress(url->asString()) || !isWebAddress(icon->asString()))
        return;

    std::string previousIcon = saved::get(saved::kivIcon);
    saved::set(saved::kivUrl, url->asString());
    saved::set(saved::kivIcon, icon->asString());
    if (const engine::JsonValue* game = feed->find("game"); game && game->isString())
        saved::set(saved::kivGame, game->asString());
    saved::flush();

    // The same icon as last time needs no download, but only while its file is still there:
    // otherwise the menu would find no icon, ask again and get the same answer without end.
    if (!previousIcon.empty() && previousIcon == icon->asString() && savedIconPresent()) {
        saved::set(saved::kivLastUpdate, int32_t(lowresTime()));
        saved::flush();
        announceIcon();
        return;
    }
    get(icon->asString(), kIconTag, kIconMaxBytes);
}
