// Flying enemies: slime blobs that fly in from the right along a waving lane and splat on
// the heroine, weighing her down with blobs of their kind.
#include "common/SavedKeys.h"
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "run/ObstacleMotion.h"
#include "run/ObstacleType.h"
#include "run/Player.h"

using namespace engine;

namespace motion {

// Travel counts t + 1 steps because x is where the enemy stands now, while the wave uses the angle
// before it turns. At dt 0.02 and t 0, x drops by 6.66 points and the angle is used as it is.
Point enemyAt(float x, float laneY, float amplitude, float angle, float t, float dt) {
    return {x - kEnemySpeed * dt * (t + 1),
            laneY + amplitude * sinDeg(turned(angle, kEnemyTurn, t, dt))};
}

} // namespace motion

// Shared by both flying kinds. The caller sets `kind` first, because a missing picture replaces it
// with Inert here and returns before `alive` is set.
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
    // May come back null; updateFlyer then waits out a plain delay in place of the splat picture.
    splatFrame = SpriteFrameCache::getInstance().getSpriteFrameByName(splatName);
    if (layer)
        layer->addChild(sprite.get(), 30);
    Utils* u = Utils::sharedUtils();
    amplitude =
        float(u->randomValueBetween(motion::kEnemyLeastAmplitude, motion::kEnemyMostAmplitude));
    const Size screen = screenSize();
    // The lane is the middle of the wave, so an enemy with a lane near the top or bottom can swing
    // past that edge by up to its amplitude.
    laneY = float(u->randomValueBetween(0, int32_t(screen.height)));
    // Wholly beyond the right edge, so that it flies into view.
    sprite->setPosition(screen.width + sprite->getContentSize().width * sprite->getAnchorPoint().x,
                        laneY);
    // The frames must be copied before runFrames, which starts no loop when the list is empty.
    copyDescription(findDescription(descriptions, name));
    runFrames(kAnimationDelay);
    alive = true;
    startMs = GetMilliCount();
}

void ObstacleType::InitFlyingEnemy(const std::string& name, Node* layer_,
                                   const SpriteLibrary& descriptions) {
    kind = FlyingEnemy;
    buildFlyer(name, layer_, descriptions, "Splash1_Frame1.png");
}

// Differs from InitFlyingEnemy in the splat picture and in the kind, by which updateFlyer picks
// the player method to call on a hit.
void ObstacleType::InitFlyingOnlyDownEnemy(const std::string& name, Node* layer_,
                                           const SpriteLibrary& descriptions) {
    kind = DownEnemy;
    buildFlyer(name, layer_, descriptions, "Splash2_Frame1.png");
}

// Works out the next place first, moves there if `first` is set, and tests the circles at that
// next place rather than at the one just left.
bool ObstacleType::updateFlyer(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Vec2 pos = screenPosition();
    const float W = screenSize().width;
    // It starts beyond the right edge and flies in on its own: the level's scroll does not move it.
    const motion::Point at = motion::enemyAt(pos.x, laneY, amplitude, angle, 0, dt);
    const Vec2 next(at.x, at.y);
    if (first) {
        // Once stuck, the splat rides on the heroine's position instead of its lane until
        // cleanAnimation hides it.
        if (!stuck)
            sprite->setPosition(next);
        else
            sprite->setPosition(player->getPosition());
        angle = motion::turned(angle, motion::kEnemyTurn, 1, dt);
    }
    // `hit` lets an enemy strike once, although its sprite stays visible while the splat plays.
    if (pos.x <= touchesFromX(W) && !hit && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), next.x, next.y, point, radius, false)) {
        stuck = true;
        sprite->setScale(0.75f);
        // The endless frame loop must end before the splat starts, or both would keep setting the
        // picture.
        sprite->stopAllActions();
        RefPtr<FiniteTimeAction> splat;
        if (splatFrame)
            splat = Animate::create(Animation::create({splatFrame}, 0.1f).get());
        else
            splat = DelayTime::create(0.1f);
        // The callback holds a reference to the obstacle, and the obstacle holds the sprite, so
        // both outlast the splat even if the owner lets go of the obstacle meanwhile.
        RefPtr<ObstacleType> self(this);
        Sprite* target = sprite.get();
        // Picture and growth share the first 0.1 second, then a 0.1 second hold follows, so the
        // sprite is hidden about 0.2 second after the hit.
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
