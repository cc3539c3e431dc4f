/*
 * Gives the game one lazily created service object for sound, random integers, clocks, tap
 * filtering, log lines and text labels. Starting music or an effect first reads the saved audio
 * setting and returns false without touching the audio engine when sound is off. Both the tap
 * guard and the log line take their time from hiresTime(), while lowresTime() reads the same wall
 * clock as whole seconds from a local-time start. Label creation depends on the language code the
 * shared object holds at that moment.
 */
#include "common/Utils.h"

#include "common/SavedKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/system/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {
Utils* shared = nullptr;
constexpr float kMusicVolume = 0.3f;
} // namespace

Utils* Utils::sharedUtils() {
    if (!shared) {
        // The pointer is set before the achievements are built, so a sharedUtils() call made
        // during that work finds this object instead of creating another.
        shared = new Utils();
        shared->initAchievements();
    }
    return shared;
}

void Utils::purgeUtils() {
    delete shared;
    shared = nullptr;
}

int32_t Utils::randomValueBetween(int32_t a, int32_t b) {
    uint32_t r = engine::services::random().next();
    // Unsigned subtraction keeps a wide range from overflowing, and b must not be below a. For a =
    // -5 and b = 5 the span is 10, so a draw of 23 gives -5 + 3 = -2.
    uint32_t span = uint32_t(b) - uint32_t(a);
    if (span == 0)
        return a;
    return int32_t(uint32_t(a) + r % span);
}

const char* Utils::worldMusic(int32_t world) {
    switch (world) {
    case 1:
        return "jungle-POL-jungle-act-short.mp3";
    case 2:
        return "suburbs-POL-candy-valley-short.mp3";
    case 3:
        return "menu-POL-divide-by-zero-short.mp3";
    case 4:
        return "metal-POL-cosmos-short.mp3";
    case 5:
        return "mars-POL-wasted-love-short.mp3";
    default:
        return nullptr;
    }
}

bool Utils::playMusic(const std::string& file, bool /*loop: music always loops*/) {
    if (saved::get(saved::audioDisable))
        return false;
    auto& audio = engine::AudioEngine::getInstance();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(file, true);
    audio.setBackgroundMusicVolume(kMusicVolume);
    return true;
}

bool Utils::playWorldMusic(int32_t world) {
    if (saved::get(saved::audioDisable))
        return false;
    const char* track = worldMusic(world);
    if (!track)
        return false;
    return playMusic(track, true);
}

bool Utils::playSound(const std::string& file) {
    if (saved::get(saved::audioDisable))
        return false;
    engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
    return true;
}

bool Utils::stopMusic() {
    // Not gated by the audio setting, so music already playing can still be silenced after sound
    // is turned off.
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    return true;
}

double Utils::hiresTime() {
    // Microsecond resolution, as the platform's time-of-day clock gives.
    double seconds = engine::services::wallClock().secondsSinceEpoch();
    // Rounds to the nearest microsecond: 1.2345678 becomes 1.234568.
    return std::floor(seconds * 1e6 + 0.5) / 1e6;
}

uint64_t Utils::lowresTime() {
    std::tm start{};
    start.tm_year = 100; // 2000
    start.tm_mon = 0;
    start.tm_mday = 1;
    // A negative value lets mktime decide whether daylight saving time applied on that date.
    start.tm_isdst = -1;
    std::time_t epoch2000 = std::mktime(&start);
    // A clock outside the years 1970 to 9999 is held at the nearer end, so that the seconds
    // always fit the integers below.
    double now = engine::services::wallClock().secondsSinceEpoch();
    // NaN is replaced first because clamp would pass it through, and converting it to an integer
    // is undefined.
    now = std::isnan(now) ? 0.0 : std::clamp(now, 0.0, engine::kLatestWallClockSeconds);
    return uint64_t(int64_t(std::floor(now)) - int64_t(epoch2000));
}

bool Utils::clickDelayer() {
    double now = hiresTime();
    // Refused taps leave lastClickTime alone, so rapid tapping cannot extend the wait: after a tap
    // at 10.00, one at 10.05 is refused and one at 10.11 accepted.
    if (now > lastClickTime + double(0.1f)) {
        lastClickTime = now;
        return true;
    }
    if (now < lastClickTime)
        lastClickTime = now; // the clock was set back
    return false;
}

void Utils::DebugFile(const char* format, ...) {
    char message[2000];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to fit; the larger line buffer leaves room for the time in front.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    char line[2100];
    std::snprintf(line, sizeof line, "%f> %s", sharedUtils()->hiresTime(), message);
    engine::log(engine::LogPriority::Debug, "Skyvane", line);
}

engine::RefPtr<engine::Label> Utils::createWithTTF(const std::string& text,
                                                   const std::string& fontFile, float size,
                                                   const engine::Size& dimensions,
                                                   engine::TextHAlignment hAlignment,
                                                   engine::TextVAlignment vAlignment) {
    if (languageCode == "ar") {
        // Arabic paragraphs read from the right even when they open with a Latin name.
        auto label = engine::Label::createWithSystemFont(text, fontFile, size, dimensions,
                                                         hAlignment, vAlignment);
        label->setTextDirection(engine::TextDirection::RightToLeft);
        return label;
    }
    return engine::Label::createWithTTF(text, fontFile, size, dimensions, hAlignment, vAlignment);
}
