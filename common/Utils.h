#pragma once
// The process-wide service object of the game: audio gated by the player's setting, clocks,
// random integers, the double-tap guard, text labels, the debug line, and the record of the
// level being played.
#include "common/ShopItem.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/io/HttpClient.h"
#include "engine/scene/Label.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Utils {
  public:
    static Utils* sharedUtils();
    static void purgeUtils();

    // Current language code ("en", "fr", ...), rewritten by every text lookup.
    std::string languageCode;
    // The level record, written at level start and read by the run.
    int32_t heroine = 3;
    int32_t world = 1;
    int32_t level = 0;
    int32_t levelLength = 0;
    int32_t startSpeed = 0;
    int32_t blockSpacing = 0;
    int32_t blockStep = 0;
    int32_t levelPage = 0;
    int32_t gemMultiplier = 0;
    int32_t loadedWorldAtlas = 0;
    double lastClickTime = 0;

    // Integer in [a, b) from the platform's random source; b == a gives a.
    int32_t randomValueBetween(int32_t a, int32_t b);
    bool playMusic(const std::string& file, bool loop);
    bool playWorldMusic(int32_t world);
    // The track of the menus, the map and the conversations.
    static constexpr const char* kMenuMusic = "city-POL-hello-sunshine-short.mp3";
    bool playMenuMusic() { return playMusic(kMenuMusic, true); }
    bool playSound(const std::string& file);
    bool stopMusic();
    // Wall-clock seconds since the Unix epoch, microsecond resolution.
    double hiresTime();
    // Whole seconds since 2000-01-01 00:00:00 local time.
    uint64_t lowresTime();
    // True when a tap may be handled: more than 0.1 s after the last accepted one.
    bool clickDelayer();
    // One formatted line to the platform log: "<seconds>> <message>".
    static void DebugFile(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // A text label; in Arabic through the system-font renderer, right to left.
    [[nodiscard]] engine::RefPtr<engine::Label>
    createWithTTF(const std::string& text, const std::string& fontFile, float size,
                  const engine::Size& dimensions, engine::TextHAlignment hAlignment,
                  engine::TextVAlignment vAlignment);

    // Cross-promotion feed: GET `address` (tag "cmd_json"); the reply, and the icon download
    // it may start (tag "cmd_icon"), come back to onHttpRequestCompleted on the main thread.
    void handleJson(const std::string& address);
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);

    static const char* worldMusic(int32_t world); // nullptr outside 1..5

    // Achievements: the fifteen records, rebuilt from the saved counters by initAchievements.
    std::vector<ShopItem> achievements;
    // A gadget record for 501..505; an empty record for any other id.
    ShopItem getShopItem(int32_t id);
    void initAchievements();
    // Records reached and not paid before, in table order; their flags are set (not flushed).
    std::vector<ShopItem> getActivatedAchivements();
    // True exactly once per achievement, the first time it is passed in the reached state.
    bool activateAchievement(ShopItem record);

  private:
    Utils() = default;
};
