// The pilot plans on where it expects the heroine and every obstacle to be. Over a real
// level, frame by frame, those expectations equal where the game then puts them: a motion
// rule changed on one side only (a speed, a turn, a lift, the scroll ratio) fails here.
#include "RunTestSupport.h"
#include "StartLevelRun.h"

#include "common/LaunchOptions.h"
#include "pilot/Autopilot.h"
#include "pilot/Pilots.h"
#include "run/BlockType.h"
#include "run/MainScene.h"
#include "run/ObstacleType.h"
#include "run/Player.h"

#include <cmath>
#include <map>
#include <sstream>

using namespace engine;

namespace {

constexpr int kLevel = 32; // every kind of moving obstacle, missiles and enemies
constexpr int kFrames = 5400;
constexpr int kAhead = 30; // frames looked ahead, as far as a missile crosses the heroine's reach
constexpr float kPointTolerance = 0.05f;  // a frame's step sums up in floats on one side
constexpr float kDegreeTolerance = 0.25f; // angles grow large, so their sums round more

struct Expected {
    RefPtr<ObstacleType> obstacle; // held, so no new obstacle takes its address meanwhile
    bool free = false;
    int made = 0; // the frame it was expected on
    Autopilot::Pose pose;
    bool withX = true; // its x too, not only its height and turn
};

bool movesOnItsOwn(int kind) {
    return kind == ObstacleType::StraightMissile || kind == ObstacleType::WavyMissile ||
           kind == ObstacleType::FlyingEnemy || kind == ObstacleType::DownEnemy;
}

// What the pilot looks at of an obstacle, and only while its motion follows its rules.
bool followed(const ObstacleType& o) {
    if (!o.alive || !o.sprite || o.paused || !o.sprite->isVisible() ||
        o.kind == ObstacleType::Inert)
        return false;
    if (o.kind == ObstacleType::StraightMissile || o.kind == ObstacleType::WavyMissile)
        return !o.warning; // still aiming: where it flies is not known yet
    if (o.kind == ObstacleType::FlyingEnemy || o.kind == ObstacleType::DownEnemy)
        return !o.hit && !o.stuck; // splatted on her, it goes with her
    return true;
}

class PilotPredictionTest : public RunTest {};

TEST_F(PilotPredictionTest, OverARealLevelThePilotExpectsHerAndEveryObstacleWhereTheGameMovesThem) {
    saved::set(saved::tutDisable, true);
    pilot::flyRunsAsLaunchAsks();
    launchOptions().autopilot = true;
    MainScene* run = startLevelRun(kLevel);
    ASSERT_NE(run, nullptr);
    frame(); // the run attaches its pilot
    auto* pilot = dynamic_cast<Autopilot*>(run->autopilot.get());
    ASSERT_NE(pilot, nullptr);
    Player& her = *run->player;

    std::multimap<int, Expected> due; // by the frame they are for
    std::map<int, int> checked;       // by kind
    int heroineChecked = 0, frozenFrames = 0;
    // The first drift of each thing followed, and how many there were.
    std::map<std::string, std::pair<int, std::string>> drifts;
    auto report = [&](const std::string& what, const std::string& line) {
        auto& [count, first] = drifts[what];
        if (count++ == 0)
            first = line;
    };
    flight::State heroineNext{};
    flight::Load heroineLoad{}; // what she carried when her next frame was expected
    bool heroineDue = false;
    int lastSpeed = run->speed;
    bool lastWings = her.wingsOn;

    for (int f = 1; f <= kFrames && !her.dead && !run->resultsStarted; ++f) {
        frame();
        if (run->frozen || run->paused || her.paused) {
            // Nothing moves while the run stands still; what was expected no longer holds.
            due.clear();
            heroineDue = false;
            ++frozenFrames;
            continue;
        }
        // A slime that hits her or falls off changes her load within the frame: an event of
        // the collision pass, not of her motion, so that frame's expectation is dropped.
        const flight::Load load = her.flightLoad();
        if (load.flyBlobs != heroineLoad.flyBlobs || load.downBlobs != heroineLoad.downBlobs ||
            load.stabilizer != heroineLoad.stabilizer)
            heroineDue = false;
        if (heroineDue) {
            ++heroineChecked;
            if (her.sprite->getPositionY() != heroineNext.y || her.velocity != heroineNext.v)
                report("heroine", "frame " + std::to_string(f) + ": she is at " +
                                      std::to_string(her.sprite->getPositionY()) + " moving " +
                                      std::to_string(her.velocity) + ", expected " +
                                      std::to_string(heroineNext.y) + " moving " +
                                      std::to_string(heroineNext.v));
        }
        // The finger the game will fly her by in the next frame.
        heroineNext = pilot->expectedNext(her.rising);
        heroineLoad = load;
        heroineDue = true;

        // The pilot reads the scroll from the last frame's; the level's speed and the wings
        // change it.
        const bool steadyScroll = run->speed == lastSpeed && !her.wingsOn && !lastWings;
        lastSpeed = run->speed;
        lastWings = her.wingsOn;

        std::vector<std::pair<RefPtr<ObstacleType>, bool>> seen;
        if (run->currentBlock && !run->currentBlock->hidden)
            for (const auto& o : run->currentBlock->obstacles)
                seen.emplace_back(o, false);
        for (const auto& o : run->freeObstacles)
            seen.emplace_back(o, true);

        // What was expected for this frame against where the pilot now sees it.
        auto [first, last] = due.equal_range(f);
        for (auto it = first; it != last; ++it) {
            const Expected& e = it->second;
            const ObstacleType& o = *e.obstacle;
            if (!followed(o))
                continue;
            const Autopilot::Pose now = pilot->predict(o, 0, e.free);
            ++checked[o.kind];
            const float dx = e.withX ? std::fabs(now.x - e.pose.x) : 0.f,
                        dy = std::fabs(now.y - e.pose.y),
                        da = std::fabs(now.rotation - e.pose.rotation);
            if (dx > kPointTolerance || dy > kPointTolerance || da > kDegreeTolerance)
                report(ObstacleType::kindName(o.kind),
                       "frame " + std::to_string(f) + ": " + ObstacleType::kindName(o.kind) +
                           " expected on frame " + std::to_string(e.made) + " at (" +
                           std::to_string(e.pose.x) + ", " + std::to_string(e.pose.y) + ", " +
                           std::to_string(e.pose.rotation) + "), is at (" + std::to_string(now.x) +
                           ", " + std::to_string(now.y) + ", " + std::to_string(now.rotation) +
                           ")");
        }
        due.erase(first, last);

        const float W = director().getVisibleSize().width;
        for (const auto& [o, free] : seen) {
            if (!followed(*o))
                continue;
            // A bobbing obstacle starts bobbing as it comes on the screen, a moment the
            // scroll decides.
            if (o->kind == ObstacleType::Bobbing && o->screenPosition().x > W)
                continue;
            // Its own motion is followed far ahead. The scroll is followed a frame ahead while
            // the level's speed stays, since a speed-up is not the pilot's to know; beyond
            // that, the height and turn a scrolling obstacle has of its own.
            const bool own = movesOnItsOwn(o->kind);
            for (int t = 1; t <= kAhead; ++t)
                due.emplace(f + t, Expected{o, free, f, pilot->predict(*o, t, free),
                                            own || (t == 1 && steadyScroll)});
        }
    }
    std::ostringstream drift;
    for (const auto& [what, found] : drifts)
        drift << what << ": " << found.first << " drifts, the first " << found.second << "\n";
    EXPECT_TRUE(drifts.empty()) << drift.str();
    EXPECT_GT(heroineChecked, kFrames / 2);
    for (int kind : {ObstacleType::Grid, ObstacleType::Bobbing, ObstacleType::StillEnemy,
                     ObstacleType::StraightMissile, ObstacleType::WavyMissile,
                     ObstacleType::FlyingEnemy, ObstacleType::DownEnemy})
        EXPECT_GT(checked[kind], 50) << ObstacleType::kindName(kind) << " was hardly followed";
    std::printf("followed: heroine %d frames; ", heroineChecked);
    for (const auto& [kind, n] : checked)
        std::printf("%s %d; ", ObstacleType::kindName(kind), n);
    std::printf("frames standing still %d\n", frozenFrames);
}

} // namespace
