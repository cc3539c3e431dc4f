// Pickups: the power-up ball (one of five power-ups, under a circling halo) and the laser
// power-up; a touch collects them.
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "run/ObstacleMotion.h"
#include "run/ObstacleType.h"
#include "run/ParallaxNodeExtras.h"
#include "run/Player.h"

using namespace engine;

namespace {

// What one ball can carry: the icon drawn at its place, the banner and type handed to its
// BonusType, and the tutorial topic.
struct BallVariant {
    const char* icon;
    const char* banner;
    int type;
    int topic;
};
// The order matters: buildBall draws an index from the front of the table, so the later entries
// need a higher saved power-up count.
constexpr BallVariant kBallVariants[] = {
    {"OnBall_AllBonus.png", "Stripe_AllBonus.png", BonusType::AllBonuses, 3},
    {"OnBall_Atomic.png", "Stripe_Atomic.png", BonusType::Atomic, 4},
    {"OnBall_Stabilizer.png", "Stripe_Stabilizer.png", BonusType::Stabilizer, 5},
    {"OnBall_Shield.png", "Stripe_Shield.png", BonusType::Shield, 6},
    {"OnBall_Wings.png", "Stripe_Wings.png", BonusType::Wings, 7},
};
// The ball's halo circles its place.
constexpr float kHaloRadius = 5;
// A full circle takes 0.72 second.
constexpr float kHaloTurn = 500; // degrees a second

} // namespace

// Called by Init once the ball's sprite exists. It adds only the icon and halo to the parallax
// node; Init then places the ball itself, sets its rotation and marks it alive.
void ObstacleType::buildBall(const BlockReader::structObstacle& record, float xOffset) {
    kind = PowerBall;
    // The ball has no animation frames, so this one circle, half the picture's width, serves every
    // touch test. checkShotCollision looks circles up by frame and so finds none for a ball.
    shapes.push_back({FrameADT::dimStruct{0, 0, int32_t(sprite->getContentSize().width / 2)}});
    const int32_t powerups = saved::get(saved::powerups);
    // A saved count of 0 gives 3, 1 or 2 gives 4, and 3 or more gives 5.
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
    // Records measure y downwards from the top of a 768-point field. A record y of 100 with a
    // 60-point picture gives 768 - 100 - 30 = 638, the same height Init works out for the ball.
    baseY = 768.f - float(record.y) - sprite->getContentSize().height / 2;
    for (Sprite* s : {sprite3.get(), sprite2.get()}) {
        if (!s || !parallax)
            continue;
        ParallaxNodeExtras::addScrolling(*parallax, s, 1, Vec2(baseX, baseY));
    }
}

// Tells whether collecting the ball would add nothing new: an active AllBonuses covers everything,
// and otherwise the same type must be active. It relies on Atomic to Wings being consecutive
// values.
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
    // An AllBonuses ball is redundant only when four single effects are running; with three it is
    // still worth taking.
    return type == BonusType::AllBonuses && effects == 4;
}

// Callers check that `bonus` is set first. The bonus is handed over before the event goes out.
void ObstacleType::collect(Player* player) {
    player->AddBonus(bonus.get());
    Director::getInstance().getEventDispatcher().dispatchCustomEvent("notif_stop_all");
}

// Only the halo circles; the ball scrolls with its block and is tested at its own position. A
// touch returns true.
bool ObstacleType::updateBall(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Vec2 pos = screenPosition();
    const float W = screenSize().width;
    if (pos.x > W)
        return false;
    if (first) {
        if (sprite2)
            setRealOffset(sprite2.get(), Vec2(baseX + kHaloRadius * motion::cosDeg(angle),
                                              baseY + kHaloRadius * motion::sinDeg(angle)));
        angle = motion::turned(angle, kHaloTurn, 1, dt);
    }
    if (pos.x <= touchesFromX(W) && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false)) {
        // The count, the laugh and the hiding happen even when the player already has this
        // power-up; only collect is skipped.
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

// Unlike the ball, it does not ask alreadyHas, so a second laser power-up is handed to the player
// again.
bool ObstacleType::updateLaserPowerUp(Vec2 point, float radius, Player* player) {
    const Vec2 pos = screenPosition();
    if (pos.x <= touchesFromX(screenSize().width) && sprite->isVisible() && !player->dead &&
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
