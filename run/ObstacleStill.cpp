// Still enemies and lances: they scroll with the level and hurt at a touch.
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

bool ObstacleType::updateStill(Vec2 point, float radius, Player* player) {
    const Vec2 pos = screenPosition();
    if (pos.x <= touchesFromX(screenSize().width) && sprite->isVisible() && !player->dead &&
        touchesHeroine(testedCircles(), pos.x, pos.y, point, radius, false))
        harm(player, "player_hurt_1.ogg", false);
    return false;
}
