#pragma once
// Values fixed at build time: web addresses and the achievement identifier prefix.
// The prefix also names saved keys, so it never changes once released.

namespace build_settings {
inline constexpr const char* achievementIdPrefix = "org.skyvane.game";
inline constexpr const char* termsUrl = "https://skyvane.org/terms";
inline constexpr const char* privacyUrl = "https://skyvane.org/privacy";
inline constexpr const char* storePageUrl = "https://skyvane.org/games";
} // namespace build_settings
