// Bobbing obstacles: blades, meteorites, lava stones and yellow enemies bob about their
// block place once on the screen.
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

// The stored angle already belongs to the placing about to be made, so `placed` 1 turns it by
// nothing. With baseY 300 and angle 90 the first placing gives 320.
float bobbingY(float baseY, float angle, float placed, float dt) {
    return baseY + kBobAmplitude * sinDeg(turned(angle, kBobTurn, placed - 1, dt));
}

} // namespace motion

bool ObstacleType::updateBobbing(Vec2 point, float radius, Player* player, bool first, float dt) {
    const Vec2 pos = screenPosition();
    const float W = screenSize().width;
    // Beyond the right edge the angle stands still too, so the bob starts from the record's
    // rotation.
    if (pos.x > W)
        return false;
    // `pos` was read before this move, so the test below uses the earlier place; calls without
    // `first` test but move nothing.
    if (first) {
        setRealOffset(sprite.get(), Vec2(baseX, motion::bobbingY(baseY, angle, 1, dt)));
        angle = motion::turned(angle, motion::kBobTurn, 1, dt);
    }
    if (pos.x <= touchesFromX(W) && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false))
        harm(player, "player_hurt_1.ogg", false);
    return false;
}
