/*
 * Keeps the process-wide clocks, random source, log and device language, each in a slot with a
 * built-in implementation and an optional replacement. The getters return the replacement while
 * there is one and the built-in otherwise. Messages pass through the free log function, which
 * escapes control characters before the current sink sees them. The seeded generator at the end is
 * a repeatable random source that takes effect only once installed.
 */
#include "engine/system/Services.h"
#include "engine/system/SimulatedServices.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

namespace engine {
namespace {

// Changes to the system time do not affect steady_clock, so differences between readings are real
// durations; a single reading says nothing about the date.
class SteadyClock : public MonotonicClock {
  public:
    double seconds() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class SystemWallClock : public WallClock {
  public:
    double secondsSinceEpoch() override {
        using namespace std::chrono;
        // Whole microseconds since 1970 are about 1.8e15 today, below 2^53, so the conversion to
        // double is exact before the division.
        auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        return double(us) / 1e6;
    }
};

// Takes no seed, so a run that uses it cannot be replayed.
class DeviceRandom : public RandomSource {
  public:
    uint32_t next() override { return device_(); }

  private:
    std::random_device device_;
};

class StderrLog : public LogSink {
  public:
    void write(LogPriority p, const std::string& tag, const std::string& m) override {
        // Indexed by the priority's value: Verbose is 2, so two '?' fill places 0 and 1, and Warn,
        // 5, gives 'W'. A new priority needs a letter here and a wider range check below.
        static const char* names = "??VDIWE";
        int i = static_cast<int>(p);
        char letter = (i >= 2 && i <= 6) ? names[i] : '?';
        // Holds back other threads so that their lines do not mix.
        std::lock_guard lock(mutex_);
        std::fprintf(stderr, "%c/%s: %s\n", letter, tag.c_str(), m.c_str());
    }

  private:
    std::mutex mutex_;
};

// Device language from the locale (LANG / LC_ALL / LC_MESSAGES), in the phone numbering.
class LocaleLanguage : public DeviceLanguage {
  public:
    // The order follows locale precedence, LC_ALL first. The first variable that is not empty
    // decides, even when its language is unknown: LC_ALL=C with LANG=fr_FR gives 0, not 2.
    int languageNumber() override {
        const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (const char* v : vars) {
            const char* value = std::getenv(v);
            if (value && *value)
                return numberForCode(value);
        }
        return 0;
    }

  private:
    // Compares just the first two letters, so "pt_BR.UTF-8" gives 11. A locale outside the table
    // falls back to 0, English.
    static int numberForCode(const char* locale) {
        struct Entry {
            const char* code;
            int number;
        };
        static const Entry table[] = {{"en", 0},  {"zh", 1},  {"fr", 2}, {"it", 3}, {"de", 4},
                                      {"es", 5},  {"nl", 6},  {"ru", 7}, {"ko", 8}, {"ja", 9},
                                      {"hu", 10}, {"pt", 11}, {"ar", 12}};
        for (const auto& e : table)
            if (std::strncmp(locale, e.code, 2) == 0)
                return e.number;
        return 0;
    }
};

// fallback must be set, since get() dereferences it whenever nothing is installed.
template <class T> struct Slot {
    std::unique_ptr<T> installed;
    std::unique_ptr<T> fallback;
    T& get() { return installed ? *installed : *fallback; }
};

// The static inside the function is built on first use, so a service also works when called during
// the start-up of other static objects.
Slot<MonotonicClock>& monoSlot() {
    static Slot<MonotonicClock> s{nullptr, std::make_unique<SteadyClock>()};
    return s;
}
Slot<WallClock>& wallSlot() {
    static Slot<WallClock> s{nullptr, std::make_unique<SystemWallClock>()};
    return s;
}
Slot<RandomSource>& randomSlot() {
    static Slot<RandomSource> s{nullptr, std::make_unique<DeviceRandom>()};
    return s;
}
Slot<LogSink>& logSlot() {
    static Slot<LogSink> s{nullptr, std::make_unique<StderrLog>()};
    return s;
}
Slot<DeviceLanguage>& languageSlot() {
    static Slot<DeviceLanguage> s{nullptr, std::make_unique<LocaleLanguage>()};
    return s;
}

} // namespace

namespace services {
MonotonicClock& monotonicClock() {
    return monoSlot().get();
}
WallClock& wallClock() {
    return wallSlot().get();
}
RandomSource& random() {
    return randomSlot().get();
}
LogSink& log() {
    return logSlot().get();
}
DeviceLanguage& deviceLanguage() {
    return languageSlot().get();
}
// Destroys the replacement installed before, so a reference obtained from the getter must not be
// kept across this call. The same holds for the other setters.
void setMonotonicClock(std::unique_ptr<MonotonicClock> c) {
    monoSlot().installed = std::move(c);
}
void setWallClock(std::unique_ptr<WallClock> c) {
    wallSlot().installed = std::move(c);
}
void setRandom(std::unique_ptr<RandomSource> r) {
    randomSlot().installed = std::move(r);
}
void setLog(std::unique_ptr<LogSink> s) {
    logSlot().installed = std::move(s);
}
void setDeviceLanguage(std::unique_ptr<DeviceLanguage> l) {
    languageSlot().installed = std::move(l);
}
} // namespace services

std::string escapeControlCharacters(const std::string& text) {
    // Takes an unsigned char because bytes of UTF-8 text from 0x80 up can be negative as char and
    // would then pass for control characters.
    auto isControl = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
    if (std::none_of(text.begin(), text.end(),
                     [&](char c) { return isControl(static_cast<unsigned char>(c)); }))
        return text;
    std::string out;
    // The extra 16 bytes are spare room for a few escapes, not a limit.
    out.reserve(text.size() + 16);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (!isControl(c))
            out.push_back(ch);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else {
            // Room for the backslash, the x, two digits and the closing NUL: 0x1b becomes \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

void log(LogPriority priority, const std::string& tag, const std::string& message) {
    services::log().write(priority, escapeControlCharacters(tag), escapeControlCharacters(message));
}

SeededRandom::SeededRandom(uint64_t seed)
    : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
    // A zero state would stay zero through every shift and yield nothing but zeros.
    if (state_ == 0)
        state_ = 0x9E3779B97F4A7C15ull;
}

// Each shift-and-xor step can be undone, so a nonzero state never turns into zero.
uint32_t SeededRandom::next() {
    // xorshift64*: small, fast and good enough for game randomness.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The multiplication shapes the output alone and is not stored in the state. The upper half of
    // the product is returned because its bits are better mixed than the low ones.
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

} // namespace engine
