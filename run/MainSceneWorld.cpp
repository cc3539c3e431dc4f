// Scrolling: the background tiles of the level's world, the scroll step with its speed-ups,
// the endless recycling of four tiles and the detection of the level's goal.
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "run/MainScene.h"
#include "run/ParallaxNodeExtras.h"
#include "run/Player.h"

#include <algorithm>

using namespace engine;

namespace {

// goalMetres has the same 50 written into its arithmetic; the two must change together.
constexpr float kPointsPerMetre = 50;
constexpr int32_t kFinalSpeed = -2500; // the run-out after the goal
constexpr float kSpeedUpEveryMetres = 50;
constexpr int32_t kSpeedUpStep = 15;

struct WorldTiles {
    const char* a;
    const char* b;
};

const WorldTiles kWorlds[5] = {{"Giungla_1.png", "Giungla_2.png"},
                               {"Sobborgo_1.png", "Sobborgo_2.png"},
                               {"Citta_1.png", "Citta_2.png"},
                               {"Metallo_1.png", "Metallo_2.png"},
                               {"Spazio_1.png", "Spazio_2.png"}};

// A missing tile picture leaves a gap of its (zero) width; the strip goes on recycling.
RefPtr<Sprite> tilePicture(const char* name) {
    if (auto sprite = Sprite::createWithSpriteFrameName(name))
        return sprite;
    return Sprite::create();
}

} // namespace

void MainScene::buildWorld() {
    float H = Director::getInstance().getVisibleSize().height;
    int world = Utils::sharedUtils()->world;
    float w = 0;
    // World numbers start at 1. Any other number leaves the tiles null, and UpdateBG then returns
    // at once.
    if (world >= 1 && world <= 5) {
        const WorldTiles& set = kWorlds[world - 1];
        for (size_t i = 0; i < tiles.size(); ++i)
            tiles[i] = tilePicture(i % 2 == 0 ? set.a : set.b);
        // The first tile's width sets the spacing of all four, so the two pictures should be
        // equally wide. The 2 points taken off make neighbours overlap and hide the seam.
        w = tiles[0]->getContentSize().width;
        for (size_t i = 0; i < tiles.size(); ++i)
            ParallaxNodeExtras::addScrolling(*parallax, tiles[i].get(), -1,
                                             Vec2(float(i) * (w - 2), H / 2));
    }
    // An empty sprite that scrolls with the world and marks where UpdatePivot places the next
    // block or gem pattern.
    pivot = Sprite::create();
    ParallaxNodeExtras::addScrolling(*parallax, pivot.get(), -1, Vec2(w / 2, 0));
}

void MainScene::MoveBG(float dt) {
    // The wings change only this copy, so the full speed is back when they end. With -415 and a
    // boost of 50, -20750 / 100 gives -207 and the step uses -208.
    int32_t s = speed;
    // Integer arithmetic: the part removed by the wings is cut toward zero.
    if (player->wingsOn)
        s = s - (s * player->wingsBoost) / 100;
    parallax->setPosition(parallax->getPositionX() + float(s) * dt, parallax->getPositionY());
    UpdateBG(dt);
    distance = parallax->getPositionX() / kPointsPerMetre;
    // UpdateBG raises levelEnding when the goal is passed. It is cleared here at once, so the
    // run-out is queued a single time; fastMove then keeps the speed-up below from altering its
    // speed.
    if (levelEnding) {
        runAction(Sequence::create(DelayTime::create(0.2f),
                                   CallFunc::create([this] { fastMoveLevel(); })));
        levelEnding = false;
        fastMove = true;
        return;
    }
    if (!fastMove && distance - lastSpeedUpMark < -kSpeedUpEveryMetres) {
        // The mark is the distance reached, not a multiple of 50: a speed-up at -50.3 makes the
        // next one due beyond -100.3. Faster means more negative, so the maximum is what holds the
        // speed at kTopSpeed.
        lastSpeedUpMark = distance;
        speed = std::max(speed - kSpeedUpStep, kTopSpeed);
    }
}

void MainScene::UpdateBG(float /*dt*/) {
    Sprite* tile = tiles[size_t(currentTile)].get();
    if (!tile)
        return; // a world without tiles
    float H = Director::getInstance().getVisibleSize().height;
    float w = tiles[0]->getContentSize().width;
    float b = ParallaxNodeExtras::screenPosition(tile).x;
    float c = tile->getContentSize().width;
    float l = parallax->getOffset(tile).x;

    // An endTriggerX of -1 means no trigger is set; writing it back below makes the level complete
    // only once. A dead player cannot complete it.
    if (endState != 0 && parallax->getPositionX() < endTriggerX && endTriggerX != -1 &&
        !player->dead) {
        StopAll(false);
        endTriggerX = -1;
        levelCompleted();
        levelEnding = true;
    }

    if (b > 0)
        return;

    int32_t goal = goalMetres();
    // Returns without moving on to another tile, so the next call sees the same tile with endState
    // 2 and a fresh endMark.
    if (distance - endMark < -float(goal)) {
        endMark = distance;
        endState = 2;
        return;
    }

    // After the goal endState steps 2, 1, -1, 0, one step for each tile that reaches the left
    // edge. The last step restores the speed, releases the player and puts the pivot just behind
    // the current tile, so new content starts there.
    if (endState == 2) {
        endState = 1;
    } else if (endState == 1) {
        endState = -1;
    } else if (endState == -1) {
        speed = savedSpeed;
        fastMove = false;
        frozen = false;
        player->UnPause();
        endState = 0;
        parallax->setRealOffset(Vec2(l + c - 2, 0), pivot.get());
    }

    int32_t k = currentTile;
    currentTile = k == 3 ? 0 : k + 1;
    // The tile before the current one has gone by, so it moves three spacings ahead of it, behind
    // the other two: when tile 1 reaches the edge, tile 0 goes after tile 3.
    Sprite* before = tiles[size_t(k == 0 ? 3 : k - 1)].get();
    parallax->setRealOffset(Vec2(l + 3 * (w - 2), H / 2), before);
}

// Runs 0.2 seconds after MoveBG has set fastMove, so the regular speed-ups are already off when
// the speed jumps.
void MainScene::fastMoveLevel() {
    speed = kFinalSpeed;
}
