/*
 * Plays the run by itself through synthetic touches. Each frame update has observe describe the
 * heroine and the predicted path of the obstacles as a planning problem, then follows the current
 * plan or searches for a new one, and press turns its hold or release into a touch. Outlines are
 * gathered once and cached, while hazards are rebuilt every time because they are counted from the
 * present frame.
 */
#include "run/Autopilot.h"

#include "engine/director/Director.h"
#include "run/BlockType.h"
#include "run/MainScene.h"
#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"
#include "run/Player.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr int kTouchId = 7771; // a finger of its own, apart from a player's
constexpr float kDegToRad = float(M_PI) / 180.f;

// Circles of several frames together, without those lying inside another.
std::vector<plan::Disc> prune(std::vector<plan::Disc> all) {
    std::vector<plan::Disc> out;
    // Largest first, so whatever could cover a circle is already in the result and one pass is
    // enough.
    std::sort(all.begin(), all.end(), [](const plan::Disc& a, const plan::Disc& b) { return a.r > b.r; });
    for (const auto& c : all) {
        bool covered = false;
        // A circle may stick out by half a unit and still be dropped. Against a radius of 10, one
        // of radius 4 goes at distance 6 (10 against 10.5) and stays at distance 7 (11).
        for (const auto& o : out)
            if (std::hypot(c.x - o.x, c.y - o.y) + c.r <= o.r + 0.5f) {
                covered = true;
                break;
            }
        if (!covered) out.push_back(c);
    }
    return out;
}

} // namespace

RefPtr<Autopilot> Autopilot::create(MainScene* scene) {
    auto pilot = makeRef<Autopilot>(scene);
    pilot->scheduleUpdate();
    return pilot;
}

Autopilot::Autopilot(MainScene* scene) : scene_(scene) {}

void Autopilot::press(bool down) {
    // Only changes are sent, so a touch that began is ended once, with the same finger and at the
    // same place.
    if (down == holding_) return;
    holding_ = down;
    const Size s = Director::getInstance().getVisibleSize();
    // Centre of the screen, away from the HUD's buttons.
    const Vec2 at(s.width / 2, s.height * 0.45f);
    auto& events = Director::getInstance().getEventDispatcher();
    if (down) events.touchBegan(kTouchId, at);
    else events.touchEnded(kTouchId, at);
}

void Autopilot::buildBody(const Player& player) {
    std::vector<plan::Disc> all;
    // The shapes of all three poses are merged, so a plan holds whichever one is showing. The
    // shapes count y downwards and the plan upwards, hence the minus.
    for (const auto* shapes : {&player.airShapes, &player.upShapes, &player.downShapes})
        for (const auto& list : *shapes)
            for (const auto& c : list) all.push_back({float(c.x), -float(c.y), float(c.radius)});
    body_ = prune(std::move(all));
}

// Merges the circles of all the obstacle's frames on first use, keyed by its address. Here y still
// points down; addObstacle flips it when it places the circles.
const std::vector<plan::Disc>& Autopilot::unionCircles(const ObstacleType& o) {
    auto it = unions_.find(&o);
    if (it != unions_.end()) return it->second;
    std::vector<plan::Disc> all;
    for (const auto& list : o.shapes)
        for (const auto& c : list) all.push_back({float(c.x), float(c.y), float(c.radius)});
    return unions_[&o] = prune(std::move(all));
}

// Adds the obstacle's circles to the hazard list of each coming frame, where index 0 is now.
// Obstacles that aren't free are carried along by the scroll; missiles and flyers replace that x
// with their own speed.
void Autopilot::addObstacle(plan::Problem& p, const ObstacleType& o, float scroll, bool free, float W) {
    if (!o.alive || !o.sprite || o.paused) return;
    const int kind = o.kind;
    if (kind == ObstacleType::Inert || kind == ObstacleType::PowerBall || kind == ObstacleType::LaserPowerUp) return;
    const bool flyer = kind == ObstacleType::FlyingEnemy || kind == ObstacleType::DownEnemy;
    const bool missile = kind == ObstacleType::StraightMissile || kind == ObstacleType::WavyMissile;
    if (flyer && (o.hit || o.stuck)) return;
    const Vec2 at = o.screenPosition();
    const float dt = p.dt;
    const auto& circles = unionCircles(o);
    const float reach = 260.f; // her body's reach plus the widest obstacle circle

    if (missile && o.warning) {
        // The warning sign shows the height; the launch comes 2.5 s after it first showed.
        if (!o.sprite2) return;
        // emplace keeps the first sighting, so the countdown isn't restarted. A sign first seen at
        // frame 100 gives a launch 102 frames ahead at frame 150.
        const int seen = warningSeen_.emplace(&o, frame_).first->second;
        const int launch = seen + 152 - frame_;
        const float laneY = o.sprite2->getPositionY();
        const float w = o.sprite->getContentSize().width;
        for (int t = std::max(launch, 0); t < int(p.hazards.size()); ++t) {
            const float x = W + w - 800.f * dt * float(t - launch);
            if (x > W / 2) continue;
            for (const auto& c : circles) {
                if (std::fabs(x + c.x - p.heroX) > reach) continue;
                // The extra 62 on the radius takes in the 60 units a wavy missile swings to either
                // side of its lane, as its phase isn't known before launch.
                p.hazards[size_t(t)].push_back({x + c.x, laneY - c.y, c.r + 62.f});
            }
        }
        return;
    }
    if (!o.sprite->isVisible()) return;

    float angle = o.angle;
    for (size_t t = 0; t < p.hazards.size(); ++t) {
        const float ft = float(t);
        float X = at.x, Y = at.y, rot = 0;
        bool rotate = false;
        float activeX = W / 2;
        if (!free) X = at.x + scroll * ft;
        switch (kind) {
        case ObstacleType::Grid:
            activeX = W;
            rotate = true;
            rot = o.spinning ? angle + 166.f * dt * ft : angle;
            break;
        case ObstacleType::Bobbing:
            // The phase advances 500 degrees per second, so one bob of 20 up and down takes 0.72
            // s. Missiles and flyers below follow the same pattern.
            Y = o.baseY + 20.f * std::sin((angle + 500.f * dt * ft) * kDegToRad);
            break;
        case ObstacleType::StraightMissile:
            X = at.x - 800.f * dt * ft;
            Y = o.laneY;
            break;
        case ObstacleType::WavyMissile:
            X = at.x - 500.f * dt * ft;
            Y = o.laneY + 60.f * std::sin((angle + 400.f * dt * ft) * kDegToRad);
            break;
        case ObstacleType::FlyingEnemy:
        case ObstacleType::DownEnemy:
            X = at.x - 333.f * dt * ft;
            Y = o.laneY + o.amplitude * std::sin((angle + 300.f * dt * ft) * kDegToRad);
            break;
        default:
            break;
        }
        // Skips this frame only, since the obstacle may come into range in a later one. Grids
        // count across the whole screen, the others from its middle leftwards.
        if (X > activeX) continue;
        for (const auto& c : circles) {
            plan::Disc d;
            if (rotate) {
                const float a = rot * kDegToRad;
                // A clockwise turn with y flipped: at 90 degrees a circle 10 to the right of the
                // centre ends up 10 below it. At 0 degrees this equals the plain case.
                d = {X + c.x * std::cos(a) - c.y * std::sin(a), Y - c.x * std::sin(a) - c.y * std::cos(a), c.r};
            } else {
                d = {X + c.x, Y - c.y, c.r};
            }
            // The heroine's x is fixed for the whole plan, so circles out of her reach can't
            // matter and would only slow the search.
            if (std::fabs(d.x - p.heroX) > reach) continue;
            p.hazards[t].push_back(d);
        }
    }
}

plan::Problem Autopilot::observe(int horizon) {
    plan::Problem p;
    Player* player = scene_->player.get();
    const Size screen = Director::getInstance().getVisibleSize();
    if (body_.empty()) buildBody(*player);
    p.body = body_;
    p.heroX = player->sprite->getPositionX();
    p.load = {player->flyBlobCount, player->downBlobCount, player->stabilizerOn, player->blobSlots};
    p.limits = {player->sprite->getContentSize().height / 2, screen.height};
    p.cellHeight = 3.f;
    p.cellVelocity = 0.5f;
    // One list per coming frame. This must precede the addObstacle calls, which take the number of
    // frames to predict from its size.
    p.hazards.assign(size_t(horizon), {});

    // The level's scroll as seen on the screen: the parallax moves 0.4 of its own motion.
    float scroll = 0.4f * float(scene_->speed) / 60.f;
    if (scene_->parallax) {
        const float x = scene_->parallax->getPositionX();
        // Measured movement replaces the estimate from speed: a parallax going from -100 to -110
        // gives -4 per frame. On the first look, or when it hasn't moved, the estimate stands.
        if (haveParallax_ && x != lastParallaxX_) scroll = 0.4f * (x - lastParallaxX_);
        lastParallaxX_ = x;
        haveParallax_ = true;
    }
    if (scene_->currentBlock && !scene_->currentBlock->hidden)
        for (const auto& o : scene_->currentBlock->obstacles) addObstacle(p, *o, scroll, false, screen.width);
    for (const auto& o : scene_->freeObstacles) addObstacle(p, *o, scroll, true, screen.width);
    return p;
}

void Autopilot::update(float) {
    ++frame_;
    Player* player = scene_->player.get();
    if (!player || !player->sprite || scene_->paused || scene_->resultsStarted) return;
    if (player->dead) {
        // Lifts the finger, so that no touch stays down after her death.
        press(false);
        return;
    }
    if (scene_->frozen) return;

    plan::Problem p = observe(kHorizon);
    const flight::State now{player->sprite->getPositionY(), player->velocity};

    // Keep following the plan while she is where it said and it stays clear; look again
    // every few frames for what has come on screen.
    if (plan_.found) ++planAt_;
    // The order matters: path is read only once a plan with steps left is known to exist, and
    // sinceReplan_ counts only then. A new search comes at the latest on the sixth frame after the
    // last.
    bool replan = !plan_.found || planAt_ + 1 >= plan_.hold.size() || ++sinceReplan_ >= 6 ||
                  std::fabs(plan_.path[planAt_].y - now.y) > 0.5f;
    if (!replan) {
        // k counts frames from now and t the plan's own steps: the hazards were just rebuilt, so
        // step planAt_ + k belongs to hazard list k.
        for (size_t t = planAt_, k = 0; t < plan_.path.size(); ++t, ++k)
            if (plan::clearance(p, k, plan_.path[t].y) < 2.f) {
                replan = true;
                break;
            }
    }
    if (replan) {
        sinceReplan_ = 0;
        plan::Result found;
        // The widest margin is tried first and the first plan found wins, so a tight path is taken
        // only where no roomier one exists.
        for (float margin : {16.f, 8.f, 3.f, 0.f}) {
            found = plan::search(p, now, margin, p.limits.screenHeight / 2);
            if (found.found) break;
        }
        // If every margin fails, an old plan with steps left is kept, as it still beats having
        // none; otherwise it is cleared.
        if (found.found) {
            plan_ = std::move(found);
            planAt_ = 0;
        } else if (!(plan_.found && planAt_ + 1 < plan_.hold.size())) {
            plan_ = {};
        }
    }
    // Without a plan she is steered towards mid-screen: hold while below it, release above.
    if (plan_.found && planAt_ < plan_.hold.size()) press(plan_.hold[planAt_] != 0);
    else press(now.y < p.limits.screenHeight / 2);
}
