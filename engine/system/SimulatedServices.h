#pragma once
// Deterministic stand-ins for the headless mode and tests.
#include "engine/system/Services.h"
#include <functional>
#include <vector>

namespace engine {

// A clock pair advanced by hand: monotonic and wall time move together.
class SimulatedTime {
  public:
    explicit SimulatedTime(double wallStart = 1767225600.0) : wall_(wallStart) {}
    void advance(double seconds) {
        mono_ += seconds;
        wall_ += seconds;
    }
    void setWall(double seconds) { wall_ = seconds; }
    double monotonic() const { return mono_; }
    double wall() const { return wall_; }

  private:
    double mono_ = 0;
    double wall_;
};

class SimulatedMonotonicClock : public MonotonicClock {
  public:
    explicit SimulatedMonotonicClock(std::shared_ptr<SimulatedTime> t) : t_(std::move(t)) {}
    double seconds() override { return t_->monotonic(); }

  private:
    std::shared_ptr<SimulatedTime> t_;
};

class SimulatedWallClock : public WallClock {
  public:
    explicit SimulatedWallClock(std::shared_ptr<SimulatedTime> t) : t_(std::move(t)) {}
    double secondsSinceEpoch() override { return t_->wall(); }

  private:
    std::shared_ptr<SimulatedTime> t_;
};

// xorshift-style generator: the same seed always gives the same sequence.
class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(uint64_t seed);
    uint32_t next() override;

  private:
    uint64_t state_;
};

class FixedLanguage : public DeviceLanguage {
  public:
    explicit FixedLanguage(int number) : number_(number) {}
    int languageNumber() override { return number_; }

  private:
    int number_;
};

// Keeps every line, for tests that check what was logged.
class RecordingLog : public LogSink {
  public:
    struct Line {
        LogPriority priority;
        std::string tag, message;
    };
    void write(LogPriority p, const std::string& tag, const std::string& m) override {
        lines.push_back({p, tag, m});
    }
    std::vector<Line> lines;
};

} // namespace engine
