// Missiles: a warning at the right edge follows the heroine's height, holds it and sounds the
// alarm; then the missile flies in along that lane, straight or waving, trailing smoke.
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

#include <cstdlib>

using namespace engine;

namespace motion {

// On a 1024-point screen a 100-point missile waits at x 1124.
float missileStartX(float screenWidth, float missileWidth) {
    return screenWidth + missileWidth;
}

// As with the enemies, t 0 already includes one step: at dt 0.02 that is 16 points, and t 2 gives
// 48.
Point straightMissileAt(float x, float laneY, float t, float dt) {
    return {x - kStraightMissileSpeed * dt * (t + 1), laneY};
}

// x moves t + 1 steps but the wave turns only t, since the caller turns the stored angle after
// placing. At dt 0.02 a frame is 10 points and 8 degrees.
Point wavyMissileAt(float x, float laneY, float angle, float t, float dt) {
    return {x - kWavyMissileSpeed * dt * (t + 1),
            laneY + kWavyMissileAmplitude * sinDeg(turned(angle, kWavyMissileTurn, t, dt))};
}

} // namespace motion

namespace {

constexpr const char* kWarningCueHigh = "warning_cue_high.ogg";
constexpr const char* kWarningCueLow = "warning_cue_low.ogg";
// The three smoke puffs behind a flying missile: each shows for this many frames in turn.
constexpr int kPuffFrames = 10;
constexpr float kPuffSpacing = 10; // points between puffs

} // namespace

// Builds the missile, its warning and three smoke puffs, all hidden until updateMissile shows
// them. Only the missile's own picture is required; without it the obstacle becomes Inert.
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
    // These four may be null, so each later use checks them first.
    sprite2 = Sprite::createWithSpriteFrameName(alertName);
    sprite3 = Sprite::createWithSpriteFrameName(smokeName);
    sprite4 = Sprite::createWithSpriteFrameName(smokeName);
    sprite5 = Sprite::createWithSpriteFrameName(smokeName);
    for (Sprite* s : {sprite.get(), sprite2.get(), sprite3.get(), sprite4.get(), sprite5.get()})
        if (s && layer)
            layer->addChild(s);
    // The puffs grow with their distance from the missile: half size, full size, then one and a
    // half.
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
    runFrames(kAnimationDelay);
    // Marks the lane as unset, so the first warning frame jumps straight to the heroine's height
    // instead of creeping there.
    laneY = kNotAimed;
    cueSounded = false;
    alive = true;
    // The aiming and launch times in updateMissile are counted from here.
    startMs = GetMilliCount();
}

// Needs laneY to be aimed already. It is called at the first aim, so that height picks the cue
// even if the warning later drifts into the other half. On a 768-point screen a lane of 384 gets
// the high cue.
void ObstacleType::soundCue(float screenHeight) {
    if (cueSounded || muted || !saved::get(saved::soundCues))
        return;
    cueSounded = true;
    Utils::sharedUtils()->playSound(laneY >= screenHeight / 2 ? kWarningCueHigh : kWarningCueLow);
}

// Runs in two phases. While `warning` is set, only calls with `first` do anything: they aim, hold
// and finally launch. Afterwards each call tests for a hit, and those with `first` also fly the
// missile and its smoke.
bool ObstacleType::updateMissile(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Size screen = screenSize();
    const float W = screen.width;
    const float w = sprite->getContentSize().width;
    if (warning) {
        if (!first)
            return false;
        if (sprite2)
            sprite2->setVisible(true);
        // UnPause shifts startMs, so time spent paused does not count towards the launch.
        const int32_t e = GetMilliSpan(startMs);
        const float h = player->getPosition().y;
        if (e <= motion::kMissileAimMs) {
            if (laneY == kNotAimed) {
                laneY = h;
                soundCue(screen.height);
            } else {
                // A gap under one step snaps to her height, which keeps the warning from jittering
                // around it. From lane 300 with her at 320 it goes 308, 316, 320.
                const int d = int(laneY - h);
                if (float(std::abs(d)) >= motion::kMissileLaneStep)
                    laneY += (d > 0 ? -motion::kMissileLaneStep : motion::kMissileLaneStep);
                else
                    laneY = h;
            }
        }
        if (sprite2)
            sprite2->setPosition(W - sprite2->getContentSize().width, laneY);
        if (e <= motion::kMissileLaunchMs) {
            // The alarm sounds once, in the hold between 1500 and 2500 ms; `soundOn` remembers
            // that it has.
            if (e > motion::kMissileAimMs && !soundOn && !muted) {
                Utils::sharedUtils()->playSound("NFF-ugly-alarm.ogg");
                soundOn = true;
            }
        } else {
            warning = false;
            // Cleared so that the same flag can let the launch sound play once in the flight
            // phase.
            soundOn = false;
            sprite->setVisible(true);
        }
        // Repeated through the whole warning, so the flight starts from beyond the right edge at
        // the final lane height.
        sprite->setPosition(motion::missileStartX(W, w), laneY);
        return false;
    }

    if (sprite2)
        sprite2->setVisible(false);
    // The flag is set even when muted, so this step is passed once per flight.
    if (!soundOn) {
        if (!muted)
            Utils::sharedUtils()->playSound("missile_launch.ogg");
        soundOn = true;
    }
    if (first) {
        const Vec2 p = sprite->getPosition();
        if (kind == StraightMissile) {
            const motion::Point at = motion::straightMissileAt(p.x, laneY, 0, dt);
            sprite->setPosition(at.x, at.y);
        } else {
            const motion::Point at = motion::wavyMissileAt(p.x, laneY, angle, 0, dt);
            sprite->setPosition(at.x, at.y);
            // Turned only after placing, as wavyMissileAt expects the angle of the step being
            // made.
            angle = motion::turned(angle, motion::kWavyMissileTurn, 1, dt);
        }
        const Vec2 m = sprite->getPosition();
        // The puffs trail to the right, since the missile flies left: for a 100-point missile they
        // sit 60, 70 and 80 points from its position.
        Sprite* puffs[3] = {sprite3.get(), sprite4.get(), sprite5.get()};
        for (int i = 0; i < 3; ++i)
            if (puffs[i])
                puffs[i]->setPosition(m.x + w / 2 + kPuffSpacing * float(i + 1), m.y);
        // After setVisible has been called from outside, the smoke cycle no longer changes which
        // puffs are shown.
        if (!visibilityForced) {
            int shown = -1;
            if (smokeTick != kSmokeOff) {
                // Ticks 1 to 10 show puff 0, 11 to 20 puff 1 and 21 to 30 puff 2; the next frame
                // resets the tick to 0 and shows puff 0 again.
                if (smokeTick >= 3 * kPuffFrames) {
                    smokeTick = 0;
                    shown = 0;
                } else {
                    ++smokeTick;
                    shown = (smokeTick - 1) / kPuffFrames;
                }
            }
            // With the smoke off `shown` stays -1, which matches no puff and hides all three.
            for (int i = 0; i < 3; ++i)
                if (puffs[i])
                    puffs[i]->setVisible(i == shown);
        }
    }
    // Read again after the move, so the circles are tested where the missile has just been put.
    const Vec2 pos = screenPosition();
    if (pos.x <= touchesFromX(W) && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false)) {
        Utils::sharedUtils()->playSound("rocket_explode_1.ogg");
        // Hiding it also stops a second hit, because the test above needs a visible sprite. The
        // hidden missile flies on, and its puffs vanish at the next moving frame.
        sprite->setVisible(false);
        player->Hitted();
        smokeTick = kSmokeOff;
    }
    return false;
}
