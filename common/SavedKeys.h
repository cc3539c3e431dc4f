#pragma once
// Every key of the saved state, with its type and default. Readers and writers name keys only
// through these constants, so no key is spelled twice.
#include "common/BuildSettings.h"
#include "engine/io/UserDefault.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace saved {

struct IntKey {
    const char* name;
    int32_t defaultValue;
};
struct BoolKey {
    const char* name;
    bool defaultValue;
};
struct StringKey {
    const char* name;
    const char* defaultValue;
};

// Progress and economy.
inline constexpr IntKey coins{"saved_coins", 500};
inline constexpr IntKey levels{"saved_levels", 0};
inline constexpr IntKey powerups{"saved_powerups", 0};
inline constexpr IntKey meters{"saved_meters", 0};
inline constexpr IntKey enemies{"saved_enemies", 0};
inline constexpr IntKey bonuses{"saved_bonuses", 0};
inline constexpr IntKey gems{"saved_gems", 0};
// Achievement flags live under "<achievement id prefix>.<suffix>" (see achievementFlag).

// Gadget stocks.
inline constexpr IntKey atomic{"saved_atomic", 0};
inline constexpr IntKey shot{"saved_shot", 0};
inline constexpr IntKey shield{"saved_shield", 0};
inline constexpr IntKey stabilizer{"saved_stabilizer", 0};
inline constexpr IntKey wings{"saved_wings", 0};
inline constexpr IntKey mystery{"saved_mystery", 0};

// Settings.
inline constexpr BoolKey audioDisable{"audio_disable", false};
inline constexpr BoolKey tutDisable{"tut_disable", false};
inline constexpr IntKey language{"saved_language", -1};
inline constexpr IntKey accept{"saved_accept", 0};
// Accessibility: a tap starts lift and the next ends it; the run at a slower pace; no shaking,
// turning or blinking decoration.
inline constexpr BoolKey toggleFlight{"saved_toggle_flight", false};
inline constexpr BoolKey slowGame{"saved_slow_game", false};
inline constexpr BoolKey reducedMotion{"saved_reduced_motion", false};
// A short sound as each missile warning appears, telling its half of the screen.
inline constexpr BoolKey soundCues{"saved_sound_cues", false};
// The desktop window between sessions (0: never saved; a windowed session writes them).
inline constexpr IntKey windowWidth{"saved_window_width", 0};
inline constexpr IntKey windowHeight{"saved_window_height", 0};
inline constexpr BoolKey windowFullscreen{"saved_window_fullscreen", false};

// Ads and cross-promotion.
inline constexpr IntKey interstitialLastUpdate{"saved_interstitial_last_update", 0};
inline constexpr IntKey rewardedVideoLastUpdate{"saved_rewarded_video_last_update", 0};
inline constexpr StringKey kivUrl{"saved_kiv_url", ""};
inline constexpr StringKey kivIcon{"saved_kiv_icon", ""};
inline constexpr StringKey kivIconUrl{"saved_kiv_icon_url", ""};
inline constexpr StringKey kivGame{"saved_kiv_game", ""};
inline constexpr IntKey kivLastUpdate{"saved_kiv_last_update", 0};

inline engine::UserDefault& store() {
    return engine::UserDefault::getInstance();
}

inline int32_t get(const IntKey& key) {
    return store().getIntegerForKey(key.name, key.defaultValue);
}
inline bool get(const BoolKey& key) {
    return store().getBoolForKey(key.name, key.defaultValue);
}
inline std::string get(const StringKey& key) {
    return store().getStringForKey(key.name, key.defaultValue);
}
inline void set(const IntKey& key, int32_t value) {
    store().setIntegerForKey(key.name, value);
}
inline void set(const BoolKey& key, bool value) {
    store().setBoolForKey(key.name, value);
}
inline void set(const StringKey& key, const std::string& value) {
    store().setStringForKey(key.name, value);
}
inline void flush() {
    store().flush();
}

// A count plus an amount, held at the ends of the 32-bit range: a stock or a total that
// reaches the limit stays there instead of wrapping round to a negative number.
inline int32_t saturatingAdd(int32_t count, int64_t amount) {
    return int32_t(std::clamp<int64_t>(int64_t(count) + amount, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
inline void add(const IntKey& key, int64_t amount) {
    set(key, saturatingAdd(get(key), amount));
}

// The activation flag of an achievement (integer, default 0): its identifier is the key.
inline std::string achievementFlag(const std::string& suffix) {
    return std::string(build_settings::achievementIdPrefix) + "." + suffix;
}

} // namespace saved
