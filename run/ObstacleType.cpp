#include "run/ObstacleType.h"

#include "common/LogOnce.h"
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/system/Services.h"
#include "run/CollisionCircles.h"
#include "run/Player.h"

#include <cmath>
#include <set>

using namespace engine;

namespace {

const std::vector<FrameADT::dimStruct> kNoCircles;
const Vec2 kRatio(0.4f, 0.4f);
const Vec2 kOffset(-1500.f, 0.f);
constexpr const char* kWarningCueHigh = "warning_cue_high.ogg";
constexpr const char* kWarningCueLow = "warning_cue_low.ogg";

float sinDeg(float degrees) {
    return std::sin(degrees * float(M_PI) / 180.f);
}
float cosDeg(float degrees) {
    return std::cos(degrees * float(M_PI) / 180.f);
}

Size screenSize() {
    return Director::getInstance().getVisibleSize();
}

void removePicture(const RefPtr<Sprite>& s) {
    if (s && s->getParent())
        s->removeFromParentAndCleanup(true);
}

// Bad block data is reported once per picture name, not once per placed record.
void logUnknownOnce(const std::string& name, const char* what) {
    warnOnce("ObstacleType", name,
             std::string(what) + " \"" + name + "\"; the obstacle stays inert");
}

struct BallVariant {
    const char* icon;
    const char* banner;
    int type;
    int topic;
};
constexpr BallVariant kBallVariants[] = {
    {"OnBall_AllBonus.png", "Stripe_AllBonus.png", BonusType::AllBonuses, 3},
    {"OnBall_Atomic.png", "Stripe_Atomic.png", BonusType::Atomic, 4},
    {"OnBall_Stabilizer.png", "Stripe_Stabilizer.png", BonusType::Stabilizer, 5},
    {"OnBall_Shield.png", "Stripe_Shield.png", BonusType::Shield, 6},
    {"OnBall_Wings.png", "Stripe_Wings.png", BonusType::Wings, 7},
};

bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

ObstacleType::ObstacleType() {
    muted = saved::get(saved::audioDisable);
}

ObstacleType::~ObstacleType() = default;

int32_t ObstacleType::GetMilliCount() {
    return Player::GetMilliCount();
}
int32_t ObstacleType::GetMilliSpan(int32_t start) {
    return Player::GetMilliSpan(start);
}

// ---- construction ----

const OrvikSprite* ObstacleType::findDescription(const SpriteLibrary& descriptions,
                                                 const std::string& name) const {
    for (const auto& d : descriptions)
        if (d && d->name == name)
            return d.get();
    if (descriptions.empty())
        return nullptr;
    return descriptions.back().get();
}

void ObstacleType::copyDescription(const OrvikSprite* description) {
    if (!description)
        return;
    auto& cache = SpriteFrameCache::getInstance();
    for (const FrameADT& f : description->frames) {
        if (SpriteFrame* frame = cache.getSpriteFrameByName(f.name))
            frames.emplace_back(frame);
        else
            logUnknownOnce(f.name, "no picture for the animation frame");
        shapes.push_back(f.circles);
    }
}

void ObstacleType::runFrames(float delay) {
    animated = true;
    if (!sprite || frames.empty())
        return;
    sprite->runAction(
        RepeatForever::create(Animate::create(Animation::create(frames, delay).get())));
}

void ObstacleType::pulseWidth(float scaleX) {
    if (!sprite)
        return;
    sprite->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.4f, scaleX, 1.f), ScaleTo::create(0.4f, 1.f, 1.f))));
}

bool ObstacleType::rollChance() const {
    Utils* u = Utils::sharedUtils();
    const int32_t r = u->randomValueBetween(1, 100);
    const int32_t threshold = 50 - 2 * (u->level % 16);
    return r <= threshold;
}

void ObstacleType::setRealOffset(Node* node, Vec2 offset) {
    if (!node || !parallax)
        return;
    ParallaxNode::Entry* e = parallax->entryFor(node);
    if (!e)
        return;
    e->offset = offset;
    // Only this child moves; the container places the others on its own.
    const Vec2& p = parallax->getPosition();
    node->setPosition(Vec2(p.x * e->ratio.x + offset.x - p.x, p.y * e->ratio.y + offset.y - p.y));
}

const char* ObstacleType::kindName(int kind) {
    switch (kind) {
    case Grid:
        return "grid";
    case StraightMissile:
        return "missile";
    case FlyingEnemy:
        return "flying enemy";
    case WavyMissile:
        return "wavy missile";
    case PowerBall:
        return "power ball";
    case DownEnemy:
        return "dropping enemy";
    case StillEnemy:
        return "still enemy";
    case LanceKind:
        return "lance";
    case Bobbing:
        return "bobbing";
    case LaserPowerUp:
        return "laser power-up";
    default:
        return "inert";
    }
}

void ObstacleType::Init(const BlockReader::structObstacle& record, ParallaxNode* parallax_,
                        float xOffset, const SpriteLibrary& descriptions, int) {
    parallax = parallax_;
    picture = record.name;
    std::string name = record.name;
    if (Utils::sharedUtils()->world == 1) {
        if (name == "LamaRotante_0001.png")
            name = "Lance.png";
    } else if (name == "Lance.png") {
        name = "LamaRotante_0001.png";
    }

    const OrvikSprite* description = findDescription(descriptions, name);
    tutorialTopic = 0;
    sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        logUnknownOnce(name, "no picture");
        kind = Inert;
        animated = false;
        return;
    }

    const float recordY = 768.f - float(record.y) - sprite->getContentSize().height / 2;
    if (isOneOf(name, {"Astrolama_0001.png", "Meteorite_0001.png", "Lapillo_0001.png",
                       "YellowEnemy_0001.png"})) {
        baseX = float(record.x) + xOffset;
        baseY = recordY;
        kind = Bobbing;
        copyDescription(description);
        runFrames(0.1f);
    } else if (name == "Lance.png") {
        kind = LanceKind;
        if (description && !description->frames.empty())
            shapes.push_back(description->frames.front().circles);
        animated = false;
        pulseWidth(1.3f);
    } else if (name == "Elettrico_0001.png") {
        kind = Grid;
        copyDescription(description);
        runFrames(0.1f);
    } else if (isOneOf(name, {"Brambo_0001.png", "Tentacolo_0001.png", "LamaRotante_0001.png",
                              "Dinosauro_0001.png", "VioletEnemy_0001.png", "Lumaca_0001.png"})) {
        kind = StillEnemy;
        copyDescription(description);
        runFrames(0.1f);
    } else if (name == "GrigliaVolante_0001.png") {
        kind = Grid;
        copyDescription(description);
        runFrames(0.1f);
        pulseWidth(1.5f);
    } else if (name == "PowerUp_0001.png") {
        if (saved::get(saved::powerups) < 0 || !rollChance()) {
            kind = Inert;
        } else {
            tutorialTopic = 9;
            kind = LaserPowerUp;
            copyDescription(description);
            runFrames(0.1f);
            bonus = makeRef<BonusType>(BonusType::Laser, "PowerUp_0003.png");
        }
    } else if (name == "Ball.png") {
        if (!rollChance())
            kind = Inert;
        else
            buildBall(record, xOffset);
    } else {
        logUnknownOnce(name, "a picture that is no obstacle kind");
        kind = Inert;
    }

    if (kind == Inert) {
        animated = false;
        sprite->stopAllActions();
        return;
    }
    sprite->setRotation(record.rotation);
    angle = record.rotation;
    sprite->setVisible(false);
    if (parallax)
        parallax->addChild(sprite.get(), 1, kRatio, kOffset);
    alive = true;
    spinning = record.flagA;
    startMs = GetMilliCount();
    setRealOffset(sprite.get(), Vec2(float(record.x) + xOffset, recordY));
}

void ObstacleType::buildBall(const BlockReader::structObstacle& record, float xOffset) {
    kind = PowerBall;
    shapes.push_back({FrameADT::dimStruct{0, 0, int32_t(sprite->getContentSize().width / 2)}});
    const int32_t powerups = saved::get(saved::powerups);
    const int32_t n = 3 + (powerups > 0 ? 1 : 0) + (powerups > 2 ? 1 : 0);
    const BallVariant& v = kBallVariants[Utils::sharedUtils()->randomValueBetween(0, n)];
    tutorialTopic = v.topic;
    bonus = makeRef<BonusType>(v.type, v.banner);
    sprite3 = Sprite::createWithSpriteFrameName(v.icon);
    sprite2 = Sprite::createWithSpriteFrameName("UnderBall.png");
    if (sprite2) {
        sprite2->runAction(RepeatForever::create(RotateBy::create(0.8f, 360.f)));
        sprite2->setOpacity(50);
    }
    animated = true;
    baseX = float(record.x) + xOffset;
    baseY = 768.f - float(record.y) - sprite->getContentSize().height / 2;
    for (Sprite* s : {sprite3.get(), sprite2.get()}) {
        if (!s || !parallax)
            continue;
        parallax->addChild(s, 1, kRatio, kOffset);
        setRealOffset(s, Vec2(baseX, baseY));
    }
}

void ObstacleType::buildFlyer(const std::string& name, Node* layer_,
                              const SpriteLibrary& descriptions, const char* splatName) {
    tutorialTopic = 2;
    layer = layer_;
    picture = name;
    sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        logUnknownOnce(name, "no picture");
        kind = Inert;
        return;
    }
    splatFrame = SpriteFrameCache::getInstance().getSpriteFrameByName(splatName);
    if (layer)
        layer->addChild(sprite.get(), 30);
    Utils* u = Utils::sharedUtils();
    amplitude = float(u->randomValueBetween(5, 15));
    const Size screen = screenSize();
    laneY = float(u->randomValueBetween(0, int32_t(screen.height)));
    // Wholly beyond the right edge, so that it flies into view.
    sprite->setPosition(screen.width + sprite->getContentSize().width * sprite->getAnchorPoint().x,
                        laneY);
    copyDescription(findDescription(descriptions, name));
    runFrames(0.1f);
    alive = true;
    startMs = GetMilliCount();
}

void ObstacleType::InitFlyingEnemy(const std::string& name, Node* layer_,
                                   const SpriteLibrary& descriptions) {
    kind = FlyingEnemy;
    buildFlyer(name, layer_, descriptions, "Splash1_Frame1.png");
}

void ObstacleType::InitFlyingOnlyDownEnemy(const std::string& name, Node* layer_,
                                           const SpriteLibrary& descriptions) {
    kind = DownEnemy;
    buildFlyer(name, layer_, descriptions, "Splash2_Frame1.png");
}

void ObstacleType::InitMissile(const std::string& name, const std::string& alertName,
                               const std::string& smokeName, Node* layer_, bool wavy,
                               const SpriteLibrary& descriptions) {
    tutorialTopic = 1;
    layer = layer_;
    picture = name;
    kind = wavy ? WavyMissile : StraightMissile;
    sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        logUnknownOnce(name, "no picture");
        kind = Inert;
        return;
    }
    sprite2 = Sprite::createWithSpriteFrameName(alertName);
    sprite3 = Sprite::createWithSpriteFrameName(smokeName);
    sprite4 = Sprite::createWithSpriteFrameName(smokeName);
    sprite5 = Sprite::createWithSpriteFrameName(smokeName);
    for (Sprite* s : {sprite.get(), sprite2.get(), sprite3.get(), sprite4.get(), sprite5.get()})
        if (s && layer)
            layer->addChild(s);
    if (sprite3)
        sprite3->setScale(0.5f);
    if (sprite5)
        sprite5->setScale(1.5f);
    if (sprite2 && !saved::get(saved::reducedMotion))
        sprite2->runAction(Blink::create(2.f, 3));
    for (Sprite* s : {sprite.get(), sprite2.get(), sprite3.get(), sprite4.get(), sprite5.get()})
        if (s)
            s->setVisible(false);
    copyDescription(findDescription(descriptions, name));
    runFrames(0.1f);
    laneY = kNotAimed;
    cueSounded = false;
    alive = true;
    startMs = GetMilliCount();
}

void ObstacleType::Destroy() {
    if (kind != Inert && kind != PowerBall && kind != LaserPowerUp)
        Director::getInstance().getEventDispatcher().dispatchCustomEvent("notif_add_enemy_passed");
    switch (kind) {
    case Grid:
        if (!muted && soundOn)
            AudioEngine::getInstance().stopEffect(loopSoundId);
        soundOn = false;
        removePicture(sprite);
        break;
    case StraightMissile:
    case WavyMissile:
        removePicture(sprite);
        removePicture(sprite2);
        removePicture(sprite3);
        removePicture(sprite4);
        removePicture(sprite5);
        break;
    case PowerBall:
        removePicture(sprite2);
        removePicture(sprite3);
        removePicture(sprite);
        break;
    case Inert:
        break;
    default:
        removePicture(sprite);
        break;
    }
    shapes.clear();
    alive = false;
}

// ---- queries ----

Vec2 ObstacleType::screenPosition() const {
    if (!sprite)
        return {};
    Node* parent = sprite->getParent();
    if (!parent)
        return sprite->getPosition();
    return parent->convertToWorldSpace(sprite->getPosition());
}

const std::vector<FrameADT::dimStruct>& ObstacleType::testedCircles() const {
    switch (kind) {
    case StraightMissile:
    case WavyMissile:
    case PowerBall:
    case LanceKind:
    case LaserPowerUp:
        return shapes.empty() ? kNoCircles : shapes.front();
    case Inert:
        return kNoCircles;
    default:
        break;
    }
    if (!sprite)
        return kNoCircles;
    for (size_t i = 0; i < frames.size() && i < shapes.size(); ++i)
        if (sprite->isFrameDisplayed(frames[i].get()))
            return shapes[i];
    return kNoCircles;
}

bool ObstacleType::CheckIfInScreen() const {
    if (!sprite || kind == Inert)
        return false;
    if (parallax && sprite->getParent() == parallax && !alive)
        return false;
    const Vec2 p = screenPosition();
    const Size s = screenSize();
    return p.x >= 0 && p.x <= s.width && p.y >= 0 && p.y <= s.height;
}

bool ObstacleType::MissileIsOut() const {
    if (!sprite)
        return true;
    return sprite->getPositionX() < -sprite->getContentSize().width;
}

void ObstacleType::setVisible(bool shown) {
    if (kind == Inert || !sprite)
        return;
    sprite->setVisible(shown);
    if (kind == StraightMissile || kind == WavyMissile) {
        for (Sprite* s : {sprite2.get(), sprite3.get(), sprite4.get(), sprite5.get()})
            if (s)
                s->setVisible(shown);
        visibilityForced = true;
    }
}

void ObstacleType::Pause() {
    pausedMs = GetMilliSpan(startMs);
    if ((kind == StraightMissile || kind == WavyMissile) && sprite2)
        sprite2->pause();
    paused = true;
    if (animated && sprite)
        sprite->pause();
    if (soundOn && loopSoundId != 0 && kind == Grid)
        AudioEngine::getInstance().pauseEffect(loopSoundId);
}

void ObstacleType::UnPause() {
    startMs = GetMilliCount() - pausedMs;
    if ((kind == StraightMissile || kind == WavyMissile) && sprite2)
        sprite2->resume();
    if (animated && sprite)
        sprite->resume();
    paused = false;
    if (soundOn && loopSoundId != 0 && kind == Grid)
        AudioEngine::getInstance().resumeEffect(loopSoundId);
}

void ObstacleType::cleanAnimation(Node* node) {
    if (node)
        node->setVisible(false);
}

bool ObstacleType::checkShotCollision(float x, float y, float length) {
    if (!alive || paused || !sprite || !sprite->isVisible())
        return false;
    const std::vector<FrameADT::dimStruct>* circles = &kNoCircles;
    if (kind == LanceKind) {
        if (!shapes.empty())
            circles = &shapes.front();
    } else if (kind != Inert) {
        for (size_t i = 0; i < frames.size() && i < shapes.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i].get())) {
                circles = &shapes[i];
                break;
            }
    }
    const Vec2 p = screenPosition();
    for (const auto& c : *circles)
        if (collision::beamTouches(collision::place(c, p.x, p.y), x, y, length))
            return true;
    return false;
}

// ---- behaviour ----

bool ObstacleType::touchesHeroine(const std::vector<FrameADT::dimStruct>& circles, float X, float Y,
                                  Vec2 point, float radius, bool rotate) const {
    return collision::anyTouches(circles, X, Y, angle, rotate, point, radius);
}

void ObstacleType::harm(Player* player, const char* soundFile, bool stopLoop) {
    if (soundFile && !(stopLoop && muted))
        Utils::sharedUtils()->playSound(soundFile);
    if (stopLoop && !muted && soundOn)
        AudioEngine::getInstance().stopEffect(loopSoundId);
    sprite->setVisible(false);
    player->Hitted();
}

bool ObstacleType::Update(Vec2 point, float radius, Player* player, bool first, float dt) {
    if (!alive || paused || !sprite || !player)
        return false;
    switch (kind) {
    case Grid:
        return updateGrid(point, radius, player, first, dt);
    case StillEnemy:
    case LanceKind:
        return updateStill(point, radius, player);
    case Bobbing:
        return updateBobbing(point, radius, player, first, dt);
    case FlyingEnemy:
    case DownEnemy:
        return updateFlyer(point, radius, player, first, dt);
    case StraightMissile:
    case WavyMissile:
        return updateMissile(point, radius, player, first, dt);
    case PowerBall:
        return updateBall(point, radius, player, first, dt);
    case LaserPowerUp:
        return updateLaserPowerUp(point, radius, player);
    default:
        return false;
    }
}

bool ObstacleType::updateGrid(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Vec2 pos = screenPosition();
    const float W = screenSize().width;
    if (!soundOn && pos.x > 0 && pos.x < W && !muted) {
        loopSoundId =
            AudioEngine::getInstance().playEffect("laser_fire_lp.ogg", true, 1.f, 0.f, 1.f);
        soundOn = true;
    } else if (soundOn && pos.x < 0 && !muted) {
        AudioEngine::getInstance().stopEffect(loopSoundId);
        soundOn = false;
    }
    if (pos.x <= W) {
        if (first)
            sprite->setRotation(angle);
        if (sprite->isVisible() && !player->dead &&
            touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, true))
            harm(player, "player_bones.ogg", true);
    }
    if (spinning && first && !player->dead)
        angle += 166.f * dt;
    return false;
}

bool ObstacleType::updateStill(Vec2 point, float radius, Player* player) {
    const Vec2 pos = screenPosition();
    if (pos.x <= screenSize().width / 2 && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false))
        harm(player, "player_hurt_1.ogg", false);
    return false;
}

bool ObstacleType::updateBobbing(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Vec2 pos = screenPosition();
    const float W = screenSize().width;
    if (pos.x > W)
        return false;
    if (first) {
        setRealOffset(sprite.get(), Vec2(baseX, baseY + 20.f * sinDeg(angle)));
        angle += 500.f * dt;
    }
    if (pos.x <= W / 2 && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false))
        harm(player, "player_hurt_1.ogg", false);
    return false;
}

bool ObstacleType::updateFlyer(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Vec2 pos = screenPosition();
    const float W = screenSize().width;
    // It starts beyond the right edge and flies in on its own: the level's scroll does not move it.
    const float s = sinDeg(angle);
    const Vec2 next(pos.x - 333.f * dt, laneY + s * amplitude);
    if (first) {
        if (!stuck)
            sprite->setPosition(next);
        else
            sprite->setPosition(player->getPosition());
        angle += 300.f * dt;
    }
    if (pos.x <= W / 2 && !hit && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), next.x, next.y, point, radius, false)) {
        stuck = true;
        sprite->setScale(0.75f);
        sprite->stopAllActions();
        RefPtr<FiniteTimeAction> splat;
        if (splatFrame)
            splat = Animate::create(Animation::create({splatFrame}, 0.1f).get());
        else
            splat = DelayTime::create(0.1f);
        RefPtr<ObstacleType> self(this);
        Sprite* target = sprite.get();
        sprite->runAction(Sequence::create(
            Spawn::create(splat, ScaleTo::create(0.1f, 1.3f)), DelayTime::create(0.1f),
            CallFunc::create([self, target] { self->cleanAnimation(target); })));
        hit = true;
        if (kind == FlyingEnemy)
            player->HittedFromFlyEnemy();
        else
            player->HittedFromFlyEnemyOnlyDown();
        Utils::sharedUtils()->playSound("fruit_splat_4.ogg");
    }
    return false;
}

void ObstacleType::soundCue(float screenHeight) {
    if (cueSounded || muted || !saved::get(saved::soundCues))
        return;
    cueSounded = true;
    Utils::sharedUtils()->playSound(laneY >= screenHeight / 2 ? kWarningCueHigh : kWarningCueLow);
}

bool ObstacleType::updateMissile(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Size screen = screenSize();
    const float W = screen.width;
    const float w = sprite->getContentSize().width;
    if (warning) {
        if (!first)
            return false;
        if (sprite2)
            sprite2->setVisible(true);
        const int32_t e = GetMilliSpan(startMs);
        const float h = player->getPosition().y;
        if (e <= 1500) {
            if (laneY == kNotAimed) {
                laneY = h;
                soundCue(screen.height);
            } else {
                const int d = int(laneY - h);
                if (std::abs(d) > 7)
                    laneY += (d > 0 ? -8.f : 8.f);
                else
                    laneY = h;
            }
        }
        if (sprite2)
            sprite2->setPosition(W - sprite2->getContentSize().width, laneY);
        if (e <= 2500) {
            if (e > 1500 && !soundOn && !muted) {
                Utils::sharedUtils()->playSound("NFF-ugly-alarm.ogg");
                soundOn = true;
            }
        } else {
            warning = false;
            soundOn = false;
            sprite->setVisible(true);
        }
        sprite->setPosition(W + w, laneY);
        return false;
    }

    if (sprite2)
        sprite2->setVisible(false);
    if (!soundOn) {
        if (!muted)
            Utils::sharedUtils()->playSound("missile_launch.ogg");
        soundOn = true;
    }
    if (first) {
        const Vec2 p = sprite->getPosition();
        if (kind == StraightMissile) {
            sprite->setPosition(p.x - 800.f * dt, laneY);
        } else {
            sprite->setPosition(p.x - 500.f * dt, laneY + 60.f * sinDeg(angle));
            angle += 400.f * dt;
        }
        const Vec2 m = sprite->getPosition();
        Sprite* puffs[3] = {sprite3.get(), sprite4.get(), sprite5.get()};
        for (int i = 0; i < 3; ++i)
            if (puffs[i])
                puffs[i]->setPosition(m.x + w / 2 + 10.f * float(i + 1), m.y);
        if (!visibilityForced) {
            int shown = -1;
            if (smokeTick != kSmokeOff) {
                if (smokeTick >= 30) {
                    smokeTick = 0;
                    shown = 0;
                } else {
                    ++smokeTick;
                    shown = smokeTick <= 10 ? 0 : smokeTick <= 20 ? 1 : 2;
                }
            }
            for (int i = 0; i < 3; ++i)
                if (puffs[i])
                    puffs[i]->setVisible(i == shown);
        }
    }
    const Vec2 pos = screenPosition();
    if (pos.x <= W / 2 && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false)) {
        Utils::sharedUtils()->playSound("rocket_explode_1.ogg");
        sprite->setVisible(false);
        player->Hitted();
        smokeTick = kSmokeOff;
    }
    return false;
}

bool ObstacleType::alreadyHas(const Player* player) const {
    const int type = bonus ? bonus->type : -1;
    int effects = 0;
    for (const auto& b : player->activeBonuses) {
        if (!b)
            continue;
        if (b->type == BonusType::AllBonuses)
            return true;
        if (b->type >= BonusType::Atomic && b->type <= BonusType::Wings) {
            if (b->type == type)
                return true;
            ++effects;
        }
    }
    return type == BonusType::AllBonuses && effects == 4;
}

void ObstacleType::collect(Player* player) {
    player->AddBonus(bonus.get());
    Director::getInstance().getEventDispatcher().dispatchCustomEvent("notif_stop_all");
}

bool ObstacleType::updateBall(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Vec2 pos = screenPosition();
    const float W = screenSize().width;
    if (pos.x > W)
        return false;
    if (first) {
        if (sprite2)
            setRealOffset(sprite2.get(),
                          Vec2(baseX + 5.f * cosDeg(angle), baseY + 5.f * sinDeg(angle)));
        angle += 500.f * dt;
    }
    if (pos.x <= W / 2 && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false)) {
        player->bonusesCollected += 1;
        Utils::sharedUtils()->playSound("laugh.ogg");
        for (Sprite* s : {sprite.get(), sprite2.get(), sprite3.get()})
            if (s)
                s->setVisible(false);
        if (!alreadyHas(player) && bonus)
            collect(player);
        return true;
    }
    return false;
}

bool ObstacleType::updateLaserPowerUp(Vec2 point, float radius, Player* player) {
    const Vec2 pos = screenPosition();
    if (pos.x <= screenSize().width / 2 && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false)) {
        player->bonusesCollected += 1;
        Utils::sharedUtils()->playSound("laugh.ogg");
        sprite->setVisible(false);
        if (bonus)
            collect(player);
        return true;
    }
    return false;
}
