#pragma once
// The built-in pilot of `--autopilot`. Every frame it looks at what is on the screen (the
// obstacles with their circles and motion, missile warnings, enemies) and plans a short
// hold/release sequence that keeps the heroine clear; it acts only by touching down and up
// through the touch path, like a player's finger. It never draws random numbers and never
// changes the run.
//
// Its human-like kind (`--autopilot human`) plans with the same eyes and the same planner but
// as a person plays: it decides on what it saw 200 ms ago (guessing where she is now from
// what its finger did since), holds and releases for at least 100 ms, and a seeded few of
// its decisions come a further 100 ms late.
#include "engine/scene/Node.h"
#include "pilot/PathPlanner.h"

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

class MainScene;
class ObstacleType;
class Player;

class Autopilot : public engine::Node {
  public:
    // How a person differs from the pilot, in frames of 1/60 s.
    struct Human {
        int lagFrames = 12;   // decides on the state of this long ago
        int shortestHold = 6; // a hold or a release lasts at least this long
        int slipFrames = 6;   // how much later a slipped decision comes
        int slipPercent = 3;  // how many decisions slip
        uint64_t seed = 1;
    };

    [[nodiscard]] static engine::RefPtr<Autopilot> create(MainScene* scene);
    [[nodiscard]] static engine::RefPtr<Autopilot> createHuman(MainScene* scene, Human human);
    explicit Autopilot(MainScene* scene);

    void update(float dt) override;
    std::string getDescription() const override { return "Autopilot"; }

    // Frames looked ahead by each plan.
    static constexpr int kHorizon = 60;

    // Builds what the pilot sees as a planning problem for the next `horizon` frames (kept
    // until the next call).
    const plan::Problem& observe(int horizon);
    bool holding() const { return holding_; }

    // Where it expects `o` to be tested `t` frames from now (0: the next frame's collision
    // pass): its centre in screen points (y up) and its circles' rotation in degrees. `free`
    // for the run's free obstacles, which do not scroll with the level.
    struct Pose {
        float x = 0, y = 0, rotation = 0;
    };
    Pose predict(const ObstacleType& o, int t, bool free) const;
    // Where it expects her a frame from now with the finger down or up: her state now
    // stepped with the load, limits and frame it plans with.
    flight::State expectedNext(bool hold) const;

  private:
    using Timeline = plan::Timeline;
    void press(bool down);
    // The plan from `now` over what `p` and the missile and enemy timelines show: from the
    // safest reading to the boldest, failing all the flight that lasts longest.
    plan::Result choose(const plan::Problem& p, flight::State now, float prefer,
                        const Timeline& wide, const Timeline& narrow, const Timeline& soft,
                        bool& partial) const;
    // Where to keep while a missile is still aiming at her height.
    float preferredHeight(float y, float screenHeight) const;
    void flyPerfectly(const flight::State& now);

    // The human-like kind (pilot/AutopilotHuman.cpp).
    struct Sight {
        plan::Problem problem;
        Timeline wide, narrow, soft;
        flight::State state;
        float prefer = 0;
    };
    void flyLikeAPerson(const flight::State& now);
    void rememberSight(const flight::State& now);
    void planFromOldSight();
    // Puts the finger as the plan asks, unless the last change is too recent or it slips.
    void moveFinger(bool down);
    bool human_ = false;
    Human humanRules_;
    std::mt19937 slips_;
    std::deque<Sight> sights_;      // the last lag + 1 frames' sights, oldest first
    std::deque<uint8_t> fingerLog_; // the finger of each of the last lag frames, oldest first
    int lastChange_ = -1000;        // frame the finger last changed
    int slipUntil_ = -1;            // a slipped change waits until this frame
    int lastFlown_ = -1;            // last frame it flew: a gap (death, freeze) starts afresh

    // Every frame: what it remembers of each obstacle and how fast the level scrolls.
    void watch();
    void addObstacle(plan::Problem& p, const ObstacleType& o, bool free, float W);
    Pose poseAt(const ObstacleType& o, engine::Vec2 at, float t, bool free, float W) const;
    void buildBody(const Player& player);

    MainScene* scene_;
    bool holding_ = false;
    plan::Result plan_;
    plan::Problem problem_;
    size_t planAt_ = 0;
    int frame_ = 0;
    int sinceReplan_ = 0;
    bool partial_ = false; // the plan ends where every way is blocked
    float lastParallaxX_ = 0;
    float scroll_ = 0; // screen points per frame
    bool haveParallax_ = false;
    std::vector<plan::Disc> body_;
    // What it remembers of the obstacles it has seen; holding them keeps an address from
    // being taken by a new obstacle while remembered. Forgotten once gone from the run.
    struct Memory {
        engine::RefPtr<ObstacleType> obstacle;
        std::vector<plan::Disc> circles;               // all its frames' circles together
        std::vector<std::vector<plan::Disc>> perFrame; // each animation frame's circles
        float extent = 0;                              // farthest circle centre from its position
        int warningSeen = -1;                          // frame its missile warning first showed
        int shownIndex = -1;                           // animation frame it showed when last seen
        int changedAt = -1;                            // when it was seen to change frame
        int lastSeen = 0;
    };
    // The circles it may test at t frames from now, from the animation's visible rhythm.
    void circlesAt(const ObstacleType& o, Memory& m, int t, std::vector<plan::Disc>& out) const;
    Memory& remember(const ObstacleType& o);
    std::map<const ObstacleType*, Memory> memory_;
    // Besides the sure hazards of observe(): where a warned missile may fly (the whole wave
    // of a wavy one, or the straight line), and the enemies, which only slime her.
    std::vector<std::vector<plan::Disc>> wide_, narrow_, soft_;
    bool newSight_ = false; // something came into view since the last plan
};
