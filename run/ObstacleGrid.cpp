// Grids: electric posts and flying grids, tested with their circles turned as they are; a
// spinning one turns while the heroine lives. Its hum plays while it is on the screen.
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

float gridRotation(float angle, bool spinning, float t, float dt) {
    return spinning ? turned(angle, kGridSpin, t, dt) : angle;
}

} // namespace motion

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
    if (pos.x <= touchesFromX(W)) {
        if (first)
            sprite->setRotation(motion::gridRotation(angle, spinning, 0, dt));
        if (sprite->isVisible() && !player->dead &&
            touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, true))
            harm(player, "player_bones.ogg", true);
    }
    if (spinning && first && !player->dead)
        angle = motion::turned(angle, motion::kGridSpin, 1, dt);
    return false;
}
