#pragma once
// Process-wide services behind interfaces, so the headless mode and tests can replace them.
// Each getter returns the installed service, or the real one when none was installed.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class MonotonicClock {
  public:
    virtual ~MonotonicClock() = default;
    virtual double seconds() = 0; // arbitrary origin, never goes back
};

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual double secondsSinceEpoch() = 0; // Unix time with sub-second resolution
};

// The latest wall-clock reading the game accepts, 9999-12-31 23:59:59 UTC: no real clock gets
// there, and whole seconds up to it fit every integer the time helpers convert to.
inline constexpr double kLatestWallClockSeconds = 253402300799.0;

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual uint32_t next() = 0; // uniform over the full 32-bit range
};

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(LogPriority priority, const std::string& tag,
                       const std::string& message) = 0;
};

class DeviceLanguage {
  public:
    virtual ~DeviceLanguage() = default;
    virtual int languageNumber() = 0; // platform numbering: 0 English, 1 Chinese, 2 French, ...
};

namespace services {
MonotonicClock& monotonicClock();
WallClock& wallClock();
RandomSource& random();
LogSink& log();
DeviceLanguage& deviceLanguage();

// Installing replaces the current service; nullptr restores the real one.
void setMonotonicClock(std::unique_ptr<MonotonicClock> clock);
void setWallClock(std::unique_ptr<WallClock> clock);
void setRandom(std::unique_ptr<RandomSource> random);
void setLog(std::unique_ptr<LogSink> sink);
void setDeviceLanguage(std::unique_ptr<DeviceLanguage> language);
} // namespace services

// The text with every control character written out ("\\n", "\\t", "\\x1b", ...), so
// that text from outside (a feed, an address) cannot start a line of its own in a log.
std::string escapeControlCharacters(const std::string& text);

// Writes one line to the platform log; control characters in the tag and the message are
// escaped.
void log(LogPriority priority, const std::string& tag, const std::string& message);
inline void logError(const std::string& tag, const std::string& m) {
    log(LogPriority::Error, tag, m);
}
inline void logWarn(const std::string& tag, const std::string& m) {
    log(LogPriority::Warn, tag, m);
}
inline void logInfo(const std::string& tag, const std::string& m) {
    log(LogPriority::Info, tag, m);
}
inline void logDebug(const std::string& tag, const std::string& m) {
    log(LogPriority::Debug, tag, m);
}

} // namespace engine
