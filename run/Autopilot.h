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
    static constexpr int kHorizon = 40;

    // Builds what the pilot sees as a planning problem for the next `horizon` frames.
    plan::Problem observe(int horizon);
    bool holding() const { return holding_; }

private:
    void press(bool down);
    void addObstacle(plan::Problem& p, const ObstacleType& o, float scroll, bool free, float W);
    const std::vector<plan::Disc>& unionCircles(const ObstacleType& o);
    void buildBody(const Player& player);

    MainScene* scene_;
    bool holding_ = false;
    plan::Result plan_;
    size_t planAt_ = 0;
    int frame_ = 0;
    int sinceReplan_ = 0;
    float lastParallaxX_ = 0;
    bool haveParallax_ = false;
    std::vector<plan::Disc> body_;
    std::map<const ObstacleType*, int> warningSeen_;
    std::map<const ObstacleType*, std::vector<plan::Disc>> unions_;
};
