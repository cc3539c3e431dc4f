#include "pilot/Autopilot.h"

#include "engine/director/Director.h"
#include "run/BlockType.h"
#include "run/FlightModel.h"
#include "run/MainScene.h"
#include "run/ObstacleMotion.h"
#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"
#include "run/Player.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr int kTouchId = 7771; // a finger of its own, apart from a player's
// Frames from the warning's first sight to the launch's first flown frame: the launch comes
// in the first frame past its time, and the missile flies from the next.
constexpr int kLaunchFrames = motion::kMissileLaunchMs * int(flight::kFramesPerSecond) / 1000 + 2;
constexpr float kDegToRad = float(M_PI) / 180.f;

// Circles of several frames together, without those lying inside another.
std::vector<plan::Disc> prune(std::vector<plan::Disc> all) {
    std::vector<plan::Disc> out;
    std::sort(all.begin(), all.end(),
              [](const plan::Disc& a, const plan::Disc& b) { return a.r > b.r; });
    for (const auto& c : all) {
        bool covered = false;
        for (const auto& o : out)
            if (std::hypot(c.x - o.x, c.y - o.y) + c.r <= o.r + 0.5f) {
                covered = true;
                break;
            }
        if (!covered)
            out.push_back(c);
    }
    return out;
}

} // namespace

RefPtr<Autopilot> Autopilot::create(MainScene* scene) {
    auto pilot = makeRef<Autopilot>(scene);
    pilot->scheduleUpdate();
    return pilot;
}

RefPtr<Autopilot> Autopilot::createHuman(MainScene* scene, Human human) {
    auto pilot = create(scene);
    pilot->human_ = true;
    pilot->humanRules_ = human;
    pilot->slips_.seed(uint32_t(human.seed));
    return pilot;
}

Autopilot::Autopilot(MainScene* scene) : scene_(scene) {}

void Autopilot::press(bool down) {
    // A touch begun during a transition is not heard: held but not rising is put down again
    // (the dispatcher ends a touch still claimed under the id first).
    const Player* player = scene_->player.get();
    const bool unheard = down && holding_ && player && !player->dead && !player->rising;
    if (down == holding_ && !unheard)
        return;
    holding_ = down;
    const Size s = Director::getInstance().getVisibleSize();
    // Centre of the screen, away from the HUD's buttons.
    const Vec2 at(s.width / 2, s.height * 0.45f);
    auto& events = Director::getInstance().getEventDispatcher();
    if (down)
        events.touchBegan(kTouchId, at);
    else
        events.touchEnded(kTouchId, at);
}

void Autopilot::buildBody(const Player& player) {
    std::vector<plan::Disc> all;
    for (const auto* shapes : {&player.airShapes, &player.upShapes, &player.downShapes})
        for (const auto& list : *shapes)
            for (const auto& c : list)
                all.push_back({float(c.x), -float(c.y), float(c.radius)});
    body_ = prune(std::move(all));
}

Autopilot::Memory& Autopilot::remember(const ObstacleType& o) {
    auto [it, added] = memory_.try_emplace(&o);
    Memory& m = it->second;
    if (added) {
        m.obstacle = const_cast<ObstacleType*>(&o);
        std::vector<plan::Disc> all;
        for (const auto& list : o.shapes)
            for (const auto& c : list)
                all.push_back({float(c.x), float(c.y), float(c.radius)});
        m.circles = prune(std::move(all));
        for (const auto& list : o.shapes) {
            std::vector<plan::Disc> one;
            for (const auto& c : list) {
                one.push_back({float(c.x), float(c.y), float(c.radius)});
                m.extent = std::max(m.extent, std::hypot(float(c.x), float(c.y)));
            }
            m.perFrame.push_back(std::move(one));
        }
    }
    int shown = -1;
    for (size_t i = 0; i < o.frames.size(); ++i)
        if (o.sprite && o.sprite->isFrameDisplayed(o.frames[i].get())) {
            shown = int(i);
            break;
        }
    if (m.shownIndex >= 0 && shown != m.shownIndex)
        m.changedAt = frame_;
    m.shownIndex = shown;
    if (added)
        newSight_ = true;
    m.lastSeen = frame_;
    return m;
}

void Autopilot::circlesAt(const ObstacleType& o, Memory& m, int t,
                          std::vector<plan::Disc>& out) const {
    out.clear();
    const int kind = o.kind;
    const bool firstList = kind == ObstacleType::StraightMissile ||
                           kind == ObstacleType::WavyMissile || kind == ObstacleType::LanceKind;
    if (firstList) {
        if (!m.perFrame.empty())
            out = m.perFrame.front();
        return;
    }
    const int n = int(m.perFrame.size());
    if (m.changedAt < 0 || m.shownIndex < 0 || n == 0 || int(o.frames.size()) != n) {
        out = m.circles;
        return;
    }
    // Each picture shows for a fixed number of frames; a frame either way for where the
    // switch falls.
    constexpr int kPictureFrames =
        int(ObstacleType::kAnimationDelay * flight::kFramesPerSecond + 0.5f);
    for (int d = -1; d <= 1; ++d) {
        const int steps = std::max(0, frame_ - m.changedAt + t + d) / kPictureFrames;
        const auto& list = m.perFrame[size_t((m.shownIndex + steps) % n)];
        out.insert(out.end(), list.begin(), list.end());
    }
}

void Autopilot::addObstacle(plan::Problem& p, const ObstacleType& o, bool free, float W) {
    if (!o.alive || !o.sprite || o.paused)
        return;
    const int kind = o.kind;
    if (kind == ObstacleType::Inert || kind == ObstacleType::PowerBall ||
        kind == ObstacleType::LaserPowerUp)
        return;
    const bool flyer = kind == ObstacleType::FlyingEnemy || kind == ObstacleType::DownEnemy;
    const bool missile = kind == ObstacleType::StraightMissile || kind == ObstacleType::WavyMissile;
    if (flyer && (o.hit || o.stuck))
        return;
    const Vec2 at = o.screenPosition();
    const float dt = p.dt;
    Memory& memory = remember(o);
    const auto& circles = memory.circles;
    const float reach = 260.f; // her body's reach plus the widest obstacle circle

    if (missile && o.warning) {
        // The warning sign shows the height; the launch comes a fixed time after it first showed.
        if (!o.sprite2)
            return;
        if (memory.warningSeen < 0)
            memory.warningSeen = frame_;
        const int seen = memory.warningSeen;
        const int launch = seen + kLaunchFrames - frame_;
        const float laneY = o.sprite2->getPositionY();
        const float start = motion::missileStartX(W, o.sprite->getContentSize().width);
        // Either kind is taken to fly as fast as a straight one; the wide reading covers a
        // wavy one's whole wave.
        constexpr float kWaveCover = motion::kWavyMissileAmplitude + 2.f;
        for (int t = std::max(launch, 0); t < int(p.hazards.size()); ++t) {
            const float x = motion::straightMissileAt(start, laneY, float(t - launch - 1), dt).x;
            if (x > W / 2)
                continue;
            for (const auto& c : circles) {
                if (std::fabs(x + c.x - p.heroX) > reach)
                    continue;
                wide_[size_t(t)].push_back({x + c.x, laneY - c.y, c.r + kWaveCover});
                narrow_[size_t(t)].push_back({x + c.x, laneY - c.y, c.r});
            }
        }
        return;
    }
    if (!o.sprite->isVisible())
        return;

    std::vector<plan::Disc> now;
    const bool rotate = o.rotatesCircles();
    const float activeX = o.touchesFromX(W);
    // X moves evenly, so only the frames where it can come within reach of her are looked at
    // (a frame more either way for rounding; each is still tested).
    const float start = poseAt(o, at, 0, free, W).x, step = poseAt(o, at, 1, free, W).x - start;
    const float window = reach + memory.extent + 1.f;
    size_t first = 0, last = p.hazards.size();
    if (step == 0) {
        if (std::fabs(start - p.heroX) > window)
            return;
    } else {
        float a = (p.heroX - window - start) / step, b = (p.heroX + window - start) / step;
        if (a > b)
            std::swap(a, b);
        if (b < -1.f || a > float(last) + 1.f)
            return;
        first = size_t(std::max(0.f, std::floor(a) - 1.f));
        last = std::min(last, size_t(std::max(0.f, std::ceil(b) + 2.f)));
    }
    for (size_t t = first; t < last; ++t) {
        const Pose pose = poseAt(o, at, float(t), free, W);
        const float X = pose.x, Y = pose.y;
        if (X > activeX)
            continue;
        // No circle centre of it comes within reach of her this frame.
        if (std::fabs(X - p.heroX) > reach + memory.extent)
            continue;
        circlesAt(o, memory, int(t), now);
        const float a = pose.rotation * kDegToRad;
        const float cosA = rotate ? std::cos(a) : 1.f, sinA = rotate ? std::sin(a) : 0.f;
        for (const auto& c : now) {
            plan::Disc d;
            if (rotate) {
                d = {X + c.x * cosA - c.y * sinA, Y - c.x * sinA - c.y * cosA, c.r};
            } else {
                d = {X + c.x, Y - c.y, c.r};
            }
            if (std::fabs(d.x - p.heroX) > reach)
                continue;
            (flyer ? soft_[t] : p.hazards[t]).push_back(d);
        }
    }
}

Autopilot::Pose Autopilot::poseAt(const ObstacleType& o, Vec2 at, float t, bool free,
                                  float W) const {
    const float dt = problem_.dt;
    // Missiles and enemies move first and are tested where they arrive; the rest scroll with
    // the level after the test unless they are free.
    Pose pose{free ? at.x : motion::scrolledX(at.x, scroll_, t), at.y, 0};
    switch (o.kind) {
    case ObstacleType::StraightMissile: {
        const motion::Point p = motion::straightMissileAt(at.x, o.laneY, t, dt);
        return {p.x, p.y, 0};
    }
    case ObstacleType::WavyMissile: {
        const motion::Point p = motion::wavyMissileAt(at.x, o.laneY, o.angle, t, dt);
        return {p.x, p.y, 0};
    }
    case ObstacleType::FlyingEnemy:
    case ObstacleType::DownEnemy: {
        const motion::Point p = motion::enemyAt(at.x, o.laneY, o.amplitude, o.angle, t, dt);
        return {p.x, p.y, 0};
    }
    case ObstacleType::Grid:
        pose.rotation = motion::gridRotation(o.angle, o.spinning, t, dt);
        return pose;
    case ObstacleType::Bobbing:
        // It bobs once on the screen.
        if (t > 0 && pose.x <= W)
            pose.y = motion::bobbingY(o.baseY, o.angle, t, dt);
        return pose;
    default:
        return pose;
    }
}

flight::State Autopilot::expectedNext(bool hold) const {
    const Player& player = *scene_->player;
    flight::State s{player.sprite->getPositionY(), player.velocity};
    flight::step(s, hold, player.flightLoad(), player.flightLimits(), problem_.dt);
    return s;
}

Autopilot::Pose Autopilot::predict(const ObstacleType& o, int t, bool free) const {
    return poseAt(o, o.screenPosition(), float(t), free,
                  Director::getInstance().getVisibleSize().width);
}

namespace {

// Empties each frame's list but keeps its memory: the pilot looks every few frames.
void clearFrames(std::vector<std::vector<plan::Disc>>& frames, int horizon) {
    for (auto& f : frames)
        f.clear();
    frames.resize(size_t(horizon));
}

} // namespace

const plan::Problem& Autopilot::observe(int horizon) {
    plan::Problem& p = problem_;
    Player* player = scene_->player.get();
    const Size screen = Director::getInstance().getVisibleSize();
    if (body_.empty())
        buildBody(*player);
    p.body = body_;
    p.heroX = player->sprite->getPositionX();
    p.load = player->flightLoad();
    p.limits = player->flightLimits();
    p.cellHeight = 4.f;
    p.cellVelocity = 0.75f;
    p.decisionFrames = 2; // a finger does not flicker every frame
    clearFrames(p.hazards, horizon);
    clearFrames(wide_, horizon);
    clearFrames(narrow_, horizon);
    clearFrames(soft_, horizon);

    if (scene_->currentBlock && !scene_->currentBlock->hidden)
        for (const auto& o : scene_->currentBlock->obstacles)
            addObstacle(p, *o, false, screen.width);
    for (const auto& o : scene_->freeObstacles)
        addObstacle(p, *o, true, screen.width);
    return p;
}

void Autopilot::watch() {
    // The level's scroll as seen on the screen: the parallax's children move a part of its
    // own motion.
    constexpr float kRatio = ParallaxNodeExtras::kScrollRatio;
    scroll_ = kRatio * float(scene_->speed) / flight::kFramesPerSecond;
    if (scene_->parallax) {
        const float x = scene_->parallax->getPositionX();
        if (haveParallax_ && x != lastParallaxX_)
            scroll_ = kRatio * (x - lastParallaxX_);
        lastParallaxX_ = x;
        haveParallax_ = true;
    }
    if (scene_->currentBlock)
        for (const auto& o : scene_->currentBlock->obstacles)
            remember(*o);
    for (const auto& o : scene_->freeObstacles)
        remember(*o);
    std::erase_if(memory_, [this](const auto& entry) { return entry.second.lastSeen != frame_; });
}

void Autopilot::update(float) {
    ++frame_;
    Player* player = scene_->player.get();
    if (!player || !player->sprite || scene_->paused || scene_->resultsStarted)
        return;
    if (player->dead) {
        press(false);
        return;
    }
    if (scene_->frozen)
        return;

    watch();
    const flight::State now{player->sprite->getPositionY(), player->velocity};
    if (human_)
        flyLikeAPerson(now);
    else
        flyPerfectly(now);
}

float Autopilot::preferredHeight(float y, float screenHeight) const {
    // Away from the middle, where the way between a block's top and bottom obstacles usually is.
    for (const auto& [key, m] : memory_)
        if (m.warningSeen >= 0 && m.obstacle->warning && frame_ - m.warningSeen <= 90)
            return y < screenHeight / 2 ? screenHeight * 0.25f : screenHeight * 0.75f;
    return screenHeight / 2;
}

plan::Result Autopilot::choose(const plan::Problem& p, flight::State now, float prefer,
                               const Timeline& wide, const Timeline& narrow, const Timeline& soft,
                               bool& partial) const {
    struct Try {
        float margin;
        const Timeline* missiles;
        bool enemies;
    };
    const Try tries[] = {
        {16, &wide, true}, {6, &wide, false}, {2, &narrow, false}, {0, nullptr, false}};
    plan::Result found, longest;
    for (const Try& t : tries) {
        std::vector<const Timeline*> extra;
        if (t.missiles)
            extra.push_back(t.missiles);
        if (t.enemies)
            extra.push_back(&soft);
        found = plan::searchDepthFirst(p, now, t.margin, prefer, extra);
        if (found.found)
            break;
        if (found.reached > longest.reached)
            longest = found;
    }
    partial = !found.found;
    if (!found.found && longest.hold.size() > 1) {
        found = std::move(longest);
        found.found = true;
    }
    return found;
}

void Autopilot::flyPerfectly(const flight::State& now) {
    // Keep following the plan while she is where it said and nothing new came into view;
    // check it against what moves every third frame and look again every twenty.
    if (plan_.found)
        ++planAt_;
    ++sinceReplan_;
    // A plan that runs into a dead end is looked at again every few frames only, since
    // nothing better was there a moment ago.
    const bool due = partial_ ? sinceReplan_ >= 4 || planAt_ + 1 >= plan_.hold.size()
                              : planAt_ + 20 >= plan_.hold.size() || sinceReplan_ >= 20;
    bool replan =
        !plan_.found || due || newSight_ || std::fabs(plan_.path[planAt_].y - now.y) > 0.5f;
    if (!replan && frame_ % 3 != 0) {
        press(plan_.hold[planAt_] != 0);
        return;
    }
    const plan::Problem& p = observe(kHorizon);
    if (!replan) {
        const plan::Reach reach = plan::reachOf(p.body);
        for (size_t t = planAt_, k = 0; t < plan_.path.size(); ++t, ++k)
            if (plan::touchesWithin(p, k, plan_.path[t].y, 2.f, reach)) {
                replan = true;
                break;
            }
    }
    if (replan) {
        sinceReplan_ = 0;
        newSight_ = false;
        plan::Result found = choose(p, now, preferredHeight(now.y, p.limits.screenHeight), wide_,
                                    narrow_, soft_, partial_);
        if (found.found) {
            plan_ = std::move(found);
            planAt_ = 0;
        } else if (!(plan_.found && planAt_ + 1 < plan_.hold.size())) {
            plan_ = {};
        }
    }
    if (plan_.found && planAt_ < plan_.hold.size())
        press(plan_.hold[planAt_] != 0);
    else
        press(now.y < p.limits.screenHeight / 2);
}
