#pragma once
// The built-in pilot of `--autopilot`. Every frame it looks at what is on the screen (the
// obstacles with their circles and motion, missile warnings, enemies) and plans a short
// hold/release sequence that keeps the heroine clear; it acts only by touching down and up
// through the touch path, like a player's finger. It never draws random numbers and never
// changes the run.
#include "engine/scene/Node.h"
#include "run/PathPlanner.h"

#include <map>
#include <string>
#include <vector>

class MainScene;
class ObstacleType;
class Player;

class Autopilot : public engine::Node {
public:
    static engine::RefPtr<Autopilot> create(MainScene* scene);
    explicit Autopilot(MainScene* scene);

    void update(float dt) override;
    std::string getDescription() const override { return "Autopilot"; }

    // Frames looked ahead by each plan.
    static constexpr int kHorizon = 60;

    // Builds what the pilot sees as a planning problem for the next `horizon` frames (kept
    // until the next call).
    const plan::Problem& observe(int horizon);
    bool holding() const { return holding_; }

private:
    void press(bool down);
    // Every frame: what it remembers of each obstacle and how fast the level scrolls.
    void watch();
    void addObstacle(plan::Problem& p, const ObstacleType& o, float scroll, bool free, float W);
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
        std::vector<plan::Disc> circles; // all its frames' circles together
        std::vector<std::vector<plan::Disc>> perFrame; // each animation frame's circles
        float extent = 0;                // farthest circle centre from its position
        int warningSeen = -1;            // frame its missile warning first showed
        int shownIndex = -1;             // animation frame it showed when last seen
        int changedAt = -1;              // when it was seen to change frame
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
