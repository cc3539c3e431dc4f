// The run's collision pass, the wave launcher of free missiles and enemies, and the laser
// check.
#include "common/Utils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/director/Director.h"
#include "run/BlockType.h"
#include "run/Gems.h"
#include "run/MainScene.h"
#include "run/ObstacleType.h"
#include "run/Player.h"

using namespace engine;

namespace {

// Missiles and enemies come in waves: a wave is due this long after the last of its kind
// began, its size drawn from a table, and its members follow each other at a spacing. A
// missile's launch also holds the enemies back by their spacing.
constexpr int32_t kMissileWaveMs = 20000;
constexpr int32_t kEnemyWaveMs = 15001;
constexpr int32_t kMissileSpacingMs = 1000;
constexpr int32_t kEnemySpacingMs = 300;
constexpr int32_t kWaveDraws = 1000; // a wave's size comes from a draw below this

// How many come in a wave: the count of the first row whose bound the draw does not pass;
// a draw past every row brings none.
struct WaveSize {
    int32_t upTo;
    int32_t count;
};
constexpr WaveSize kMissileWave[] = {{499, 1}, {699, 2}, {899, 3}, {949, 4}};
constexpr WaveSize kEnemyWave[] = {{499, 1}, {699, 2}, {799, 3}, {899, 4}, {949, 5}};

template <size_t N> int32_t waveSize(const WaveSize (&table)[N], int32_t draw) {
    for (const WaveSize& row : table)
        if (draw <= row.upTo)
            return row.count;
    return 0;
}

// Shots of a laser power-up, fired one at a time by the heroine.
constexpr int32_t kLaserShots = 20;

// One in this many missiles waves, and one in this many enemies is of the first kind.
constexpr int32_t kOneInWavy = 3;
constexpr int32_t kOneInFirstKindEnemy = 3;

bool isFreeFlyer(int kind) {
    return kind == ObstacleType::StraightMissile || kind == ObstacleType::WavyMissile ||
           kind == ObstacleType::FlyingEnemy || kind == ObstacleType::DownEnemy;
}

} // namespace

void MainScene::noteDeath(const ObstacleType& killer) {
    deaths.push_back({ObstacleType::kindName(killer.kind), killer.picture,
                      blocksMet.empty() ? -1 : blocksMet.back()});
}

void MainScene::CheckCollisionsAndUpdate(float dt) {
    if (!player)
        return;
    auto tutorialDue = [this](int topic) {
        return topic >= 0 && topic < int(tutorialShown.size()) && tutorialShown[size_t(topic)] == 0;
    };
    if (player->dead) {
        for (auto& o : freeObstacles)
            o->setVisible(false);
        if (!freeObstacles.empty() && currentBlock)
            currentBlock->Hide();
        return;
    }
    const std::vector<FrameADT::dimStruct> circles = player->currentCircles();
    if (gems && tutorialDue(gems->tutorialTopic) && gems->CheckIfInScreen())
        showTutorial(gems->tutorialTopic);

    if (!circles.empty()) {
        const Vec2 at = player->sprite ? player->sprite->getPosition() : player->getPosition();
        bool first = true;
        for (const auto& c : circles) {
            const Vec2 centre(at.x + float(c.x), at.y - float(c.y));
            const float radius = float(c.radius);
            if (currentBlock)
                if (const ObstacleType* killer = currentBlock->Update(
                        centre, radius, player.get(), first, frozen, clearRequested, dt))
                    noteDeath(*killer);
            // A pickup or a bomb raised inside that update: the lists below are gone.
            if (frozen || clearRequested)
                return;
            if (gems)
                gems->Update(centre, radius, player.get(), first);
            if (currentBlock)
                for (const auto& o : std::vector<RefPtr<ObstacleType>>(currentBlock->obstacles))
                    if (tutorialDue(o->tutorialTopic) && o->CheckIfInScreen())
                        showTutorial(o->tutorialTopic);
            for (const auto& o : std::vector<RefPtr<ObstacleType>>(freeObstacles)) {
                if (first && tutorialDue(o->tutorialTopic) && o->CheckIfInScreen())
                    showTutorial(o->tutorialTopic);
                const bool alive = !player->dead;
                o->Update(centre, radius, player.get(), first, dt);
                if (alive && player->dead)
                    noteDeath(*o);
            }
            first = false;
        }
        if (freeObstacles.empty())
            return;
    }
    // The element that slides into a freed place waits for the next frame.
    for (size_t i = 0; i < freeObstacles.size(); ++i) {
        RefPtr<ObstacleType> o = freeObstacles[i];
        if (isFreeFlyer(o->kind) && o->MissileIsOut()) {
            o->Destroy();
            freeObstacles.erase(freeObstacles.begin() + long(i));
        }
    }
}

void MainScene::HandleMissileAttachment() {
    if (!player)
        return;
    Utils* u = Utils::sharedUtils();
    const int32_t now = Player::GetMilliCount();
    if (pendingMissiles > 0 && Player::GetMilliSpan(int32_t(missileTimer)) > kMissileSpacingMs) {
        auto missile = makeRef<ObstacleType>();
        if (u->randomValueBetween(0, kOneInWavy) == 0)
            missile->InitMissile("Astronave_0001.png", "RocketAlert.png", "Rocket_Smoke.png",
                                 actorLayer.get(), true, spriteLibrary);
        else
            missile->InitMissile("Proiettile_0001.png", "RocketAlert.png", "Rocket_Smoke.png",
                                 actorLayer.get(), false, spriteLibrary);
        freeObstacles.push_back(missile);
        pendingMissiles -= 1;
        missileTimer = now;
        enemyTimer = now;
    }
    if (pendingEnemies > 0 && Player::GetMilliSpan(int32_t(enemyTimer)) > kEnemySpacingMs) {
        auto enemy = makeRef<ObstacleType>();
        if (u->randomValueBetween(0, kOneInFirstKindEnemy) == 0)
            enemy->InitFlyingEnemy("Glooba_1_0001.png", actorLayer.get(), spriteLibrary);
        else
            enemy->InitFlyingOnlyDownEnemy("Glooba_3_0001.png", actorLayer.get(), spriteLibrary);
        freeObstacles.push_back(enemy);
        pendingEnemies -= 1;
        enemyTimer = now;
    }
    if (Player::GetMilliSpan(int32_t(missileTimer)) > kMissileWaveMs && pendingMissiles == 0 &&
        !player->dead) {
        missileTimer = now;
        pendingMissiles = waveSize(kMissileWave, u->randomValueBetween(0, kWaveDraws));
    }
    if (Player::GetMilliSpan(int32_t(enemyTimer)) >= kEnemyWaveMs && pendingEnemies == 0 &&
        !player->dead) {
        enemyTimer = now;
        pendingEnemies = waveSize(kEnemyWave, u->randomValueBetween(0, kWaveDraws));
    }
}

void MainScene::CheckShot(float) {
    // A beam in flight can hit, the volley's last one too (no shots are left by then).
    if (!player || player->dead || frozen)
        return;
    Sprite* beam = player->laserSprite.get();
    const float W = Director::getInstance().getVisibleSize().width;
    if (!beam || !beam->isVisible() || beam->getPositionX() >= W)
        return;
    const Vec2 at = beam->getPosition();
    const float w = beam->getContentSize().width * beam->getScaleX();

    auto shoot = [&](const std::vector<RefPtr<ObstacleType>>& list) {
        for (const auto& o : list) {
            if (!o->checkShotCollision(at.x, at.y, w))
                continue;
            o->shotDown = true;
            if (player->parentLayer) {
                auto blast = Sprite::createWithSpriteFrameName("OnDrev_AtomicExplosion.png");
                if (blast) {
                    blast->setScale(0.2f);
                    blast->setPosition(at.x + w, at.y);
                    player->parentLayer->addChild(blast.get(), 1000);
                    ObstacleType* target = o.get();
                    Sprite* picture = blast.get();
                    blast->runAction(Sequence::create(ScaleTo::create(0.2f, 1.f),
                                                      CallFunc::create([this, target, picture] {
                                                          RemoveShot(target, picture);
                                                      })));
                }
            }
            beam->setVisible(false);
            return;
        }
    };
    shoot(freeObstacles);
    if (currentBlock && !currentBlock->hidden && beam->isVisible())
        shoot(currentBlock->obstacles);
}

void MainScene::activateShot() {
    if (laserButton)
        laserButton->setVisible(false);
    if (!player)
        return;
    player->laserTimer = 0;
    player->laserShots += kLaserShots;
}

void MainScene::RemoveShot(ObstacleType*, Sprite* explosion) {
    if (explosion && explosion->getParent())
        explosion->removeFromParentAndCleanup(true);
}
